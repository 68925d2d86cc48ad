/*
 * Shows a field list as a four-column grid, toggles the flags its cells display and turns a mouse
 * drag into a row-move signal. The grid keeps no copy of the entries: the painter asks for a row's
 * entry at each paint, so a changed entry needs a repaint and a changed list length needs refresh.
 * Row 0 holds the titles, so grid row r stands for list index r - 1. Press, move and release share
 * m_pressRow and m_dragging; the release only emits the signal and leaves the reordering to its
 * receiver.
 */
#include "design-tools/FieldListGrid.h"

#include "core/TFieldProp.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>

namespace qiv::designtools {

namespace {

// Indexed by the Column enum, as are the widths below, so all three must keep the same order.
const char16_t *const kFieldTitles[] = {u"字段名称", u"选择", u"可见", u"可编辑"};
// The widths the grid's columns are laid out for, widened where the font needs more.
constexpr int kFieldColumnWidths[] = {209, 54, 56, 48};
// A minimum: the constructor raises it to the font height plus 4, so a font 20 pixels high gives
// rows of 24.
constexpr int kFieldRowHeight = 19;
// $E0F3F5 in the platform's blue-green-red order.
const QColor kTitleColor(0xF5, 0xF3, 0xE0);

// The check mark drawn in the flag columns, on a transparent ground.
QPixmap checkMark(int size)
{
    // The tick is laid out in fractions of size, pen included: 12 pixels give a pen of 2, 18 give
    // one of 3.
    QPixmap mark(size, size);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0x80, 0), qMax(2.0, size / 6.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(size * 0.15, size * 0.55);
    tick.lineTo(size * 0.42, size * 0.8);
    tick.lineTo(size * 0.85, size * 0.2);
    p.drawPath(tick);
    return mark;
}

} // namespace

// Paints every cell: the raised titles, the names and the check marks; a disabled grid writes its
// texts embossed.
class FieldListGrid::CellPainter : public QStyledItemDelegate
{
public:
    explicit CellPainter(FieldListGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        const int row = index.row();
        const int col = index.column();
        const QPalette &pal = m_grid->palette();
        const bool enabled = m_grid->isEnabled();
        painter->save();
        QString text;
        bool marked = false;
        if (row == 0) {
            painter->fillRect(r, kTitleColor);
            // Light along the top and left, dark along the bottom and right, gives the raised
            // look; the dark lines come second and so own the shared corners.
            painter->setPen(pal.color(QPalette::Light));
            painter->drawLine(r.topLeft(), r.topRight());
            painter->drawLine(r.topLeft(), r.bottomLeft());
            painter->setPen(pal.color(QPalette::Dark));
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            painter->drawLine(r.topRight(), r.bottomRight());
            painter->setPen(pal.color(QPalette::WindowText));
            text = QString::fromUtf16(kFieldTitles[col]);
        } else {
            // A disabled grid shows no highlight, so the blank row of an empty list does not look
            // chosen.
            const bool current = enabled && (option.state & QStyle::State_Selected);
            painter->fillRect(r, current ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
            if (const TFieldProp *prop = m_grid->fieldAt(row)) {
                switch (col) {
                case NameColumn: text = prop->NAME(); break;
                case SelectedColumn: marked = prop->SELECTED(); break;
                case VisibleColumn: marked = prop->VISIBLE(); break;
                case EditableColumn: marked = prop->EDITABLE(); break;
                default: break;
                }
            }
            painter->setPen(current ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        }
        if (!text.isEmpty()) {
            const QRect textRect = r.adjusted(2, 0, -1, 0);
            const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
            // Embossing takes two passes: a light copy one pixel right and down, then the dark
            // text over it from the drawText both cases share.
            if (!enabled) {
                painter->setPen(pal.color(QPalette::Light));
                painter->drawText(textRect.translated(1, 1), flags, text);
                painter->setPen(pal.color(QPalette::Dark));
            }
            painter->drawText(textRect, flags, text);
        }
        if (marked) {
            // A cell 19 pixels high gets a mark of 13, centred; below 15 pixels the mark stays at
            // 9.
            const int size = qMax(9, r.height() - 6);
            const QPixmap mark = checkMark(size);
            painter->drawPixmap(r.x() + (r.width() - size) / 2, r.y() + (r.height() - size) / 2, mark);
        }
        painter->restore();
    }

private:
    FieldListGrid *m_grid;
};

FieldListGrid::FieldListGrid(QWidget *parent) : TDrawGrid(parent)
{
    setObjectName(QStringLiteral("FieldList"));
    SetColCount(4);
    SetRowCount(2);
    SetFixedCols(0);
    SetFixedRows(1);
    SetScrollBars(ssVertical);
    setItemDelegate(new CellPainter(this));
    const QFontMetrics fm(font());
    SetDefaultRowHeight(qMax(kFieldRowHeight, fm.height() + 4));
    for (int c = 0; c < 4; ++c)
        SetColWidths(c, qMax(kFieldColumnWidths[c], fm.horizontalAdvance(QString::fromUtf16(kFieldTitles[c])) + 8));
    // The names take what the grid has beyond the flag columns.
    horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    setEnabled(false);
}

FieldListGrid::~FieldListGrid() = default;

void FieldListGrid::setFields(TFieldPropList *fields)
{
    // The QPointer turns null if the list is destroyed before the grid, which then counts as no
    // list.
    m_fields = fields;
    refresh();
}

int FieldListGrid::fieldCount() const
{
    return m_fields ? m_fields->Count() : 0;
}

TFieldProp *FieldListGrid::fieldAt(int row) const
{
    // Turns away the title row and the -1 that rowAt gives below the last row; rows past the
    // list's end are left to GetProp.
    return m_fields && row >= 1 ? m_fields->GetProp(row - 1) : nullptr;
}

bool FieldListGrid::toggleFlag(int col, int row)
{
    TFieldProp *prop = fieldAt(row);
    if (!prop)
        return false;
    switch (col) {
    case SelectedColumn:
        prop->SetSELECTED(!prop->SELECTED());
        break;
    case VisibleColumn:
        prop->SetVISIBLE(!prop->VISIBLE());
        break;
    case EditableColumn:
        prop->SetEDITABLE(!prop->EDITABLE());
        break;
    default:
        return false;
    }
    // The flag lives in the entry, outside the table widget's own data, so the repaint has to be
    // asked for.
    viewport()->update();
    return true;
}

void FieldListGrid::refresh()
{
    const int count = fieldCount();
    setEnabled(count > 0);
    // Three entries need 4 rows with the title; an empty list still gets 2, the second blank.
    SetRowCount(qMax(count + 1, 2));
    // The title row must not be current, since moves and drops take Row() for an entry's row.
    if (Row() < 1)
        SetRow(1);
    viewport()->update();
}

void FieldListGrid::mousePressEvent(QMouseEvent *event)
{
    // The base class makes the pressed cell current first, so Row() below is already the pressed
    // row.
    TDrawGrid::mousePressEvent(event);
    // Cleared for each press, so one with another button or off the entries cannot start a drag
    // from an older position.
    m_pressRow = -1;
    const QPoint p = event->position().toPoint();
    const int row = rowAt(p.y());
    if (event->button() == Qt::LeftButton && fieldAt(row)) {
        m_pressPos = p;
        m_pressRow = Row();
    }
}

void FieldListGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton) || m_pressRow < 0) {
        TDrawGrid::mouseMoveEvent(event);
        return;
    }
    if (!m_dragging) {
        const QPoint moved = p - m_pressPos;
        const QRect cell(columnViewportPosition(columnAt(m_pressPos.x())), rowViewportPosition(m_pressRow),
                         columnWidth(columnAt(m_pressPos.x())), rowHeight(m_pressRow));
        // In whole pixels both limits come to the same: a move of 3 can start the drag, one of 2
        // cannot.
        if ((qAbs(moved.x()) > 2 || qAbs(moved.y()) >= 3) && Row() == m_pressRow && cell.contains(p)) {
            m_dragging = true;
            viewport()->setCursor(Qt::DragMoveCursor);
        }
        return;
    }
    // The row under the pointer becomes current: the drop goes there.
    const int row = rowAt(p.y());
    // Over the title or below the entries the current row stays, so a release there drops on the
    // last entry passed.
    if (fieldAt(row) && row != Row())
        SetRow(row);
}

void FieldListGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // Copied and cleared before the signal goes out, so a slot handling the drop finds dragging()
    // false and no pressed row.
    const bool wasDragging = m_dragging;
    const int from = m_pressRow;
    m_dragging = false;
    m_pressRow = -1;
    TDrawGrid::mouseReleaseEvent(event);
    if (!wasDragging)
        return;
    viewport()->unsetCursor();
    if (event->button() == Qt::LeftButton && from >= 1 && Row() != from && fieldAt(Row()))
        emit fieldDropped(from, Row());
}

} // namespace qiv::designtools
