/*
 * Turns a QTableWidget into a grid with fixed columns and rows whose cells are addressed column
 * first. Fixed cells are ordinary items to which styleCell gives other flags and a colour, so
 * setters that add cells or change the fixed area or its colour style the cells again. Moves of
 * the current cell, scrolling and editing lead to the On handlers, called through guarded.
 * TStringGrid adds access to whole columns and rows and an object for each cell, with its texts
 * going through cellText and setCellText.
 */
#include "controls/TCustomGrid.h"

#include "controls/VclColor.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

namespace {
constexpr int kBtnFace = 0x00C0C0C0; // clBtnFace as the grid's default fixed colour
}

// Editing goes through the grid's events: OnGetEditText may change the text the editor starts
// with, OnSetEditText learns what was written.
class TCustomGrid::CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(TCustomGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The handler's change reaches only the editor; the cell keeps its own text until the edit
        // is committed.
        QString text = m_grid->cellText(index.column(), index.row());
        if (m_grid->OnGetEditText)
            qiv::ui::guarded(m_grid, [&] { m_grid->OnGetEditText(m_grid, index.column(), index.row(), text); });
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(text);
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The model is written first, so the handler gets the text as stored and finds the grid
        // already updated.
        QStyledItemDelegate::setModelData(editor, model, index);
        if (m_grid->OnSetEditText) {
            const QString value = m_grid->cellText(index.column(), index.row());
            qiv::ui::guarded(m_grid, [&] { m_grid->OnSetEditText(m_grid, index.column(), index.row(), value); });
        }
    }

private:
    TCustomGrid *m_grid;
};

TCustomGrid::TCustomGrid(QWidget *parent) : QTableWidget(5, 5, parent), m_fixedColor(kBtnFace)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(m_defaultColWidth);
    verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
    // Without this, Qt's minimum section size would stop columns and rows from shrinking to the 0
    // that the size setters allow.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CellDelegate(this));
    // Styling also creates the items. This and the first current cell come before the connections,
    // so currentMoved does not run during construction.
    styleCells();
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

void TCustomGrid::SetColCount(int value)
{
    const int old = columnCount();
    // At least one column stays beyond the fixed ones: with 2 fixed columns, a count of 1 becomes
    // 3.
    setColumnCount(qMax(value, m_fixedCols + 1));
    // Only added columns need styling; when the grid shrinks the loop does not run.
    for (int c = old; c < columnCount(); ++c)
        for (int r = 0; r < rowCount(); ++r)
            styleCell(c, r);
}

void TCustomGrid::SetRowCount(int value)
{
    const int old = rowCount();
    setRowCount(qMax(value, m_fixedRows + 1));
    for (int r = old; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(c, r);
}

void TCustomGrid::SetDefaultColWidth(int value)
{
    m_defaultColWidth = qMax(0, value);
    // The header default serves columns added later; the loop also resets present ones that were
    // sized individually.
    horizontalHeader()->setDefaultSectionSize(m_defaultColWidth);
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, m_defaultColWidth);
}

void TCustomGrid::SetDefaultRowHeight(int value)
{
    m_defaultRowHeight = qMax(0, value);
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
    styleCells();
    // The new limit is already in force here, so a current cell caught in the fixed area moves to
    // the first free column.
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

int TCustomGrid::VisibleColCount() const
{
    int count = 0;
    const int width = viewport()->width();
    for (int c = LeftCol(); c < columnCount(); ++c) {
        const int right = columnViewportPosition(c) + columnWidth(c);
        // Only columns that fit whole are counted: in a width of 200, right edges at 64, 128, 192
        // and 256 give 3.
        if (right > width)
            break;
        ++count;
    }
    return count;
}

void TCustomGrid::SetCol(int value)
{
    // Fixed and outside columns are ignored. The qMax supplies a usable row when there is no
    // current cell and currentRow() is -1.
    if (value >= m_fixedCols && value < columnCount())
        setCurrentCell(qMax(currentRow(), m_fixedRows), value);
}

void TCustomGrid::SetRow(int value)
{
    if (value >= m_fixedRows && value < rowCount())
        setCurrentCell(value, qMax(currentColumn(), m_fixedCols));
}

// columnAt gives -1 where no column lies, and the qMax then falls back to the first free column.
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
            // Committing runs the delegate's setModelData while the editor still exists; closing
            // first would lose the typed text.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

int TCustomGrid::GridHeight() const
{
    int height = 0;
    // A shown grid line adds one pixel to each row: five rows of 24 give 125.
    for (int r = 0; r < rowCount(); ++r)
        height += rowHeight(r) + (showGrid() ? 1 : 0);
    return height;
}

void TCustomGrid::SetTabStops(int index, bool value)
{
    // The list holds only the exceptions, so an index never set counts as a tab stop. Removing
    // first keeps an index from being listed twice.
    m_noTabStop.removeAll(index);
    if (!value)
        m_noTabStop.append(index);
}

QRect TCustomGrid::CellRect(int ACol, int ARow) const
{
    if (ACol < 0 || ARow < 0 || ACol >= columnCount() || ARow >= rowCount())
        return QRect();
    const QRect r(columnViewportPosition(ACol), rowViewportPosition(ARow), columnWidth(ACol), rowHeight(ARow));
    // A cell scrolled fully out of view gives an empty rect, as an invalid cell does.
    if (!viewport()->rect().intersects(r))
        return QRect();
    // Cell positions are relative to the viewport and are moved here into the grid's own
    // coordinates; MouseCoord goes the opposite way and gives -1 where no cell lies.
    return r.translated(viewport()->pos());
}

QPoint TCustomGrid::MouseCoord(int X, int Y) const
{
    const QPoint p = QPoint(X, Y) - viewport()->pos();
    return QPoint(columnAt(p.x()), rowAt(p.y()));
}

QString TCustomGrid::cellText(int ACol, int ARow) const
{
    const QTableWidgetItem *it = item(ARow, ACol);
    // A cell without an item, or outside the grid, reads as an empty text.
    return it ? it->text() : QString();
}

void TCustomGrid::setCellText(int ACol, int ARow, const QString &value)
{
    if (ACol < 0 || ARow < 0)
        return;
    // Cells beyond the grid are kept as the platform keeps them: the grid grows to hold them.
    if (ACol >= columnCount())
        SetColCount(ACol + 1);
    if (ARow >= rowCount())
        SetRowCount(ARow + 1);
    // This also creates a missing item, so the next line has one to write to.
    styleCell(ACol, ARow);
    item(ARow, ACol)->setText(value);
}

void TCustomGrid::styleCells()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(c, r);
}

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
        // An empty value removes the fixed colour when a cell leaves the fixed area, and the
        // view's own background returns.
        it->setData(Qt::BackgroundRole, QVariant());
    }
}

void TCustomGrid::currentMoved(int row, int col, int oldRow, int oldCol)
{
    // Restoring the old cell below raises this signal again; m_refusing stops that second run from
    // asking OnSelectCell once more. A negative row or column means there is no current cell.
    if (m_refusing || row < 0 || col < 0)
        return;
    // Fixed cells are refused without asking the handler; for others it starts from true and can
    // turn that to false.
    bool canSelect = !isFixed(col, row);
    if (canSelect && OnSelectCell)
        qiv::ui::guarded(this, [&] { OnSelectCell(this, col, row, canSelect); });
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
    // A scroll bar can move while the same cell stays at the top left, and the handler is then not
    // called.
    if (left == m_lastLeft && top == m_lastTop)
        return;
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

void TStringGrid::SetCols(int Index, const QStringList &Value)
{
    // Texts beyond the last row make the grid grow through setCellText. A shorter list blanks the
    // rest: three texts in five rows clear rows 3 and 4.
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

void TStringGrid::SetRows(int Index, const QStringList &Value)
{
    // As in SetCols, surplus texts add columns, and columns without a text are emptied.
    for (int c = 0; c < Value.size(); ++c)
        setCellText(c, Index, Value[c]);
    for (int c = int(Value.size()); c < columnCount(); ++c)
        setCellText(c, Index, QString());
}

QObject *TStringGrid::Objects(int ACol, int ARow) const { return m_objects.value({ACol, ARow}); }

void TStringGrid::SetObjects(int ACol, int ARow, QObject *Value)
{
    // Null removes the entry, so cells without an object take no room and Objects returns null for
    // them. Storing an object does not change its parent.
    if (Value)
        m_objects.insert({ACol, ARow}, Value);
    else
        m_objects.remove({ACol, ARow});
}
