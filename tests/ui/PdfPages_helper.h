#pragma once

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>

// Reading back what the program printed into a PDF file: its pages and where a picture went.

inline QByteArray pdfBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline int pageCount(const QByteArray &pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("/Type /Pages\\s*/Kids\\s*\\[[^\\]]*\\]\\s*/Count (\\d+)"))
                                          .match(QString::fromLatin1(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The page streams, inflated (the writer packs them with zlib).
inline QString pdfStreams(const QByteArray &pdf)
{
    QString all;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream\n", at)) >= 0) {
        const qsizetype dict = pdf.lastIndexOf(" obj", at);
        const bool packed = pdf.mid(dict, at - dict).contains("/FlateDecode");
        at += 7;
        const qsizetype end = pdf.indexOf("endstream", at);
        if (end < 0)
            break;
        if (packed) {
            QByteArray sized(4, '\0');
            sized[1] = char(0x10); // room for a megabyte
            all += QString::fromLatin1(qUncompress(sized + pdf.mid(at, end - at)));
        }
        at = end + 9;
    }
    return all;
}

// The width a picture takes on the page, in points: the product of the scales of the matrices
// ("a 0 0 d e f cm") the page stream sets before it draws the picture.
inline double pictureWidth(const QString &stream)
{
    const qsizetype image = stream.indexOf(QLatin1String("/Im"));
    double width = 1;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("([-0-9.]+) 0 0 [-0-9.]+ [-0-9.]+ [-0-9.]+ cm")).globalMatch(stream.left(image));
    while (it.hasNext())
        width *= it.next().captured(1).toDouble();
    return image < 0 ? -1 : width;
}

