/*
 * Draws prepared pages with QPainter in design units and leaves it to the painter's scale to fit
 * them to an image, a PDF or a printer. The image, PDF and print entries each set up their device
 * and scale, then call paintPage, which hands the items in list order to paintItem, where the
 * item's kind picks a helper. Fonts are turned into design units first, so text keeps its
 * proportion to the frames at any resolution. Failures to begin or finish a document leave as
 * EReportError.
 */
#include "platform/report/ReportPainter.h"

#include "platform/report/ReportBarcode.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/RichTextBound.h"

#include "platform/text/RegularFile.h"

#include <QtGui/QPageLayout>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtGui/QPolygonF>
#include <QtGui/QTextDocument>
#include <QtPrintSupport/QPrinter>

#include <cmath>

namespace qiv::report {

namespace {

// Texts keep this distance from their frame, as a memo's padding.
constexpr double kTextPadding = 2;

// At 96 units an inch a 10 point font becomes 10 * 96 / 72 = 13.3, so 13 pixels; sizes are rounded
// to whole units.
QFont unitFont(const QFont &font)
{
    // Point sizes become design units, so the text scales with the painter's transform.
    QFont scaled = font;
    // A font set by pixel size reports a point size of -1 and is kept as it is. The floor of 1 is
    // needed because Qt refuses a pixel size of zero.
    if (font.pointSizeF() > 0)
        scaled.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * kUnitsPerInch / 72.0))));
    return scaled;
}

// The fill goes first so that the lines stay visible on it. The black pen stays set on the painter
// afterwards, so code that draws after this sets its own pen.
void drawFrame(QPainter &painter, const PreparedItem &item)
{
    if (item.fill.isValid())
        painter.fillRect(item.rect, item.fill);
    if (!item.frame || item.frameWidth <= 0)
        return;
    painter.setPen(QPen(Qt::black, item.frameWidth));
    // The sides are bits of one mask and are drawn one by one. Each line is centred on the edge,
    // so half its width falls outside the rectangle.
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

// Rich text is laid out at 96 dots per inch, one dot a design unit, whatever the device: its
// point sizes then scale with the painter's transform as a memo's do.
QPaintDevice *designUnitDevice()
{
    // Static because documents keep only a pointer to the device, which must outlive them; it is
    // built once, on first use.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // QImage holds its resolution in whole dots per metre: 96 / 0.0254 = 3779.5, stored as
        // 3780.
        const int dotsPerMeter = int(std::lround(kUnitsPerInch / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// The device, font and margin are set before the HTML goes in, so the layout is made with them.
// Text wraps at the item's width, and whatever runs below its height is clipped.
void drawRichText(QPainter &painter, const PreparedItem &item)
{
    QTextDocument document;
    document.documentLayout()->setPaintDevice(designUnitDevice());
    document.setDefaultFont(item.font);
    document.setDocumentMargin(kTextPadding);
    // The refusal text that setHtml returns is not used here: markup nested too deeply simply
    // appears as plain text.
    RichTextBound::setHtml(document, item.text);
    document.setTextWidth(item.rect.width());
    painter.save();
    painter.translate(item.rect.topLeft());
    // Intersecting keeps a clip the caller has already set; replacing it could let text paint
    // outside that area.
    painter.setClipRect(QRectF(QPointF(0, 0), item.rect.size()), Qt::IntersectClip);
    document.drawContents(&painter, QRectF(QPointF(0, 0), item.rect.size()));
    painter.restore();
}

// The box is the largest square that fits, at the left and centred vertically: an item 12 wide and
// 20 high gets a box of side 12, starting 4 below its top.
void drawCheckBox(QPainter &painter, const PreparedItem &item)
{
    const double side = std::min(item.rect.width(), item.rect.height());
    const QRectF box(item.rect.left(), item.rect.top() + (item.rect.height() - side) / 2, side, side);
    if (item.fill.isValid())
        painter.fillRect(box, item.fill);
    painter.setPen(QPen(item.color, item.frameWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    if (!item.checked)
        return;
    // The tick grows with the box but is never thinner than its outline: a side of 16 gives a
    // stroke of 2.
    painter.setPen(QPen(item.color, std::max(item.frameWidth, side / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The corners are fractions of the side, so in a box of 10 the tick runs through (2, 5), (4.2,
    // 7.5) and (8, 2.5).
    const QPolygonF tick{box.topLeft() + QPointF(side * 0.2, side * 0.5), box.topLeft() + QPointF(side * 0.42, side * 0.75),
                         box.topLeft() + QPointF(side * 0.8, side * 0.25)};
    painter.drawPolyline(tick);
}

// Smoothing is switched on for slanted and curved edges; the save and restore keep it, the pen and
// the brush from reaching the next item.
void drawShape(QPainter &painter, const PreparedItem &item)
{
    const QRectF r = item.rect;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A pen of width 0 would still draw a hairline in Qt, so no outline needs NoPen.
    painter.setPen(item.frameWidth > 0 ? QPen(item.color, item.frameWidth) : QPen(Qt::NoPen));
    painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
    switch (item.shape) {
    case ShapeType::Rectangle: painter.drawRect(r); break;
    case ShapeType::RoundRect: {
        // A quarter of the shorter side: 40 by 20 gives a radius of 5.
        const double radius = std::min(r.width(), r.height()) / 4;
        painter.drawRoundedRect(r, radius, radius);
        break;
    }
    case ShapeType::Ellipse: painter.drawEllipse(r); break;
    case ShapeType::Triangle: painter.drawPolygon(QPolygonF{QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}); break;
    case ShapeType::DiagonalDown: painter.drawLine(r.topLeft(), r.bottomRight()); break;
    case ShapeType::DiagonalUp: painter.drawLine(r.bottomLeft(), r.topRight()); break;
    }
    painter.restore();
}

// A ready picture is stretched over the whole rectangle, without the aspect ratio that paintItem
// keeps for pictures.
void drawChart(QPainter &painter, const PreparedItem &item)
{
    if (!item.picture.isNull()) {
        painter.drawImage(item.rect, item.picture);
        return;
    }
    // The program has no chart painter: the place and the title show where the chart goes.
    painter.setPen(QPen(QColor(0x99, 0x99, 0x99), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(item.rect);
    painter.setPen(item.color);
    painter.drawText(item.rect, Qt::AlignCenter | Qt::TextWordWrap, item.text.isEmpty() ? QStringLiteral("图表") : item.text);
}

// The size is given in portrait form with the orientation apart, since a landscape layout swaps
// the sides itself: a 297 by 210 page becomes 210 by 297 plus Landscape. ExactMatch prevents a
// nearby standard size from replacing an odd one.
QPageLayout pageLayout(const PreparedPage &page)
{
    const QSizeF mm(page.size.width() / kUnitsPerMm, page.size.height() / kUnitsPerMm);
    const bool wide = mm.width() > mm.height();
    const QPageSize size(wide ? mm.transposed() : mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

} // namespace

// Later items cover earlier ones. Smoothing is off so that straight frame lines stay crisp, and
// the restore undoes the pens, brushes and fonts the items leave behind.
void ReportPainter::paintPage(QPainter &painter, const PreparedPage &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PreparedItem &item : page.items)
        paintItem(painter, item);
    painter.restore();
}

// Some kinds leave the pen, brush or font changed, so a caller that uses this without paintPage
// must save the painter if it needs them back.
void ReportPainter::paintItem(QPainter &painter, const PreparedItem &item)
{
    switch (item.kind) {
    case PreparedItem::Text:
        drawFrame(painter, item);
        if (!item.text.isEmpty()) {
            painter.setFont(unitFont(item.font));
            painter.setPen(item.color);
            // Only the left and right are padded; text aligned to the top or bottom may reach the
            // edge.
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
            // Fits the picture inside the item and keeps it at the top left: 200 by 100 in an 80
            // by 80 item is drawn 80 by 40. Smaller pictures are enlarged in the same way.
            size.scale(item.rect.size(), Qt::KeepAspectRatio);
            const QRectF target(item.rect.topLeft(), size);
            painter.drawImage(target, item.picture);
        }
        break;
    case PreparedItem::RichText:
        drawFrame(painter, item);
        drawRichText(painter, item);
        break;
    case PreparedItem::CheckBox: drawCheckBox(painter, item); break;
    case PreparedItem::Shape: drawShape(painter, item); break;
    case PreparedItem::BarCode:
        drawFrame(painter, item);
        // The frame's line lies half inside the object; the text keeps a whole line's width clear.
        ReportBarcode(item.barcode, item.text)
            .paint(painter, item.rect, item.color, item.frame && item.frameWidth > 0 ? item.frameWidth : 0);
        break;
    case PreparedItem::Chart:
        drawFrame(painter, item);
        drawChart(painter, item);
        break;
    }
}

QImage ReportPainter::pageImage(const PreparedPage &page, double zoom)
{
    // Rounded up so that a part pixel at the edge is kept: 793.7 units at zoom 1 give 794 pixels.
    // At least 1, since an image without size cannot be painted on.
    const QSize size(std::max(1, int(std::ceil(page.size.width() * zoom))), std::max(1, int(std::ceil(page.size.height() * zoom))));
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(zoom, zoom);
    paintPage(painter, page);
    return image;
}

void ReportPainter::writePdf(const PreparedReport &report, QIODevice &out)
{
    const QString failed = QStringLiteral("无法生成 PDF 文档");
    QPdfWriter writer(&out);
    if (!report.title.isEmpty())
        writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Qiv"));
    constexpr int kResolution = 600;
    writer.setResolution(kResolution);
    QPainter painter;
    bool first = true;
    // A report without pages still gives a valid document: one blank A4 sheet.
    const QList<PreparedPage> pages = report.pages.isEmpty() ? QList<PreparedPage>{PreparedPage{QSizeF(210 * kUnitsPerMm, 297 * kUnitsPerMm), false, {}}}
                                                             : report.pages;
    for (const PreparedPage &page : pages) {
        // A layout applies to the page that is started next, so it is set before begin and before
        // newPage. The first page is opened by begin itself.
        writer.setPageLayout(pageLayout(page));
        if (first) {
            if (!painter.begin(&writer))
                throw EReportError(failed);
            first = false;
        } else if (!writer.newPage()) {
            throw EReportError(failed);
        }
        // The scale would otherwise multiply from page to page: 600 / 96 is 6.25, and a second
        // page would come out at 6.25 times that.
        painter.resetTransform();
        painter.scale(kResolution / kUnitsPerInch, kResolution / kUnitsPerInch);
        paintPage(painter, page);
    }
    if (!painter.end())
        throw EReportError(failed);
}

void ReportPainter::writePdf(const PreparedReport &report, const QString &fileName)
{
    // Painted straight into the new file beside the name, which takes the name only when the
    // whole document is in it: never through a link nor into a file with a second name, and a
    // long report is never held whole in memory.
    const auto paint = [&report](QIODevice &file, QString &) {
        writePdf(report, file);
        return true;
    };
    QString reason;
    // Only Failed raises; any other result counts as written.
    if (qiv::text::saveWholeFile(fileName, paint, true, &reason) == qiv::text::NewFile::Failed)
        throw EReportError(QStringLiteral("无法写入文件“%1”：%2").arg(fileName, reason));
}

// The range is cut to the pages there are: 3 to 10 of a 5-page report prints 3 to 5. An empty
// range, or a report without pages, returns before a print job is begun.
void ReportPainter::print(const PreparedReport &report, QPrinter &printer, int fromPage, int toPage)
{
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? std::min<int>(toPage, report.pages.size()) : int(report.pages.size());
    if (first > last)
        return;
    // Puts the origin at the corner of the paper, where the page's own coordinates start, and not
    // at the printer's margin.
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
