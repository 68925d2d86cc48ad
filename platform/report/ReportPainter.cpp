#include "platform/report/ReportPainter.h"

#include "platform/report/ReportLayoutFile.h"

#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>

#include <cmath>

namespace qiv::report {

namespace {

// Texts keep this distance from their frame, as a memo's padding.
constexpr double kTextPadding = 2;

QFont unitFont(const QFont &font)
{
    // Point sizes become design units, so the text scales with the painter's transform.
    QFont scaled = font;
    if (font.pointSizeF() > 0)
        scaled.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * kUnitsPerInch / 72.0))));
    return scaled;
}

void drawFrame(QPainter &painter, const PreparedItem &item)
{
    if (item.fill.isValid())
        painter.fillRect(item.rect, item.fill);
    if (!item.frame || item.frameWidth <= 0)
        return;
    painter.setPen(QPen(Qt::black, item.frameWidth));
    const QRectF r = item.rect;
    if (item.frame & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.frame & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (item.frame & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (item.frame & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

QPageLayout pageLayout(const PreparedPage &page)
{
    const QSizeF mm(page.size.width() / kUnitsPerMm, page.size.height() / kUnitsPerMm);
    const bool wide = mm.width() > mm.height();
    const QPageSize size(wide ? mm.transposed() : mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

} // namespace

void ReportPainter::paintPage(QPainter &painter, const PreparedPage &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PreparedItem &item : page.items)
        paintItem(painter, item);
    painter.restore();
}

void ReportPainter::paintItem(QPainter &painter, const PreparedItem &item)
{
    switch (item.kind) {
    case PreparedItem::Text:
        drawFrame(painter, item);
        if (!item.text.isEmpty()) {
            painter.setFont(unitFont(item.font));
            painter.setPen(item.color);
            const QRectF inner = item.rect.adjusted(kTextPadding, 0, -kTextPadding, 0);
            painter.drawText(inner, item.alignment | (item.wordWrap ? Qt::TextWordWrap : 0), item.text);
        }
        break;
    case PreparedItem::Line:
        painter.setPen(QPen(item.color, item.frameWidth));
        painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
        break;
    case PreparedItem::Rectangle:
        drawFrame(painter, item);
        break;
    case PreparedItem::Picture:
        drawFrame(painter, item);
        if (!item.picture.isNull()) {
            QSizeF size = item.picture.size();
            size.scale(item.rect.size(), Qt::KeepAspectRatio);
            const QRectF target(item.rect.topLeft(), size);
            painter.drawImage(target, item.picture);
        }
        break;
    }
}

QImage ReportPainter::pageImage(const PreparedPage &page, double zoom)
{
    const QSize size(std::max(1, int(std::ceil(page.size.width() * zoom))), std::max(1, int(std::ceil(page.size.height() * zoom))));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(zoom, zoom);
    paintPage(painter, page);
    return image;
}

void ReportPainter::writePdf(const PreparedReport &report, const QString &fileName)
{
    QPdfWriter writer(fileName);
    if (!report.title.isEmpty())
        writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Qiv"));
    constexpr int kResolution = 600;
    writer.setResolution(kResolution);
    QPainter painter;
    bool first = true;
    const QList<PreparedPage> pages = report.pages.isEmpty() ? QList<PreparedPage>{PreparedPage{QSizeF(210 * kUnitsPerMm, 297 * kUnitsPerMm), false, {}}}
                                                             : report.pages;
    for (const PreparedPage &page : pages) {
        writer.setPageLayout(pageLayout(page));
        if (first) {
            if (!painter.begin(&writer))
                throw EReportError(QStringLiteral("无法写入文件“%1”").arg(fileName));
            first = false;
        } else if (!writer.newPage()) {
            throw EReportError(QStringLiteral("无法写入文件“%1”").arg(fileName));
        }
        painter.resetTransform();
        painter.scale(kResolution / kUnitsPerInch, kResolution / kUnitsPerInch);
        paintPage(painter, page);
    }
    if (!painter.end())
        throw EReportError(QStringLiteral("无法写入文件“%1”").arg(fileName));
}

void ReportPainter::print(const PreparedReport &report, QPrinter &printer, int fromPage, int toPage)
{
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? std::min<int>(toPage, report.pages.size()) : int(report.pages.size());
    if (first > last)
        return;
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(report.pages[first - 1]));
    QPainter painter;
    if (!painter.begin(&printer))
        throw EReportError(QStringLiteral("无法打印：打印机没有准备好"));
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            printer.setPageLayout(pageLayout(report.pages[i - 1]));
            printer.newPage();
        }
        painter.resetTransform();
        const double scale = printer.resolution() / kUnitsPerInch;
        painter.scale(scale, scale);
        paintPage(painter, report.pages[i - 1]);
    }
    painter.end();
}

} // namespace qiv::report
