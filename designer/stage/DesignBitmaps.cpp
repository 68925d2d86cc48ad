#include "designer/stage/DesignBitmaps.h"

#include "designer/palette/PalettePrototypes.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace qiv::designer {

namespace {

constexpr int kSide = 24;

// The letters a class's picture shows: the capitals of the class name after its "T".
QString classLetters(const QString &className)
{
    const QString name = className.mid(1);
    QString letters;
    for (const QChar c : name) {
        if (c.isUpper() && letters.size() < 3)
            letters += c;
    }
    return letters.isEmpty() ? name.left(2) : letters;
}

QImage blank()
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage letterBitmap(const QString &letters, const QColor &frame, const QColor &fill)
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(frame);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1.5, 1.5, kSide - 3, kSide - 3), 3, 3);
    QFont f(QGuiApplication::font());
    f.setPixelSize(letters.size() > 2 ? 8 : 10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, letters);
    return image;
}

QImage arrowBitmap()
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(7, 3);
    arrow.lineTo(7, 19);
    arrow.lineTo(11, 15);
    arrow.lineTo(14, 21);
    arrow.lineTo(16, 20);
    arrow.lineTo(13, 14);
    arrow.lineTo(18, 14);
    arrow.closeSubpath();
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    return image;
}

} // namespace

QImage designBitmap(const QString &name)
{
    const QString key = name.toUpper();
    if (key == QLatin1String("ARROWBUTTON"))
        return arrowBitmap();
    if (key == QLatin1String("TCOMPONENT"))
        return letterBitmap(QStringLiteral("?"), QColor(0x70, 0x70, 0x70), QColor(0xEE, 0xEE, 0xEE));
    for (const QString &className : paletteClassNames()) {
        if (className.toUpper() == key)
            return letterBitmap(classLetters(className), QColor(0x40, 0x60, 0x90), QColor(0xE4, 0xEC, 0xF8));
    }
    return QImage();
}

QImage glyphOnFace(const QImage &bitmap, const QColor &face)
{
    if (bitmap.isNull())
        return QImage();
    QImage glyph(bitmap.size(), QImage::Format_RGB32);
    glyph.fill(face);
    QPainter p(&glyph);
    p.drawImage(0, 0, bitmap);
    return glyph;
}

} // namespace qiv::designer
