/*
 * Turns a QTableWidget into a grid whose leading columns and rows act as fixed cells. Two counts
 * alone decide which cells are fixed; styleCell writes that into item flags and colour, so code
 * that changes the counts, adds lines or moves them has to style cells again. A new current cell
 * passes through currentMoved, a scroll through scrolled and an edit through the delegate, and
 * each of them calls the program's handlers. The grid's own methods take the column first while
 * Qt's item calls take the row first, so the arguments swap at each crossing. TStringGrid adds
 * object references keyed by position, which lineMoved keeps in step with moved cells.
 */
#include "platform/widgets/std/TCustomGrid.h"

#include "platform/ui/QtWork.h"
#include "platform/widgets/std/EditMask.h"
#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/text/BuildSize.h"
#include "platform/ui/Guarded.h"

#include <algorithm>

#include <QtCore/QScopedValueRollback>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

namespace {
constexpr int kBtnFace = 0x00C0C0C0; // clBtnFace as the grid's default fixed colour
}

// Editing goes through the grid's events: OnGetEditText may change the text the editor starts
// with, OnGetEditMask gives it a mask, OnSetEditText learns what was written. OnDrawCell paints
// the cells.
class TCustomGrid::CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(TCustomGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // The standard cell comes first and the handler draws over it. With DefaultDrawing off the
    // standard cell is left out only if a handler is set, so a grid without one still shows its
    // texts.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (m_grid->DefaultDrawing() || !m_grid->OnDrawCell)
            QStyledItemDelegate::paint(painter, option, index);
        if (!m_grid->OnDrawCell)
            return;
        const int col = index.column();
        const int row = index.row();
        // The bits add up: a selected scrolling cell with the focus gives 1 + 2 = 3, an unselected
        // fixed cell without it gives 4.
        int state = 0;
        if (option.state & QStyle::State_Selected)
            state |= gdSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= gdFocused;
        if (m_grid->isFixed(col, row))
            state |= gdFixed;
        TCanvas *canvas = TCanvas::of(m_grid);
        painter->save();
        // Keeps the handler's drawing inside its own cell; the save and restore around it stop the
        // clip and other painter changes from reaching the next cell.
        painter->setClipRect(option.rect);
        {
            // The inner block ends this scope before the painter is restored.
            const TCanvas::PaintScope scope(canvas, painter);
            qiv::ui::guarded(m_grid, [&] { m_grid->OnDrawCell(m_grid, col, row, option.rect, state); });
        }
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *line = qobject_cast<QLineEdit *>(editor);
        // Only a line edit can take a mask. Qt creates the editor before it calls setEditorData,
        // so the mask is already in place when the text arrives.
        if (line && m_grid->OnGetEditMask) {
            QString mask;
            const qiv::ui::QtWork editing("表格正在编辑单元格");
            qiv::ui::guarded(m_grid, [&] { m_grid->OnGetEditMask(m_grid, index.column(), index.row(), mask); });
            if (!mask.isEmpty())
                line->setInputMask(qiv::controls::qtInputMask(mask));
        }
        return editor;
    }

    // The handler starts from the cell's present text and may replace it. The text goes straight
    // into the line edit and the item stays unchanged until the edit is committed.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        QString text = m_grid->cellText(index.column(), index.row());
        if (m_grid->OnGetEditText) {
            const qiv::ui::QtWork editing("表格正在编辑单元格");
            qiv::ui::guarded(m_grid, [&] { m_grid->OnGetEditText(m_grid, index.column(), index.row(), text); });
        }
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(text);
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The item is written first and read back below, so OnSetEditText gets the text the cell
        // now holds, and a handler that reads the grid sees the same.
        QStyledItemDelegate::setModelData(editor, model, index);
        if (m_grid->OnSetEditText) {
            const QString value = m_grid->cellText(index.column(), index.row());
            const qiv::ui::QtWork editing("表格正在编辑单元格");
            qiv::ui::guarded(m_grid, [&] { m_grid->OnSetEditText(m_grid, index.column(), index.row(), value); });
        }
    }

private:
    // Not owned: the grid is this delegate's QObject parent and deletes it.
    TCustomGrid *m_grid;
};

TCustomGrid::TCustomGrid(QWidget *parent) : QTableWidget(5, 5, parent), m_fixedColor(kBtnFace)
{
    // The headers are hidden but still hold the column widths and row heights; the visible
    // headings are the fixed cells.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(m_defaultColWidth);
    verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
    // Without this the style's own minimum would widen narrow columns, and a width of 0 could not
    // hide one.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No click or key opens an editor by itself; SetEditorMode does so through edit(), which these
    // triggers do not restrict.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CellDelegate(this));
    m_heldCells.resize(qint64(rowCount()) * columnCount() * qiv::text::kHeldCellBytes);
    styleCells();
    // Row first, then column: the first scrolling cell, (1, 1) by default. It is set before the
    // signals are connected, so currentMoved does not run for it.
    setCurrentCell(m_fixedRows, m_fixedCols);
    connect(this, &QTableWidget::currentCellChanged, this, &TCustomGrid::currentMoved);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TCustomGrid::scrolled);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TCustomGrid::scrolled);
}

void TCustomGrid::SetBorderStyle(int value)
{
    m_borderStyle = value;
    setFrameShape(value ? QFrame::StyledPanel : QFrame::NoFrame);
}

// At least one scrolling column stays: with one fixed column, a value of 0 gives 2 columns. Only
// added columns need styling; when the grid shrinks the loop does not run.
void TCustomGrid::SetColCount(int value)
{
    const int old = columnCount();
    value = qMax(value, m_fixedCols + 1);
    qiv::text::checkTableSize(rowCount(), value);
    // The cast makes the product 64-bit: 50000 x 50000 cells is already 2.5 billion, past the
    // range of int. Check and count both precede the change of the table, so if one raises, the
    // table keeps its size.
    m_heldCells.resize(qint64(rowCount()) * value * qiv::text::kHeldCellBytes);
    setColumnCount(value);
    for (int c = old; c < columnCount(); ++c)
        for (int r = 0; r < rowCount(); ++r)
            styleCell(c, r);
}

// Same order and lower limit as SetColCount, for rows.
void TCustomGrid::SetRowCount(int value)
{
    const int old = rowCount();
    value = qMax(value, m_fixedRows + 1);
    qiv::text::checkTableSize(value, columnCount());
    m_heldCells.resize(qint64(value) * columnCount() * qiv::text::kHeldCellBytes);
    setRowCount(value);
    for (int r = old; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(c, r);
}

// Sets the existing columns too, so widths given one by one through SetColWidths are lost. The
// header's default serves columns added later.
void TCustomGrid::SetDefaultColWidth(int value)
{
    m_defaultColWidth = std::clamp(value, 0, QWIDGETSIZE_MAX);
    horizontalHeader()->setDefaultSectionSize(m_defaultColWidth);
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, m_defaultColWidth);
}

void TCustomGrid::SetDefaultRowHeight(int value)
{
    m_defaultRowHeight = std::clamp(value, 0, QWIDGETSIZE_MAX);
    verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, m_defaultRowHeight);
}

void TCustomGrid::SetFixedColor(int value)
{
    m_fixedColor = value;
    styleCells();
}

void TCustomGrid::SetFixedCols(int value)
{
    // At least one scrolling column stays, as the platform grid requires.
    m_fixedCols = qBound(0, value, columnCount() - 1);
    // Cells on both sides of the old boundary may change kind, so the whole grid is styled before
    // the current cell is moved out of the fixed columns.
    styleCells();
    if (currentColumn() < m_fixedCols)
        SetCol(m_fixedCols);
}

void TCustomGrid::SetFixedRows(int value)
{
    m_fixedRows = qBound(0, value, rowCount() - 1);
    styleCells();
    if (currentRow() < m_fixedRows)
        SetRow(m_fixedRows);
}

void TCustomGrid::SetScrollBars(TScrollStyle value)
{
    m_scrollBars = value;
    const bool h = value == ssHorizontal || value == ssBoth;
    const bool v = value == ssVertical || value == ssBoth;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// Counts from LeftCol up to the first column that passes the right edge. Unscrolled, with columns
// of 64 and a viewport of 200, column 1 ends at 128, column 2 at 192 and column 3 at 256, so the
// result is 2.
int TCustomGrid::VisibleColCount() const
{
    int count = 0;
    const int width = viewport()->width();
    for (int c = LeftCol(); c < columnCount(); ++c) {
        const int right = columnViewportPosition(c) + columnWidth(c);
        if (right > width)
            break;
        ++count;
    }
    return count;
}

// A fixed or missing column is ignored without an error. The row is raised to the first scrolling
// one if it is fixed or if there is no current cell (-1). The move still goes through
// currentMoved, so OnSelectCell can refuse it.
void TCustomGrid::SetCol(int value)
{
    if (value >= m_fixedCols && value < columnCount())
        setCurrentCell(qMax(currentRow(), m_fixedRows), value);
}

void TCustomGrid::SetRow(int value)
{
    if (value >= m_fixedRows && value < rowCount())
        setCurrentCell(value, qMax(currentColumn(), m_fixedCols));
}

// Unscrolled, columnAt(0) is fixed column 0, so the maximum gives the first scrolling column; it
// also covers the -1 for no column there.
int TCustomGrid::LeftCol() const { return qMax(m_fixedCols, columnAt(0)); }

void TCustomGrid::SetLeftCol(int value)
{
    if (value < m_fixedCols || value >= columnCount())
        return;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + columnViewportPosition(value));
}

int TCustomGrid::TopRow() const { return qMax(m_fixedRows, rowAt(0)); }

void TCustomGrid::SetTopRow(int value)
{
    if (value < m_fixedRows || value >= rowCount())
        return;
    verticalScrollBar()->setValue(verticalScrollBar()->value() + rowViewportPosition(value));
}

void TCustomGrid::SetEditorMode(bool value)
{
    const QModelIndex index = currentIndex();
    if (value && index.isValid() && state() != QAbstractItemView::EditingState)
        edit(index);
    else if (!value && state() == QAbstractItemView::EditingState) {
        // The open editor is the focused widget inside the cells' area.
        QWidget *editor = focusWidget();
        if (editor && viewport()->isAncestorOf(editor)) {
            // Commit comes before close: closing with NoHint saves nothing, and the commit is what
            // runs setModelData and so OnSetEditText.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

// Adds the line width once per row while lines are shown: 5 rows of 24 with lines of 1 give 5 x 25
// = 125.
int TCustomGrid::GridHeight() const
{
    int height = 0;
    for (int r = 0; r < rowCount(); ++r)
        height += rowHeight(r) + (showGrid() ? m_gridLineWidth : 0);
    return height;
}

void TCustomGrid::SetGridLineWidth(int value)
{
    m_gridLineWidth = std::clamp(value, 0, QWIDGETSIZE_MAX);
    setShowGrid(m_gridLineWidth > 0);
}

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) { moveLine(true, FromIndex, ToIndex); }

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) { moveLine(false, FromIndex, ToIndex); }

// A line is a column or a row; the cells across it go with it, and so does its size.
void TCustomGrid::moveLine(bool column, int from, int to)
{
    const int count = column ? columnCount() : rowCount();
    if (from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    // Lifts the item out of the table without deleting it. Qt's setItem rejects an item that still
    // belongs to a table, so each one must be taken before it is put.
    const auto take = [&](int line, int across) { return column ? takeItem(across, line) : takeItem(line, across); };
    const auto put = [&](int line, int across, QTableWidgetItem *it) {
        column ? setItem(across, line, it) : setItem(line, across, it);
    };
    const auto size = [&](int line) { return column ? columnWidth(line) : rowHeight(line); };
    const auto setSize = [&](int line, int value) { column ? setColumnWidth(line, value) : setRowHeight(line, value); };
    const int step = to > from ? 1 : -1;
    const int across = column ? rowCount() : columnCount();
    // For each line across, the moved cell is held while the others close the gap. Moving 1 to 3
    // over A, B, C at 1, 2, 3 puts B at 1 and C at 2, then A at 3; moving back runs with step -1.
    for (int k = 0; k < across; ++k) {
        QTableWidgetItem *moving = take(from, k);
        for (int i = from; i != to; i += step)
            put(i, k, take(i + step, k));
        put(to, k, moving);
    }
    // Sizes shift the same way, with the first one saved because the loop overwrites it.
    const int movingSize = size(from);
    for (int i = from; i != to; i += step)
        setSize(i, size(i + step));
    setSize(to, movingSize);
    // Fixed and scrolling cells keep their looks where they now stand.
    styleCells();
    // Runs before the event, so a handler finds a descendant's per-cell data already at the new
    // positions.
    lineMoved(column, from, to);
    const auto &moved = column ? OnColumnMoved : OnRowMoved;
    if (moved)
        qiv::ui::guarded(this, [&] { moved(this, from, to); });
}

// A press on a fixed cell above a scrolling column (beside a scrolling row) takes that line when
// the options let it move; the release drops it on the line under the mouse.
void TCustomGrid::mousePressEvent(QMouseEvent *event)
{
    // Drops a drag whose release never arrived.
    m_movingFrom = -1;
    const QPoint p = event->position().toPoint();
    const int col = columnAt(p.x());
    const int row = rowAt(p.y());
    if (event->button() == Qt::LeftButton && col >= 0 && row >= 0) {
        // Options are bit numbers: goColMoving is 9, so its mask is 1 << 9 = 512. A corner cell,
        // fixed both ways, fits neither branch and starts no move.
        if ((m_options & (1 << goColMoving)) && row < m_fixedRows && col >= m_fixedCols) {
            m_movingColumn = true;
            m_movingFrom = col;
        } else if ((m_options & (1 << goRowMoving)) && col < m_fixedCols && row >= m_fixedRows) {
            m_movingColumn = false;
            m_movingFrom = row;
        }
    }
    // A press that takes a line is kept from QTableWidget, so it changes neither the selection nor
    // the current cell.
    if (m_movingFrom >= 0) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void TCustomGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_movingFrom < 0)
        return QTableWidget::mouseReleaseEvent(event);
    const int from = m_movingFrom;
    // Cleared before the move, so that an OnColumnMoved or OnRowMoved handler does not run with
    // the drag still held.
    m_movingFrom = -1;
    event->accept();
    const QPoint p = event->position().toPoint();
    if (m_movingColumn) {
        const int to = columnAt(p.x());
        // Also covers a drop beyond the last column, where columnAt gives -1; there and over a
        // fixed column nothing moves.
        if (to >= m_fixedCols)
            MoveColumn(from, to);
    } else {
        const int to = rowAt(p.y());
        if (to >= m_fixedRows)
            MoveRow(from, to);
    }
}

// The list holds only the columns whose tab stop is off; removing first keeps an index from being
// listed twice.
void TCustomGrid::SetTabStops(int index, bool value)
{
    m_noTabStop.removeAll(index);
    if (!value)
        m_noTabStop.append(index);
}

QRect TCustomGrid::CellRect(int ACol, int ARow) const
{
    if (ACol < 0 || ARow < 0 || ACol >= columnCount() || ARow >= rowCount())
        return QRect();
    const QRect r(columnViewportPosition(ACol), rowViewportPosition(ARow), columnWidth(ACol), rowHeight(ARow));
    // Both rectangles are in viewport coordinates here. A cell that is partly visible returns its
    // full rectangle, which the last step shifts to the grid's own coordinates.
    if (!viewport()->rect().intersects(r))
        return QRect();
    return r.translated(viewport()->pos());
}

// Undoes the viewport shift of CellRect; x of the result is the column and y the row.
QPoint TCustomGrid::MouseCoord(int X, int Y) const
{
    const QPoint p = QPoint(X, Y) - viewport()->pos();
    return QPoint(columnAt(p.x()), rowAt(p.y()));
}

QString TCustomGrid::cellText(int ACol, int ARow) const
{
    const QTableWidgetItem *it = item(ARow, ACol);
    return it ? it->text() : QString();
}

void TCustomGrid::setCellText(int ACol, int ARow, const QString &value)
{
    // Comes before any growth, so a text refused here leaves the grid's size alone.
    qiv::text::checkShownLines(value);
    if (ACol < 0 || ARow < 0)
        return;
    // Cells beyond the grid are kept as the platform keeps them: the grid grows to hold them.
    if (ACol >= columnCount())
        SetColCount(ACol + 1);
    if (ARow >= rowCount())
        SetRowCount(ARow + 1);
    // Creates the item if the cell has none, so the item used next is not null.
    styleCell(ACol, ARow);
    item(ARow, ACol)->setText(value);
}

void TCustomGrid::styleCells()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(c, r);
}

// Both branches set flags and background in full, because a cell may have been of the other kind
// before.
void TCustomGrid::styleCell(int ACol, int ARow)
{
    QTableWidgetItem *it = item(ARow, ACol);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(ARow, ACol, it);
    }
    if (isFixed(ACol, ARow)) {
        it->setFlags(Qt::ItemIsEnabled);
        it->setBackground(qiv::controls::colorFromTColor(m_fixedColor));
    } else {
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        // An empty value removes the fixed colour, and the cell goes back to the view's own
        // background.
        it->setData(Qt::BackgroundRole, QVariant());
    }
}

void TCustomGrid::currentMoved(int row, int col, int oldRow, int oldCol)
{
    // Putting the old cell back below raises this signal again; m_refusing stops that second call,
    // which would otherwise ask OnSelectCell about the old cell.
    if (m_refusing || row < 0 || col < 0)
        return;
    // A fixed cell is refused without asking the handler.
    bool canSelect = !isFixed(col, row);
    if (canSelect && OnSelectCell)
        qiv::ui::guarded(this, [&] { OnSelectCell(this, col, row, canSelect); });
    // With no earlier cell to return to, the new one stays even if refused.
    if (canSelect || oldRow < 0 || oldCol < 0)
        return;
    // A refused cell: the current cell stays where it was.
    const QScopedValueRollback guard(m_refusing, true);
    setCurrentCell(oldRow, oldCol);
}

void TCustomGrid::scrolled()
{
    const int left = LeftCol();
    const int top = TopRow();
    // Both scroll bars report here, and a scroll that leaves the same first column and row raises
    // no event.
    if (left == m_lastLeft && top == m_lastTop)
        return;
    // Stored before the handler runs, so a scroll made inside it is compared with the new
    // position.
    m_lastLeft = left;
    m_lastTop = top;
    if (OnTopLeftChanged)
        qiv::ui::guarded(this, [&] { OnTopLeftChanged(this); });
}

QStringList TStringGrid::Cols(int Index) const
{
    QStringList texts;
    for (int r = 0; r < rowCount(); ++r)
        texts << cellText(Index, r);
    return texts;
}

// A list longer than the column adds rows through setCellText. The second loop empties the cells
// below a shorter list, so no old text remains.
void TStringGrid::SetCols(int Index, const QStringList &Value)
{
    for (int r = 0; r < Value.size(); ++r)
        setCellText(Index, r, Value[r]);
    for (int r = int(Value.size()); r < rowCount(); ++r)
        setCellText(Index, r, QString());
}

QStringList TStringGrid::Rows(int Index) const
{
    QStringList texts;
    for (int c = 0; c < columnCount(); ++c)
        texts << cellText(c, Index);
    return texts;
}

// The same as SetCols along a row: a long list adds columns, a short one empties the rest.
void TStringGrid::SetRows(int Index, const QStringList &Value)
{
    for (int c = 0; c < Value.size(); ++c)
        setCellText(c, Index, Value[c]);
    for (int c = int(Value.size()); c < columnCount(); ++c)
        setCellText(c, Index, QString());
}

// Moving 1 to 3 sends key 1 to 3, 2 to 1 and 3 to 2; moving 3 to 1 sends 3 to 1, 1 to 2 and 2 to
// 3. Other indices stay.
void TStringGrid::lineMoved(bool column, int from, int to)
{
    // Each index between from and to shifts one place toward from; from itself lands on to.
    const auto moved = [&](int i) {
        if (i == from)
            return to;
        if (from < to && i > from && i <= to)
            return i - 1;
        if (from > to && i >= to && i < from)
            return i + 1;
        return i;
    };
    // Built as a new hash: changing keys in place could overwrite an entry that has not moved yet.
    QHash<QPair<int, int>, QPointer<QObject>> objects;
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
        const QPair<int, int> at = column ? qMakePair(moved(it.key().first), it.key().second)
                                          : qMakePair(it.key().first, moved(it.key().second));
        objects.insert(at, it.value());
    }
    m_objects = objects;
}

// Null if nothing was set or if the object has since been destroyed, as QPointer clears itself.
QObject *TStringGrid::Objects(int ACol, int ARow) const { return m_objects.value({ACol, ARow}); }

// Null removes the entry instead of storing it. Unlike SetCells, a position outside the grid does
// not make it grow.
void TStringGrid::SetObjects(int ACol, int ARow, QObject *Value)
{
    if (Value)
        m_objects.insert({ACol, ARow}, Value);
    else
        m_objects.remove({ACol, ARow});
}
