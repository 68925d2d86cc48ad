#include "platform/report/ReportExport.h"

#include "platform/report/PreparedReportFile.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/RichTextBound.h"

#include "platform/text/Codec.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace qiv::report {

namespace {

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // RTF's \u takes a signed 16-bit number and a stand-in character for old readers.
            out += "\\u" + QByteArray::number(short(u)) + '?';
        }
    }
    return out;
}

// What the PDF draws as a picture of its own: a picture, a bar code, a chart. The exports that
// hold pictures (HTML, RTF) take them as PNG images.
bool isPictureItem(const PreparedItem &item)
{
    // A picture object whose field or file held no picture draws nothing but its frame.
    if (item.kind == PreparedItem::Picture)
        return !item.picture.isNull() || item.frame != 0;
    return item.kind == PreparedItem::BarCode || item.kind == PreparedItem::Chart;
}

// A text of a row, or a picture (then its item).
struct Cell
{
    QString text;
    const PreparedItem *picture = nullptr;
};

// A page's rows: its texts (rich text as its plain text) and, when asked, its pictures, each row
// the items whose tops meet, from left to right.
QList<QList<Cell>> pageCells(const PreparedPage &page, bool withPictures)
{
    struct Placed
    {
        QRectF rect;
        Cell cell;
    };
    // The texts first, then the rich texts and pictures, where places are equal.
    QList<Placed> placed;
    // A text drawn without colour (the words over a printed page's picture, there to be found and
    // copied) is the picture's: the rows take the picture, not its words a second time.
    for (const PreparedItem &item : page.items)
        if (item.kind == PreparedItem::Text && item.color.alpha() > 0)
            placed.append({item.rect, {item.text, nullptr}});
    for (const PreparedItem &item : page.items) {
        if (item.kind == PreparedItem::RichText)
            placed.append({item.rect, {RichTextBound::plainText(item.text), nullptr}});
        else if (withPictures && isPictureItem(item) && !item.rect.normalized().isEmpty())
            placed.append({item.rect.normalized(), {QString(), &item}});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        if (a.rect.top() != b.rect.top())
            return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    });
    QList<QList<Cell>> lines;
    QList<QPair<double, Cell>> row;
    double rowTop = 0;
    double rowBottom = -1;
    auto flush = [&] {
        if (row.isEmpty())
            return;
        std::stable_sort(row.begin(), row.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<Cell> cells;
        for (const auto &cell : row)
            cells << cell.second;
        lines.append(cells);
        row.clear();
    };
    for (const Placed &p : placed) {
        // An item belongs to the row when its top lies above the row's first item's middle.
        if (!row.isEmpty() && p.rect.top() >= (rowTop + rowBottom) / 2)
            flush();
        if (row.isEmpty()) {
            rowTop = p.rect.top();
            rowBottom = p.rect.bottom();
        }
        row.append({p.rect.left(), p.cell});
    }
    flush();
    return lines;
}

// The item as the PDF draws it, as a PNG image at twice the design resolution (less for a large
// one: no image of more than a few million pixels is made).
QByteArray pictureOf(const PreparedItem &item, QSize *pixels)
{
    const QRectF rect = item.rect.normalized();
    constexpr double kMostPixels = 4e6;
    const double zoom = std::min(2.0, std::sqrt(kMostPixels / std::max(1.0, rect.width() * rect.height())));
    const QSize size(std::max(1, int(std::ceil(rect.width() * zoom))), std::max(1, int(std::ceil(rect.height() * zoom))));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(zoom, zoom);
        painter.translate(-rect.topLeft());
        ReportPainter::paintItem(painter, item);
    }
    *pixels = size;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QString htmlCell(const Cell &cell)
{
    if (!cell.picture)
        return cell.text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
    // Embedded: the page needs no folder of images beside it.
    QSize pixels;
    const QByteArray png = pictureOf(*cell.picture, &pixels);
    const QRectF rect = cell.picture->rect.normalized();
    return QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%3\" alt=\"%4\">")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(qRound(rect.width()))
        .arg(qRound(rect.height()))
        .arg(cell.picture->kind == PreparedItem::BarCode ? cell.picture->text.toHtmlEscaped() : QString());
}

QByteArray rtfCell(const Cell &cell)
{
    if (!cell.picture)
        return rtfText(cell.text);
    QSize pixels;
    const QByteArray png = pictureOf(*cell.picture, &pixels);
    const QRectF rect = cell.picture->rect.normalized();
    // The goal sizes in twips: a design unit is 1/96 inch, 15 twips.
    QByteArray rtf = "{\\pict\\pngblip\\picw" + QByteArray::number(pixels.width()) + "\\pich" + QByteArray::number(pixels.height())
        + "\\picwgoal" + QByteArray::number(qRound(rect.width() * 15)) + "\\pichgoal"
        + QByteArray::number(qRound(rect.height() * 15)) + "\n";
    const QByteArray hex = png.toHex();
    for (qsizetype at = 0; at < hex.size(); at += 128)
        rtf += hex.mid(at, 128) + '\n';
    return rtf + '}';
}

} // namespace

const QList<ReportExport::FormatInfo> &ReportExport::formats()
{
    static const QList<FormatInfo> list = {
        {Pdf, "pdf", "PDF 文件 (*.pdf)"},
        {Text, "txt", "文本文件 (*.txt)"},
        {Rtf, "rtf", "RTF 文件 (*.rtf)"},
        {Csv, "csv", "CSV 文件 (*.csv)"},
        {Html, "html", "HTML 文件 (*.html *.htm)"},
        {Prepared, PreparedReportFile::kSuffix, "报表页文件 (*.qpp)"},
    };
    return list;
}

QList<QList<QStringList>> ReportExport::rows(const PreparedReport &report)
{
    QList<QList<QStringList>> pages;
    for (const PreparedPage &page : report.pages) {
        QList<QStringList> lines;
        for (const QList<Cell> &row : pageCells(page, false)) {
            QStringList texts;
            for (const Cell &cell : row)
                texts << cell.text;
            lines.append(texts);
        }
        pages.append(lines);
    }
    return pages;
}

QByteArray ReportExport::toBytes(const PreparedReport &report, Format format)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    writeTo(report, format, out);
    return bytes;
}

void ReportExport::writeTo(const PreparedReport &report, Format format, QIODevice &out)
{
    // Each line goes out as it is made: the file is never held whole beside the rows.
    switch (format) {
    case Pdf: ReportPainter::writePdf(report, out); return;
    case Prepared: PreparedReportFile::writeXml(report, out); return;
    case Text:
    case Csv:
    case Html:
    case Rtf: break;
    }
    if (format == Html || format == Rtf) {
        writeWithPictures(report, format, out);
        return;
    }
    const QList<QList<QStringList>> pages = rows(report);
    switch (format) {
    case Text:
        for (int p = 0; p < pages.size(); ++p) {
            if (p > 0)
                out.write("\f");
            for (const QStringList &line : pages[p])
                out.write(qiv::text::toAnsi(line.join(QLatin1Char('\t')) + QStringLiteral("\r\n")));
        }
        return;
    case Csv:
        for (const auto &page : pages)
            for (const QStringList &line : page) {
                QStringList fields;
                for (const QString &cell : line)
                    fields << csvField(cell);
                out.write(qiv::text::toAnsi(fields.join(QLatin1Char(';')) + QStringLiteral("\r\n")));
            }
        return;
    case Html:
    case Rtf:
    case Pdf:
    case Prepared: break;
    }
}

void ReportExport::writeWithPictures(const PreparedReport &report, Format format, QIODevice &out)
{
    const bool html = format == Html;
    if (html)
        out.write(QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n")
                      .arg(report.title.toHtmlEscaped())
                      .toUtf8());
    else
        out.write("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\uc1\\f0\\fs20\n");
    for (int p = 0; p < report.pages.size(); ++p) {
        const QList<QList<Cell>> lines = pageCells(report.pages[p], true);
        if (html) {
            out.write("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
            for (const QList<Cell> &line : lines) {
                QString row = QStringLiteral("<tr>");
                for (const Cell &cell : line)
                    row += QStringLiteral("<td>") + htmlCell(cell) + QStringLiteral("</td>");
                row += QStringLiteral("</tr>\n");
                out.write(row.toUtf8());
            }
            out.write("</table>\n");
            if (p + 1 < report.pages.size())
                out.write("<hr style=\"page-break-after: always\">\n");
            continue;
        }
        if (p > 0)
            out.write("\\page\n");
        for (const QList<Cell> &line : lines) {
            QByteArray rtf;
            for (int c = 0; c < line.size(); ++c) {
                if (c > 0)
                    rtf += "\\tab ";
                rtf += rtfCell(line[c]);
            }
            rtf += "\\par\n";
            out.write(rtf);
        }
    }
    out.write(html ? "</body></html>\n" : "}\n");
}

void ReportExport::write(const PreparedReport &report, Format format, const QString &fileName)
{
    // Written into the new file beside the name as it is made, which takes the name only when all
    // of it is in: never through a link nor into a file with a second name.
    const auto write = [&](QIODevice &file, QString &) {
        writeTo(report, format, file);
        return true;
    };
    QString reason;
    if (qiv::text::saveWholeFile(fileName, write, true, &reason) == qiv::text::NewFile::Failed)
        throw EReportError(QStringLiteral("无法写入文件“%1”：%2").arg(fileName, reason));
}

} // namespace qiv::report
