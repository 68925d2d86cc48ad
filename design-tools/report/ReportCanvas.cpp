/*
 * Shows the page being edited and turns presses, drags and dropped fields into changes of its
 * layout. The canvas keeps no layout of its own: it reads the designer's current page whenever it
 * paints or tests a point. A press selects and notes the start geometry, moves change only the
 * live rectangle or band top, and the release puts the result into a copy of the layout and hands
 * it to the designer's changeLayout. The designer then calls layoutChanged, so the page on screen
 * follows the stored layout again. Until the release nothing outside the canvas knows of the drag.
 */
#include "design-tools/report/ReportCanvas.h"

#include "design-tools/report/ReportDesigner.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPainter.h"

#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>

using namespace qiv::report;

namespace qiv::designtools {

QString ReportCanvas::fieldMimeType()
{
    return QStringLiteral("application/x-qiv-report-field");
}

ReportCanvas::ReportCanvas(ReportDesigner *designer) : QWidget(designer), m_designer(designer)
{
    setObjectName(QStringLiteral("reportPage"));
    setAcceptDrops(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void ReportCanvas::layoutChanged()
{
    // A picture file may have been chosen again, or changed since.
    m_pictures.clear();
    // The designer puts the canvas into a scroll area that does not resize it, so a new paper size
    // shows only once the fixed size is set again.
    setFixedSize(sizeHint());
    update();
}

QSize ReportCanvas::sizeHint() const
{
    // Rounded up so that the last fraction of a unit is not cut off: at 96 dots per inch a paper
    // 210 mm wide is 793.7 units, which gives a widget of 794.
    const ReportPage &page = m_designer->page();
    return QSize(int(std::ceil(page.widthUnits())), int(std::ceil(page.heightUnits())));
}

// The rectangle is normalized and widened by 2 units on each side, which lets a line of no height
// be hit: one at y = 100 answers from 98 to 102.
int ReportCanvas::objectAt(const QPointF &point) const
{
    const QList<ReportObject> &objects = m_designer->page().objects;
    // The topmost object is drawn last.
    for (int i = int(objects.size()) - 1; i >= 0; --i)
        if (objects[i].rect.normalized().adjusted(-2, -2, 2, 2).contains(point))
            return i;
    return -1;
}

// The top edge belongs to the band and the bottom edge does not, so two adjoining bands never
// share a point: with one at 100 to 125 and the next from 125, y = 125 is the second one's.
int ReportCanvas::bandAt(const QPointF &point) const
{
    const QList<ReportBand> &bands = m_designer->page().bands;
    for (int i = 0; i < bands.size(); ++i)
        if (point.y() >= bands[i].top && point.y() < bands[i].top + bands[i].height)
            return i;
    return -1;
}

void ReportCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const ReportPage &page = m_designer->page();
    // The margins as a dotted frame.
    painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1, Qt::DotLine));
    painter.drawRect(QRectF(page.leftMm * kUnitsPerMm, page.topMm * kUnitsPerMm,
                            page.widthUnits() - (page.leftMm + page.rightMm) * kUnitsPerMm,
                            page.heightUnits() - (page.topMm + page.bottomMm) * kUnitsPerMm));
    const QFont labelFont = font();
    for (int i = 0; i < page.bands.size(); ++i) {
        const ReportBand &band = page.bands[i];
        // While a band is dragged its strip is drawn at the live top; the layout itself still
        // holds the old one.
        const double top = (m_drag == Drag::Band && i == m_designer->selectedBand()) ? m_liveTop : band.top;
        const QRectF strip(0, top, page.widthUnits(), band.height);
        painter.fillRect(strip, i == m_designer->selectedBand() ? QColor(0xcc, 0xdd, 0xff) : QColor(0xee, 0xf2, 0xfa));
        painter.setPen(QColor(0x99, 0xaa, 0xcc));
        painter.drawLine(strip.bottomLeft(), strip.bottomRight());
        painter.setFont(labelFont);
        QString label = QString::fromUtf8(bandTypeInfo(band.type)->caption);
        if (!band.dataSet.isEmpty())
            label += QStringLiteral("：") + band.dataSet;
        painter.setPen(QColor(0x66, 0x77, 0x99));
        // At the band's right end, where the objects seldom are, so that it hides none of them.
        painter.drawText(strip.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignTop, label);
    }
    for (int i = 0; i < page.objects.size(); ++i) {
        // The item is a copy made for drawing, so the live rectangle, the picture and the sample
        // text set below never reach the layout.
        PreparedItem item = preparedItemOf(page.objects[i]);
        // Mirrors what mouseReleaseEvent will store: the selected object takes the live rectangle,
        // and a dragged band's objects shift by the same distance as the band. Membership is asked
        // of the page as stored, so an object does not change bands halfway through a drag.
        if (i == m_designer->selectedObject() && (m_drag == Drag::Move || m_drag == Drag::Size))
            item.rect = m_liveRect;
        else if (m_drag == Drag::Band && page.bandOf(page.objects[i]) == m_designer->selectedBand())
            item.rect.translate(0, m_liveTop - page.bands[m_designer->selectedBand()].top);
        const ReportObject &object = page.objects[i];
        if (item.kind == PreparedItem::Picture)
            item.picture = pictureOf(object);
        // Without an image, as when the file cannot be read, a dashed box with the file's name
        // keeps the object visible and easy to pick.
        if (item.kind == PreparedItem::Picture && item.picture.isNull()) {
            painter.setPen(QPen(QColor(0x99, 0x99, 0x99), 1, Qt::DashLine));
            painter.drawRect(item.rect);
            painter.drawText(item.rect, Qt::AlignCenter, object.text.isEmpty() ? QStringLiteral("图片") : object.text);
        }
        if (object.kind == ObjectKind::CrossTab) {
            paintCrossTab(painter, object, item);
        } else {
            // A bar code whose data comes from the records shows a sample of its symbology.
            if (object.kind == ObjectKind::BarCode && object.text.contains(QLatin1Char('[')))
                item.text = object.barcode == BarcodeType::Ean13 ? QStringLiteral("690123456789") : QStringLiteral("12345678");
            ReportPainter::paintItem(painter, item);
        }
        if (i == m_designer->selectedObject()) {
            painter.setPen(QPen(QColor(0x00, 0x66, 0xff), 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            // Normalized because a rectangle may have a negative width or height; the grip has to
            // sit at the corner that the mouse handlers test, and they normalize too.
            const QRectF r = item.rect.normalized();
            painter.drawRect(r);
            painter.fillRect(QRectF(r.bottomRight() - QPointF(kGrip, kGrip), QSizeF(kGrip, kGrip)), QColor(0x00, 0x66, 0xff));
        }
    }
}

QRectF ReportCanvas::shownRect(const ReportObject &object)
{
    return object.drawnRect();
}

QImage ReportCanvas::pictureOf(const ReportObject &object)
{
    // The cache is keyed by the object's text, the file name. A null image is kept as well, so a
    // file that failed to load is not tried again on each repaint, only after the next
    // layoutChanged.
    const auto known = m_pictures.constFind(object.text);
    if (known != m_pictures.constEnd())
        return *known;
    const QImage picture = filePictureOf(object);
    m_pictures.insert(object.text, picture);
    return picture;
}

void ReportCanvas::paintCrossTab(QPainter &painter, const ReportObject &object, const PreparedItem &cell) const
{
    // The table's shape: a cell of the object's size for the headings, one value and the totals.
    const QString total = QStringLiteral("合计");
    const QString texts[kCrossTabCells][kCrossTabCells] = {{object.text, object.columnField, total},
                                                           {object.rowField, QStringLiteral("Σ ") + object.valueField, total},
                                                           {total, total, total}};
    for (int r = 0; r < kCrossTabCells; ++r)
        for (int c = 0; c < kCrossTabCells; ++c) {
            // Each cell copies the first one's look and is shifted by whole cells: with an 80 by
            // 20 cell at (40, 100), row 1, column 2 lands at (200, 120). All but the heading cell
            // are greyed, as their texts stand for what the records will give.
            PreparedItem item = cell;
            item.rect.translate(c * cell.rect.width(), r * cell.rect.height());
            item.text = texts[r][c];
            item.color = (r == 0 && c == 0) ? cell.color : QColor(0x66, 0x66, 0x66);
            ReportPainter::paintItem(painter, item);
        }
}

void ReportCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    m_pressAt = at;
    // Objects are tried before bands, since an object normally lies on a band and would otherwise
    // be out of reach.
    const int object = objectAt(at);
    if (object >= 0) {
        m_designer->select(object, -1);
        m_startRect = m_designer->page().objects[object].rect;
        m_liveRect = m_startRect;
        const QPointF corner = m_startRect.normalized().bottomRight();
        // Within 6 units of the corner both ways sizes, anything else moves: with the corner at
        // (140, 60), a press at (135, 55) sizes and one at (133, 55) moves.
        m_drag = (std::abs(at.x() - corner.x()) <= kGrip && std::abs(at.y() - corner.y()) <= kGrip) ? Drag::Size : Drag::Move;
        return;
    }
    const int band = bandAt(at);
    // A press on bare paper gives -1 for both, which clears the selection and starts no drag.
    m_designer->select(-1, band);
    if (band >= 0) {
        m_startTop = m_designer->page().bands[band].top;
        m_liveTop = m_startTop;
        m_drag = Drag::Band;
    }
}

void ReportCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF delta = event->position() - m_pressAt;
    switch (m_drag) {
    // Reached without a button held because mouse tracking is on; it only picks the cursor, by the
    // same corner test as the press.
    case Drag::None: {
        const int object = objectAt(event->position());
        bool grip = false;
        if (object >= 0) {
            const QPointF corner = m_designer->page().objects[object].rect.normalized().bottomRight();
            grip = std::abs(event->position().x() - corner.x()) <= kGrip && std::abs(event->position().y() - corner.y()) <= kGrip;
        }
        setCursor(grip ? Qt::SizeFDiagCursor : object >= 0 ? Qt::SizeAllCursor : Qt::ArrowCursor);
        return;
    }
    // The distance is rounded, not the position, so an object that starts at 40.5 keeps its half
    // unit and moves in whole steps.
    case Drag::Move: m_liveRect = m_startRect.translated(std::round(delta.x()), std::round(delta.y())); break;
    case Drag::Size:
        m_liveRect = m_startRect;
        m_liveRect.setWidth(std::max(1.0, std::round(m_startRect.width() + delta.x())));
        // A size never drops below 1, except that an object of no height, such as a flat line, may
        // stay at 0.
        m_liveRect.setHeight(std::max(m_startRect.height() == 0 ? 0.0 : 1.0, std::round(m_startRect.height() + delta.y())));
        break;
    case Drag::Band: m_liveTop = std::round(m_startTop + delta.y()); break;
    }
    update();
}

void ReportCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return;
    const Drag drag = m_drag;
    // Reset before the layout changes or a message shows: both can repaint or bring mouse events,
    // which must not find a drag still going on.
    m_drag = Drag::None;
    ReportLayout layout = m_designer->layout();
    ReportPage &page = layout.pages[m_designer->currentPage()];
    if (drag == Drag::Band) {
        const int band = m_designer->selectedBand();
        const double dy = m_liveTop - m_startTop;
        if (band < 0 || dy == 0) {
            update();
            return;
        }
        // The band's objects travel with it.
        const ReportPage before = page;
        // The copy answers which band an object was on, untouched by the shifts made here. A band
        // dragged from 100 to 130 takes an object at 105 to 135.
        for (ReportObject &object : page.objects)
            if (before.bandOf(object) == band)
                object.rect.translate(0, dy);
        page.bands[band].top += dy;
        m_designer->changeLayout(layout, QStringLiteral("移动栏"));
        return;
    }
    const int object = m_designer->selectedObject();
    // A plain click leaves the rectangle as it was and so makes no undo step.
    if (object < 0 || m_liveRect == m_startRect) {
        update();
        return;
    }
    // This changes the local copy alone, so returning below without changeLayout drops the move.
    page.objects[object].rect = m_liveRect;
    if (drag == Drag::Move && page.bandOf(page.objects[object]) < 0) {
        // Left where it was: outside every band it would never print.
        update();
        m_designer->refuseOutsideBands();
        return;
    }
    m_designer->changeLayout(layout, drag == Drag::Move ? QStringLiteral("移动") : QStringLiteral("改变大小"));
}

void ReportCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(fieldMimeType()) || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void ReportCanvas::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    // The field list's own format wins over plain text, which dragEnterEvent also lets in, so text
    // dragged from elsewhere is taken as a field name.
    const QString field = data->hasFormat(fieldMimeType()) ? QString::fromUtf8(data->data(fieldMimeType())) : data->text();
    if (field.isEmpty())
        return;
    // The name is wrapped as [\"name\"], the form a double-click in the field list gives too.
    // Dropped outside every band, the object is refused by addObject.
    m_designer->addObject(ObjectKind::Memo, event->position(), QStringLiteral("[\"%1\"]").arg(field));
    event->acceptProposedAction();
}

} // namespace qiv::designtools
