#include "platform/report/ReportExport.h"

#include "platform/report/PreparedReportFile.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/RichTextBound.h"

#include "platform/text/Codec.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QBuffer>

#include <algorithm>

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
        // Rich text is exported as its plain text.
        QList<PreparedItem> plain;
        for (const PreparedItem &item : page.items)
            if (item.kind == PreparedItem::RichText) {
                PreparedItem copy = item;
                copy.text = RichTextBound::plainText(item.text);
                plain.append(copy);
            }
        QList<const PreparedItem *> texts;
        for (const PreparedItem &item : page.items)
            if (item.kind == PreparedItem::Text)
                texts.append(&item);
        for (const PreparedItem &item : plain)
            texts.append(&item);
        std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem *a, const PreparedItem *b) {
            if (a->rect.top() != b->rect.top())
                return a->rect.top() < b->rect.top();
            return a->rect.left() < b->rect.left();
        });
        QList<QStringList> lines;
        QList<QPair<double, QString>> row;
        double rowTop = 0;
        double rowBottom = -1;
        auto flush = [&] {
            if (row.isEmpty())
                return;
            std::stable_sort(row.begin(), row.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            QStringList cells;
            for (const auto &cell : row)
                cells << cell.second;
            lines.append(cells);
            row.clear();
        };
        for (const PreparedItem *item : texts) {
            // An item belongs to the row when its top lies above the row's first item's middle.
            if (!row.isEmpty() && item->rect.top() >= (rowTop + rowBottom) / 2)
                flush();
            if (row.isEmpty()) {
                rowTop = item->rect.top();
                rowBottom = item->rect.bottom();
            }
            row.append({item->rect.left(), item->text});
        }
        flush();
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
        out.write(QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n")
                      .arg(report.title.toHtmlEscaped())
                      .toUtf8());
        for (int p = 0; p < pages.size(); ++p) {
            out.write("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
            for (const QStringList &line : pages[p]) {
                QString html = QStringLiteral("<tr>");
                for (const QString &cell : line)
                    html += QStringLiteral("<td>") + cell.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")) + QStringLiteral("</td>");
                html += QStringLiteral("</tr>\n");
                out.write(html.toUtf8());
            }
            out.write("</table>\n");
            if (p + 1 < pages.size())
                out.write("<hr style=\"page-break-after: always\">\n");
        }
        out.write("</body></html>\n");
        return;
    case Rtf:
        out.write("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\uc1\\f0\\fs20\n");
        for (int p = 0; p < pages.size(); ++p) {
            if (p > 0)
                out.write("\\page\n");
            for (const QStringList &line : pages[p]) {
                QByteArray rtf;
                for (int c = 0; c < line.size(); ++c) {
                    if (c > 0)
                        rtf += "\\tab ";
                    rtf += rtfText(line[c]);
                }
                rtf += "\\par\n";
                out.write(rtf);
            }
        }
        out.write("}\n");
        return;
    case Pdf:
    case Prepared: break;
    }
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
