/*
 * Shows the records buffered by a data link as rows under an optional title row, and turns mouse,
 * wheel, key and scroll bar input into moves of the dataset's cursor. Changes to layout, options
 * or data meet in LayoutChanged, which sizes the link's buffer and rebuilds the row heights and
 * column widths that painting, hit testing and the in-place editor rely on. Grid coordinates
 * include the title row and the indicator column; TitleOffset and IndicatorOffset convert them to
 * data coordinates. Mouse, wheel and scroll bar handlers commit an open editor before they move
 * the cursor.
 */
#include "controls/grid/TDBGrid.h"

#include "controls/grid/GridInplaceEditor.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/text/BuildSize.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/QtWork.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/db/RefusedChanges.h"

#include <algorithm>

#include <QtCore/QMimeData>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDrag>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

using qiv::controls::toQColor;

namespace qiv::controls {

// The grid's window on the dataset: every notification becomes a call of the grid.
class GridDataLink : public TDataLink
{
public:
    explicit GridDataLink(TDBGrid *grid) : m_grid(grid) {}

protected:
    void ActiveChanged() override { m_grid->LinkActive(Active()); }
    void DataSetChanged() override { m_grid->DataChanged(); }
    void DataSetScrolled(int Distance) override { m_grid->Scroll(Distance); }
    void LayoutChanged() override
    {
        // A layout keeps the record count already known; DataChanged drops it as well, so the
        // scroll range is counted anew.
        m_grid->LayoutChanged();
        m_grid->DataChanged();
    }
    void RecordChanged(TField *Field) override { m_grid->RecordChanged(Field); }
    void EditingChanged() override { m_grid->EditingChanged(); }
    void UpdateData() override { m_grid->UpdateData(); }

private:
    // Not owned: the grid owns this link through m_link.
    TDBGrid *m_grid;
};

} // namespace qiv::controls

namespace {

// In pixels, without the grid line beside it.
constexpr int kIndicatorWidth = 11;
// How many pixels to either side of a border still grab it: a border at 100 answers from 97 to
// 103.
constexpr int kSizingMargin = 3;

} // namespace

TDBGrid::TDBGrid(QWidget *parent)
    : QAbstractScrollArea(parent),
      m_link(std::make_unique<qiv::controls::GridDataLink>(this)),
      m_options{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete,
                dgCancelOnExit},
      m_titleFont(font()),
      m_color(qiv::controls::clWindow),
      m_fixedColor(qiv::controls::clBtnFace)
{
    m_columns = new TDBGridColumns(this, nullptr);
    m_fontObject = new TFont(static_cast<QObject *>(this));
    m_fontObject->takeQFont(font());
    // Set after takeQFont has filled the object. From here on a change made to the font object
    // reaches the widget through SetFont and lays the grid out again.
    m_fontObject->OnChange = [this] { SetFont(m_fontObject->toQFont(font())); };
    m_titleFontObject = new TFont(static_cast<QObject *>(this));
    m_titleFontObject->takeQFont(m_titleFont);
    m_titleFontObject->OnChange = [this] { SetTitleFont(m_titleFontObject->toQFont(m_titleFont)); };
    m_defaultRowHeight = QFontMetrics(font()).height() + 4;
    // Remembers the height that came from the font, so changeEvent can tell a row height that
    // follows the font from one set by hand.
    m_fontRowHeight = m_defaultRowHeight;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Moves must arrive without a button held, or the cursor could not change over a column
    // border.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before a paint event, so Paint has to cover all of it; its
    // first fillRect does.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // actionTriggered comes from the user's actions and before the bar takes its new value, which
    // lets verticalAction move the dataset first and then correct the slider to the record
    // reached.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        qiv::ui::guarded(this, [&] { verticalAction(action); });
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        qiv::ui::guarded(this, [&] { horizontalMoved(value); });
    });
    resize(320, 120);
    LayoutChanged();
}

TDBGrid::~TDBGrid()
{
    // Set before the source is detached: notifications raised by that can still reach
    // LayoutChanged and updateEditor, which then return at once.
    m_destroying = true;
    m_link->SetDataSource(nullptr);
}

// ---------------------------------------------------------------- data

TDataSource *TDBGrid::DataSource() const
{
    return m_link->DataSource();
}

void TDBGrid::SetDataSource(TDataSource *value)
{
    m_link->SetDataSource(value);
    LayoutChanged();
}

TDataLink *TDBGrid::DataLink() const
{
    return m_link.get();
}

TDataSet *TDBGrid::dataSet() const
{
    return m_link->DataSet();
}

TField *TDBGrid::SelectedField() const
{
    TColumn *column = selectedColumn();
    return column ? column->Field() : nullptr;
}

int TDBGrid::SelectedIndex() const
{
    // With the indicator shown, grid column 1 is index 0.
    return m_col - IndicatorOffset();
}

void TDBGrid::SetSelectedIndex(int value)
{
    SetCol(value + IndicatorOffset());
}

bool TDBGrid::rowSelected(const TBookmark &bookmark) const
{
    return !bookmark.isEmpty() && m_selectedRows.contains(bookmark);
}

void TDBGrid::selectRow(const TBookmark &bookmark, bool select)
{
    if (bookmark.isEmpty())
        return;
    const qsizetype at = m_selectedRows.indexOf(bookmark);
    if (select && at < 0) {
        m_selectedRows.append(bookmark);
        // The position is that of the dataset's current record, so the dataset must stand on the
        // bookmarked record when this is called. Both lists are changed at the same index and have
        // to stay parallel.
        m_selectedPositions.append(dataSet() ? dataSet()->RecNo() - 1 : -1);
    } else if (!select && at >= 0) {
        m_selectedRows.removeAt(at);
        m_selectedPositions.removeAt(at);
    }
    viewport()->update();
}

void TDBGrid::clearSelectedRows()
{
    if (m_selectedRows.isEmpty())
        return;
    m_selectedRows.clear();
    m_selectedPositions.clear();
    viewport()->update();
}

// ---------------------------------------------------------------- properties

void TDBGrid::SetOptions(TDBGridOptions value)
{
    // Row selection rules out editing. This is settled before the comparison below, so asking
    // again for options that reduce to the present ones causes no new layout.
    if (value.contains(dgRowSelect))
        value.remove(dgEditing).remove(dgAlwaysShowEditor);
    if (value.bits() == m_options.bits())
        return;
    const bool indicatorChanged = value.contains(dgIndicator) != m_options.contains(dgIndicator);
    m_options = value;
    // Keeps the same data column current: the first one is grid column 1 with the indicator and 0
    // without it.
    if (indicatorChanged)
        m_col += value.contains(dgIndicator) ? 1 : -1;
    if (!m_options.contains(dgMultiSelect)) {
        m_selectedRows.clear();
        m_selectedPositions.clear();
    }
    LayoutChanged();
}

void TDBGrid::SetColor(int value)
{
    m_color = value;
    viewport()->update();
}

void TDBGrid::SetFixedColor(int value)
{
    m_fixedColor = value;
    viewport()->update();
}

void TDBGrid::SetFont(const QFont &value)
{
    // A font that differs sends a FontChange event, and changeEvent refits the row height there,
    // ahead of the layout below.
    setFont(value);
    m_fontObject->takeQFont(value);
    LayoutChanged();
}

void TDBGrid::SetTitleFont(const QFont &value)
{
    m_titleFont = value;
    m_titleFontObject->takeQFont(value);
    LayoutChanged();
}

void TDBGrid::SetReadOnly(bool value)
{
    m_readOnly = value;
    // Closes an open editor when the grid turns read-only, since CanEditShow then refuses.
    updateEditor();
}

void TDBGrid::SetCtl3D(bool value)
{
    m_ctl3D = value;
    viewport()->update();
}

void TDBGrid::SetBorderStyle(int value)
{
    m_borderStyle = value;
    setFrameShape(value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TDBGrid::SetDefaultRowHeight(int value)
{
    // Held to the largest widget size, as every size given to a control: the layout sums it.
    m_defaultRowHeight = std::clamp(value, 1, QWIDGETSIZE_MAX);
    LayoutChanged();
}

// ---------------------------------------------------------------- geometry

void TDBGrid::BeginLayout()
{
    ++m_layoutLock;
}

void TDBGrid::EndLayout()
{
    // Calls nest: after two BeginLayout calls the second EndLayout lays out. One without a
    // matching BeginLayout does nothing.
    if (m_layoutLock > 0 && --m_layoutLock == 0)
        LayoutChanged();
}

int TDBGrid::titleRowHeight() const
{
    return QFontMetrics(m_titleFont).height() + 4;
}

QRect TDBGrid::GetClientRect() const
{
    return viewport()->rect();
}

int TDBGrid::ClientWidth() const
{
    return GetClientRect().width();
}

int TDBGrid::ClientHeight() const
{
    return GetClientRect().height();
}

// Rebuilds everything that depends on size, columns or buffered records, then clamps the left and
// current columns to what is left. It does nothing between BeginLayout and EndLayout, during
// destruction, or inside itself: setting a scroll bar's range can show or hide the bar, which
// resizes the viewport and leads back here through resizeEvent.
void TDBGrid::LayoutChanged()
{
    if (m_layoutLock > 0 || m_inLayout || m_destroying)
        return;
    const QScopedValueRollback guard(m_inLayout, true);
    // Rows: as many whole data rows as fit below the titles; the data link buffers that many.
    const int lw = m_gridLineWidth > 0 ? m_gridLineWidth : 0;
    const int titleHeight = TitleOffset() ? titleRowHeight() : 0;
    // A client height of 200 with a title of 19, rows of 19 and lines of 1 leaves 180; at 20 a
    // row, 9 rows fit.
    const int available = ClientHeight() - (TitleOffset() ? titleHeight + lw : 0);
    const int rowStep = m_defaultRowHeight + lw;
    const int fitting = qMax(1, available / qMax(1, rowStep));
    // Has to come before RecordCount() is read, since the number of records the link holds is
    // bounded by its buffer.
    m_link->SetBufferCount(fitting);
    const int records = m_link->Active() ? m_link->RecordCount() : 0;
    m_rowHeights.clear();
    if (TitleOffset())
        m_rowHeights.append(titleHeight);
    // An empty or closed dataset still gets one data row, so the current cell has a place.
    // DataChanged counts the same way.
    for (int i = 0; i < qMax(1, records); ++i)
        m_rowHeights.append(m_defaultRowHeight);
    SetColumnAttributes();
    // Needs the new columns: with the grid cut to 4 columns, a current column of 6 becomes 3.
    if (m_leftCol < firstScrollingCol() || m_leftCol >= ColCount())
        m_leftCol = qMin(firstScrollingCol(), ColCount() - 1);
    if (m_col < FixedCols())
        m_col = FixedCols();
    if (m_col >= ColCount())
        m_col = qMax(FixedCols(), ColCount() - 1);
    updateScrollBars();
    updateEditor();
    viewport()->update();
}

void TDBGrid::SetColumnAttributes()
{
    // The indicator's width goes in first, which makes an entry's index the data column plus
    // IndicatorOffset. A width of -1 marks a hidden column; layout, painting and hit testing test
    // for a negative width, so it must not be turned into 0.
    m_colWidths.clear();
    if (IndicatorOffset())
        m_colWidths.append(kIndicatorWidth);
    for (TColumn *column : m_columns->items())
        m_colWidths.append(column->Showing() ? column->Width() : -1);
}

void TDBGrid::columnsChanged(TColumn *column)
{
    Q_UNUSED(column);
    LayoutChanged();
}

int TDBGrid::ColWidths(int index) const
{
    return index >= 0 && index < m_colWidths.size() ? m_colWidths[index] : 0;
}

void TDBGrid::SetColWidths(int index, int value)
{
    if (index < 0 || index >= m_colWidths.size())
        return;
    if (index >= IndicatorOffset()) {
        if (TColumn *column = m_columns->Items(index - IndicatorOffset())) {
            // The column keeps the width, because m_colWidths is rebuilt from the columns in each
            // layout.
            column->SetWidth(value); // lays the grid out again
            ColWidthsChanged();
            return;
        }
    }
    // Written to the list alone, so it lasts until SetColumnAttributes next fills the list.
    m_colWidths[index] = value;
    ColWidthsChanged();
    viewport()->update();
}

int TDBGrid::RowHeights(int index) const
{
    return index >= 0 && index < m_rowHeights.size() ? m_rowHeights[index] : m_defaultRowHeight;
}

void TDBGrid::SetRowHeights(int index, int value)
{
    if (index < 0 || index >= m_rowHeights.size() || m_rowHeights[index] == value)
        return;
    // Heights set for single rows live in this list alone: the next LayoutChanged gives the data
    // rows the default height again.
    m_rowHeights[index] = qMax(1, value);
    RowHeightsChanged();
    viewport()->update();
}

void TDBGrid::SetRowCount(int value)
{
    const int rows = qMax(FixedRows() + 1, value);
    // Checked before the list grows, and against at least one row below the fixed ones.
    qiv::text::checkTableSize(rows, ColCount());
    while (m_rowHeights.size() > rows)
        m_rowHeights.removeLast();
    while (m_rowHeights.size() < rows)
        m_rowHeights.append(m_defaultRowHeight);
    updateScrollBars();
    viewport()->update();
}

void TDBGrid::SetGridLineWidth(int value)
{
    m_gridLineWidth = std::clamp(value, 0, QWIDGETSIZE_MAX);
    LayoutChanged();
}

void TDBGrid::setFrozenCols(int value)
{
    m_frozenCols = qMax(0, value);
    LayoutChanged();
}

int TDBGrid::firstScrollingCol() const
{
    // With 1 fixed column, 2 frozen and 6 in all, scrolling starts at column 3. With only 3 in all
    // it starts at 2, so a column is left to scroll however many are frozen.
    return qMax(FixedCols(), qMin(FixedCols() + m_frozenCols, ColCount() - 1));
}

void TDBGrid::SetLeftCol(int value)
{
    // The upper bound is raised to the lower one where needed, because qBound requires them in
    // order.
    value = qBound(firstScrollingCol(), value, qMax(firstScrollingCol(), ColCount() - 1));
    if (value == m_leftCol)
        return;
    m_leftCol = value;
    {
        // Without the block the bar's valueChanged would come back here through horizontalMoved.
        const QSignalBlocker block(horizontalScrollBar());
        horizontalScrollBar()->setValue(m_leftCol - firstScrollingCol());
    }
    updateEditor();
    TopLeftChanged();
    viewport()->update();
}

int TDBGrid::VisibleColCount() const
{
    int x = 0;
    const int lw = qMax(0, m_gridLineWidth);
    for (int c = 0; c < firstScrollingCol() && c < ColCount(); ++c)
        x += qMax(0, m_colWidths[c]) + lw;
    int count = 0;
    for (int c = m_leftCol; c < ColCount() && x < ClientWidth(); ++c) {
        if (m_colWidths[c] < 0)
            continue;
        x += m_colWidths[c] + lw;
        // A column cut off at the right is not counted unless it is the first. With 300 pixels, 12
        // of them taken by the indicator, columns of 100 plus a line end at 113, 214 and 315,
        // which gives 2.
        if (x <= ClientWidth() + lw || count == 0)
            ++count;
    }
    return count;
}

int TDBGrid::VisibleRowCount() const
{
    return qMax(0, RowCount() - FixedRows());
}

int TDBGrid::GridHeight() const
{
    const int lw = qMax(0, m_gridLineWidth);
    int height = 0;
    for (const int rowHeight : m_rowHeights)
        height += rowHeight + lw;
    return qMin(height, ClientHeight());
}

void TDBGrid::SetCol(int value)
{
    if (value < FixedCols() || value >= ColCount() || value == m_col)
        return;
    if (!SelectCell(value, Row()))
        return;
    // The order matters: SelectCell may refuse before anything changes, the editor commits to the
    // column it was opened on, ColExit still sees the old column as current, and ColEnter comes
    // once the new one is set and in view.
    commitEditor();
    ColExit();
    m_col = value;
    // Keep the current column in view (a frozen one always is).
    if (m_col >= firstScrollingCol() && m_col < m_leftCol) {
        SetLeftCol(m_col);
    } else if (m_col >= firstScrollingCol()) {
        // A column past the right edge has no rectangle yet: it scrolls in as well.
        const auto outOfView = [this] {
            const QRect rect = CellRect(m_col, FixedRows());
            return rect.isEmpty() || rect.right() >= ClientWidth();
        };
        // Stops at m_col itself, so a column wider than the viewport ends up at the left edge
        // instead of being scrolled past.
        while (m_leftCol < m_col && outOfView())
            SetLeftCol(m_leftCol + 1);
    }
    ColEnter();
    updateEditor();
    viewport()->update();
}

int TDBGrid::Row() const
{
    // The active record is an index into the link's buffer, not into the dataset: buffer record 3
    // under a title row is grid row 4.
    return TitleOffset() + (m_link->Active() ? m_link->ActiveRecord() : 0);
}

bool TDBGrid::SelectCell(int ACol, int ARow)
{
    Q_UNUSED(ARow);
    TColumn *column = m_columns->Items(ACol - IndicatorOffset());
    // Refuses hidden columns whatever the row.
    return !column || column->Showing();
}

// Returns an empty rectangle for a cell that is out of range, hidden, scrolled away behind the
// frozen columns, or starting beyond the client area. A cell cut off by the edge keeps its full
// size, so callers compare its right side with ClientWidth() themselves.
QRect TDBGrid::CellRect(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount() || m_colWidths[ACol] < 0)
        return {};
    if (ACol >= firstScrollingCol() && ACol < m_leftCol)
        return {};
    const int lw = qMax(0, m_gridLineWidth);
    int x = 0;
    for (int c = 0; c < ACol; ++c) {
        if (c >= firstScrollingCol() && c < m_leftCol)
            continue;
        // A hidden column takes up neither width nor a line.
        x += qMax(0, m_colWidths[c]) + (m_colWidths[c] < 0 ? 0 : lw);
    }
    int y = 0;
    for (int r = 0; r < ARow; ++r)
        y += m_rowHeights[r] + lw;
    const QRect client = GetClientRect();
    if (x >= client.width() || y >= client.height())
        return {};
    return QRect(x, y, m_colWidths[ACol], m_rowHeights[ARow]);
}

QPoint TDBGrid::MouseCoord(int X, int Y) const
{
    const int lw = qMax(0, m_gridLineWidth);
    int col = -1;
    int x = 0;
    for (int c = 0; c < ColCount(); ++c) {
        if ((c >= firstScrollingCol() && c < m_leftCol) || m_colWidths[c] < 0)
            continue;
        // The line after a cell belongs to that cell, so a click on it still hits the cell to its
        // left; rows do the same with the line below them.
        const int next = x + m_colWidths[c] + lw;
        if (X >= x && X < next) {
            col = c;
            break;
        }
        x = next;
    }
    int row = -1;
    int y = 0;
    for (int r = 0; r < RowCount(); ++r) {
        const int next = y + m_rowHeights[r] + lw;
        if (Y >= y && Y < next) {
            row = r;
            break;
        }
        y = next;
    }
    // Both coordinates become -1 on a miss, so testing one of them is enough.
    if (col < 0 || row < 0 || !GetClientRect().contains(X, Y))
        return QPoint(-1, -1);
    return QPoint(col, row);
}

void TDBGrid::MouseToCell(int X, int Y, int &ACol, int &ARow) const
{
    const QPoint cell = MouseCoord(X, Y);
    ACol = cell.x();
    ARow = cell.y();
}

// Finds the column whose right border lies near X, or -1. With titles shown only the title row
// answers; without them the border can be taken at any height.
int TDBGrid::columnBorderAt(int X, int Y) const
{
    if (!m_options.contains(dgColumnResize))
        return -1;
    if (TitleOffset() && (Y < 0 || Y >= RowHeights(0) + qMax(0, m_gridLineWidth)))
        return -1;
    const int lw = qMax(0, m_gridLineWidth);
    int x = 0;
    for (int c = 0; c < ColCount(); ++c) {
        if ((c >= firstScrollingCol() && c < m_leftCol) || m_colWidths[c] < 0)
            continue;
        x += m_colWidths[c] + lw;
        // For a border at 112, X from 109 to 115 hits. The borders of fixed columns are passed
        // over.
        if (c >= FixedCols() && qAbs(X - x) <= kSizingMargin)
            return c;
        if (x > X + kSizingMargin)
            break;
    }
    return -1;
}

void TDBGrid::Invalidate()
{
    // Paints before returning, unlike the update() calls elsewhere, which wait for the event loop.
    viewport()->repaint();
}

bool TDBGrid::isCurrentCell(int ACol, int ARow) const
{
    return m_link->Active() && ACol == m_col && ARow == Row();
}

bool TDBGrid::gridFocused() const
{
    const QWidget *focus = QApplication::focusWidget();
    // A focused child such as the in-place editor counts as the grid having the focus.
    return focus && (focus == this || isAncestorOf(focus));
}

// ---------------------------------------------------------------- scroll bars

void TDBGrid::updateScrollBars()
{
    {
        // The range is set with the bar's signals on: the scroll area shows or hides the bar by it
        // (a left column past the new end follows the bar back).
        const int scrolling = qMax(0, lastLeftCol() - firstScrollingCol());
        horizontalScrollBar()->setRange(0, scrolling);
        const QSignalBlocker block(horizontalScrollBar());
        horizontalScrollBar()->setPageStep(1);
        horizontalScrollBar()->setValue(m_leftCol - firstScrollingCol());
    }
    updateVerticalRange();
}

// Finds the smallest left column from which the rest fit, adding widths from the last column
// backwards. With room for 250 and three scrolling columns of 101 the sums are 101, 202 and 303,
// so the second of them is the last useful left column. If all fit, the result is the first
// scrolling column and the bar's range becomes empty.
int TDBGrid::lastLeftCol() const
{
    const int first = firstScrollingCol();
    int room = viewport()->width();
    for (int c = 0; c < first; ++c)
        room -= ColWidths(c) + GridLineWidth();
    int used = 0;
    for (int c = ColCount() - 1; c >= first; --c) {
        used += ColWidths(c) + GridLineWidth();
        // The limit to the last column serves a last column that is wider than the room by itself.
        if (used > room)
            return qMin(c + 1, ColCount() - 1);
    }
    return first;
}

void TDBGrid::updateVerticalRange()
{
    TDataSet *ds = dataSet();
    QScrollBar *bar = verticalScrollBar();
    // The range and value set here follow the dataset and must not be taken for user input.
    const QSignalBlocker block(bar);
    if (!m_link->Active() || !ds) {
        bar->setRange(0, 0);
        return;
    }
    // Counting a large table costs a pass over it: the first screen is painted first and the
    // count follows as soon as the event loop is idle.
    if (m_recordCount < 0) {
        if (!m_countPending) {
            // One queued count at a time, however often the range is updated before it runs.
            m_countPending = true;
            QTimer::singleShot(0, this, [this] {
                m_countPending = false;
                TDataSet *current = dataSet();
                // The dataset may have closed or been replaced while the timer waited.
                if (!current || !m_link->Active())
                    return;
                try {
                    m_recordCount = current->RecordCount();
                } catch (const std::exception &) {
                    m_recordCount = 0; // the database refused the count: the bar follows the cursor only
                }
                updateVerticalRange();
            });
        }
        // Until the count is known the range ends at the current record. Bar positions start at 0
        // and record numbers at 1.
        bar->setRange(0, qMax(0, ds->RecNo() - 1));
    } else {
        bar->setRange(0, qMax(0, m_recordCount - 1));
    }
    bar->setPageStep(qMax(1, VisibleRowCount()));
    bar->setValue(qMax(0, ds->RecNo() - 1));
}

void TDBGrid::verticalAction(int action)
{
    TDataSet *ds = dataSet();
    QScrollBar *bar = verticalScrollBar();
    if (!ds || !m_link->Active()) {
        // With no open dataset the slider goes back to the top.
        bar->setSliderPosition(0);
        return;
    }
    commitEditor();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        ds->Next();
        break;
    case QAbstractSlider::SliderSingleStepSub:
        ds->Prior();
        break;
    case QAbstractSlider::SliderPageStepAdd:
        ds->MoveBy(qMax(1, VisibleRowCount()));
        break;
    case QAbstractSlider::SliderPageStepSub:
        ds->MoveBy(-qMax(1, VisibleRowCount()));
        break;
    case QAbstractSlider::SliderToMinimum:
        ds->First();
        break;
    case QAbstractSlider::SliderToMaximum:
        ds->Last();
        break;
    case QAbstractSlider::SliderMove:
        // Slider position 0 is record 1.
        ds->SetRecNo(bar->sliderPosition() + 1);
        break;
    default:
        break;
    }
    // Shows the record really reached: a page step near the end may move less than asked, and the
    // bar would otherwise keep the position it had worked out itself.
    bar->setSliderPosition(qMax(0, ds->RecNo() - 1));
}

void TDBGrid::horizontalMoved(int value)
{
    // The bar counts from the first scrolling column: with that at 3, a value of 2 makes column 5
    // the left one.
    SetLeftCol(firstScrollingCol() + value);
}

void TDBGrid::scrollContentsBy(int dx, int dy)
{
    // The grid scrolls by columns and records, not by pixels.
    Q_UNUSED(dx);
    Q_UNUSED(dy);
}

// ---------------------------------------------------------------- data link

void TDBGrid::LinkActive(bool Value)
{
    // -1 stands for not counted yet and makes updateVerticalRange queue a count.
    m_recordCount = -1;
    if (!Value) {
        m_selectedRows.clear();
        m_selectedPositions.clear();
    }
    // Only columns in the default state are built from the dataset and dropped with it; columns in
    // another state outlive a close and reopen.
    if (Value && m_columns->State() == csDefault)
        m_columns->RebuildColumns();
    else if (!Value && m_columns->State() == csDefault)
        m_columns->Clear();
    LayoutChanged();
}

void TDBGrid::DataChanged()
{
    m_recordCount = -1;
    const int before = RowCount();
    // At least one row, matching what LayoutChanged builds; otherwise an empty dataset would look
    // like a changed row count each time.
    const int records = m_link->Active() ? qMax(1, m_link->RecordCount()) : 1;
    if (records + TitleOffset() != before)
        LayoutChanged();
    else
        updateVerticalRange();
    updateEditor();
    viewport()->update();
}

void TDBGrid::Scroll(int Distance)
{
    Q_UNUSED(Distance);
    // Moving the cursor keeps the known record count, unlike DataChanged; a new layout is needed
    // only when the buffer holds a different number of records.
    if (m_link->Active() && m_link->RecordCount() + TitleOffset() != RowCount())
        LayoutChanged();
    updateVerticalRange();
    updateEditor();
    TopLeftChanged();
    viewport()->update();
}

void TDBGrid::RecordChanged(TField *Field)
{
    Q_UNUSED(Field);
    // An editor with typed changes is left alone, as reloading it would lose the typed text.
    if (auto *editor = qobject_cast<qiv::controls::GridInplaceEditor *>(m_editor.data());
        editor && editor->isVisible() && !editor->isModified())
        editor->loadFromField();
    viewport()->update();
}

void TDBGrid::EditingChanged()
{
    updateEditor();
    viewport()->update();
}

void TDBGrid::UpdateData()
{
    // The link asks here for values not yet written, and the open editor is what holds them.
    commitEditor();
}

// ---------------------------------------------------------------- hooks

void TDBGrid::TopLeftChanged() {}

// Called after a single height is set and once at the end of a row sizing drag.
void TDBGrid::RowHeightsChanged() {}

void TDBGrid::ColWidthsChanged() {}

void TDBGrid::ColEnter()
{
    if (OnColEnter)
        OnColEnter(this);
}

void TDBGrid::ColExit()
{
    if (OnColExit)
        OnColExit(this);
}

void TDBGrid::CellClick(TColumn *Column)
{
    if (OnCellClick)
        OnCellClick(Column);
}

void TDBGrid::TitleClick(TColumn *Column)
{
    if (OnTitleClick)
        OnTitleClick(Column);
}

void TDBGrid::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TDBGrid::EditButtonClick()
{
    if (OnEditButtonClick)
        OnEditButtonClick(this);
}

// Answers whether an editor may open on the current cell. Grid options, column, field, dataset and
// the permitted operations each have to agree, and one refusal is enough. showEditor, updateEditor
// and typing in KeyPress all depend on this answer.
bool TDBGrid::CanEditShow() const
{
    if (!m_options.contains(dgEditing) || m_readOnly || !m_link->Active() || m_options.contains(dgRowSelect))
        return false;
    TColumn *column = selectedColumn();
    TField *field = column ? column->Field() : nullptr;
    if (!field || column->ReadOnly() || field->ReadOnly() || !field->CanModify())
        return false;
    // Boolean and blob fields get no text editor even when they can be changed.
    if (field->DataType() == ftBoolean || field->IsBlob())
        return false;
    TDataSet *ds = dataSet();
    return ds && ds->CanModify() && valuesEditable();
}

bool TDBGrid::operationAllowed(RecordOperation operation) const
{
    Q_UNUSED(operation);
    return true;
}

bool TDBGrid::valuesEditable() const
{
    const TDataSet *ds = dataSet();
    // The insert state does not tell whether the record was inserted or appended, so either
    // permission is enough.
    if (ds && ds->State() == dsInsert)
        return operationAllowed(RecordOperation::Insert) || operationAllowed(RecordOperation::Append);
    return operationAllowed(RecordOperation::Update);
}

// ---------------------------------------------------------------- editor

bool TDBGrid::EditorMode() const
{
    return m_editor && m_editor->isVisible();
}

void TDBGrid::SetEditorMode(bool value)
{
    // The wish is kept even if the editor cannot open now; updateEditor opens it once a cell
    // allows it.
    m_editorWanted = value;
    if (value)
        showEditor();
    else
        hideEditor();
}

QWidget *TDBGrid::InplaceEditor() const
{
    return m_editor.data();
}

void TDBGrid::showEditor()
{
    if (!CanEditShow())
        return;
    auto *editor = qobject_cast<qiv::controls::GridInplaceEditor *>(m_editor.data());
    if (!editor) {
        // Made on first use and reused afterwards: hiding it does not delete it.
        editor = new qiv::controls::GridInplaceEditor(this);
        m_editor = editor;
    }
    const QRect rect = CellRect(m_col, Row());
    // The current cell may lie outside the viewport, for instance after horizontal scrolling.
    if (rect.isEmpty()) {
        editor->hide();
        return;
    }
    editor->setGeometry(rect);
    // The editor is attached to a column only when it comes into view. One that is already visible
    // is just moved, so changing the column requires hiding it first, as updateEditor does.
    if (!editor->isVisible()) {
        editor->attach(selectedColumn());
        editor->show();
    }
    // Takes the focus only from the grid itself, so an update of the data does not pull it away
    // from another control.
    if (hasFocus() || gridFocused())
        editor->setFocus();
}

void TDBGrid::hideEditor()
{
    if (!m_editor || !m_editor->isVisible())
        return;
    // Asked before hiding, because a hidden widget loses the focus; the grid then takes it back so
    // that keys keep arriving here.
    const bool hadFocus = m_editor->hasFocus();
    m_editor->hide();
    if (hadFocus)
        setFocus();
}

// Brings the editor in line with the current cell after a change of column, data, options or
// focus. It is open when the options or m_editorWanted call for it and CanEditShow agrees, and
// hidden otherwise.
void TDBGrid::updateEditor()
{
    if (m_destroying)
        return;
    const bool wanted = m_options.contains(dgAlwaysShowEditor) || m_editorWanted;
    if (wanted && CanEditShow()) {
        if (auto *editor = qobject_cast<qiv::controls::GridInplaceEditor *>(m_editor.data());
            editor && editor->isVisible() && editor->column() != selectedColumn())
            editor->hide();
        showEditor();
    } else {
        hideEditor();
    }
}

void TDBGrid::commitEditor()
{
    auto *editor = qobject_cast<qiv::controls::GridInplaceEditor *>(m_editor.data());
    // A hidden editor has nothing pending, so callers need no check before calling this.
    if (editor && editor->isVisible())
        editor->commit();
}

void TDBGrid::dropDownEditor()
{
    m_editorWanted = true;
    showEditor();
    // showEditor may have refused, hence the second look at the editor.
    if (auto *editor = qobject_cast<qiv::controls::GridInplaceEditor *>(m_editor.data()); editor && editor->isVisible())
        editor->dropDown();
}

void TDBGrid::startEditingWith(const QString &text)
{
    // The dataset has to enter edit state before the typed text goes in; if it will not, no editor
    // opens and the text is not used.
    if (!CanEditShow() || !m_link->Edit())
        return;
    m_editorWanted = true;
    showEditor();
    if (auto *editor = qobject_cast<qiv::controls::GridInplaceEditor *>(m_editor.data()); editor && editor->isVisible())
        editor->typeText(text);
}

// ---------------------------------------------------------------- painting

void TDBGrid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_fontObject->takeQFont(font());
        // Rows hold a line of the grid's font: a height that followed the old font follows the
        // new one, and none is left lower than the font's line, which would cut the text.
        const int fitting = QFontMetrics(font()).height() + 4;
        // With a remembered height of 19 and a new font needing 24, a row height of 19 becomes 24,
        // one set to 40 stays, and one set to 22 is raised to 24.
        if (m_defaultRowHeight == m_fontRowHeight || m_defaultRowHeight < fitting) {
            m_defaultRowHeight = fitting;
            qiv::ui::guarded(this, [this] { LayoutChanged(); });
        }
        m_fontRowHeight = fitting;
    }
    QAbstractScrollArea::changeEvent(event);
}

void TDBGrid::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter canvas(viewport());
    try {
        Paint(canvas);
    } catch (const std::exception &) {
        // A painting that fails leaves what it drew; the error shows where the data is used.
    }
}

void TDBGrid::Paint(QPainter &canvas)
{
    const QRect client = GetClientRect();
    const int lw = qMax(0, m_gridLineWidth);
    // Also covers the area right of the last column and below the last row, which no cell reaches.
    canvas.fillRect(viewport()->rect(), toQColor(m_color));
    for (int r = 0; r < RowCount(); ++r) {
        for (int c = 0; c < ColCount(); ++c) {
            const QRect rect = CellRect(c, r);
            if (rect.isEmpty())
                continue;
            const bool fixed = c < FixedCols() || r < FixedRows();
            int state = fixed ? gdFixed : 0;
            // Worked out before DrawCell, which moves the link's active record for a while and
            // with it the answer of Row().
            if (isCurrentCell(c, r)) {
                state |= gdSelected;
                if (gridFocused())
                    state |= gdFocused;
            }
            // Lines go into the gap CellRect leaves to the right of and below each cell. Each is
            // lengthened by the line width to fill the corner where the two meet.
            if (lw > 0) {
                const QColor line = fixed ? Qt::black : toQColor(qiv::controls::clSilver);
                if (m_options.contains(dgColLines))
                    canvas.fillRect(QRect(rect.right() + 1, rect.top(), lw, rect.height() + lw), line);
                if (m_options.contains(dgRowLines))
                    canvas.fillRect(QRect(rect.left(), rect.bottom() + 1, rect.width() + lw, lw), line);
            }
            canvas.fillRect(rect, toQColor(fixed ? m_fixedColor : m_color));
            DrawCell(canvas, c, r, rect, state);
        }
    }
    Q_UNUSED(client);
}

void TDBGrid::DrawCell(QPainter &canvas, int ACol, int ARow, QRect ARect, int AState)
{
    const int dataCol = ACol - IndicatorOffset();
    if (ARow < TitleOffset()) {
        if (TColumn *column = m_columns->Items(dataCol)) {
            canvas.setFont(column->Title()->Font());
            canvas.drawText(ARect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, column->Title()->Caption());
        }
        return;
    }
    if (dataCol < 0) {
        if (m_link->Active() && ARow == Row())
            drawIndicator(canvas, ARect, 0, Qt::black);
        return;
    }
    if (!m_link->Active())
        return;
    TColumn *column = m_columns->Items(dataCol);
    // Fields read their values from the link's active record, so it is pointed at the painted row
    // while the cell is drawn. It has to be put back afterwards, since Row() and the cursor's
    // place in the buffer depend on it.
    const int old = m_link->ActiveRecord();
    m_link->SetActiveRecord(ARow - TitleOffset());
    DefaultDrawColumnCell(canvas, ARect, dataCol, column, AState);
    m_link->SetActiveRecord(old);
}

TField *TDBGrid::fillDefaultCell(QPainter &canvas, const QRect &Rect, const TColumn *Column)
{
    // A painter has no brush by default, and then the background filled by Paint stays.
    if (canvas.brush().style() != Qt::NoBrush)
        canvas.fillRect(Rect, canvas.brush());
    return Column ? Column->Field() : nullptr;
}

void TDBGrid::DefaultDrawColumnCell(QPainter &canvas, const QRect &Rect, int DataCol, TColumn *Column, int State)
{
    Q_UNUSED(DataCol);
    Q_UNUSED(State);
    TField *field = fillDefaultCell(canvas, Rect, Column);
    if (!field)
        return;
    const int align = Column->Alignment() == taRightJustify ? Qt::AlignRight
                      : Column->Alignment() == taCenter   ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
    canvas.drawText(Rect.adjusted(2, 2, -2, -1), align | Qt::AlignTop | Qt::TextSingleLine, field->DisplayText());
}

bool TDBGrid::HighlightCell(int DataCol, int DataRow, const QString &Value, int AState) const
{
    Q_UNUSED(DataCol);
    Q_UNUSED(Value);
    if (m_options.contains(dgMultiSelect) && m_link->Active()) {
        TDataSet *ds = dataSet();
        // Record number less buffer index gives the position of the first buffered row. At record
        // 25 with active index 4, data row 6 is 24 - 4 + 6, position 26.
        if (ds && positionSelected(ds->RecNo() - 1 - m_link->ActiveRecord() + DataRow))
            return true;
    }
    // Without row selection the focused cell is not highlighted. An unfocused grid highlights its
    // selected cell only under dgAlwaysShowSelection.
    return (AState & gdSelected) && (m_options.contains(dgRowSelect) || !(AState & gdFocused))
           && (m_options.contains(dgAlwaysShowSelection) || gridFocused());
}

// Draws one of several marks in the indicator cell: 0 is an arrow, 4 the arrow with a dot to its
// left, 1 a vertical bar with short caps, 2 a star of four lines, and other numbers a dot. Painter
// settings are saved and restored around it.
void TDBGrid::drawIndicator(QPainter &canvas, const QRect &rect, int image, const QColor &color)
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(color);
    canvas.setBrush(color);
    // At most 8 pixels, and less in low rows: a height of 10 gives 6. The box sits at the right
    // edge of the cell.
    const int size = qMin(rect.height() - 4, 8);
    const int right = rect.right() - 1;
    const int cy = rect.center().y();
    const QRect box(right - size + 1, cy - size / 2, size, size);
    switch (image) {
    case 0:
    case 4: {
        QPainterPath arrow;
        arrow.moveTo(box.left() + size / 4, box.top());
        arrow.lineTo(box.right(), cy);
        arrow.lineTo(box.left() + size / 4, box.bottom());
        arrow.closeSubpath();
        canvas.drawPath(arrow);
        if (image == 4)
            canvas.drawEllipse(QPoint(box.left() - 1, cy), 1, 1);
        break;
    }
    case 1:
        canvas.drawLine(box.center().x(), box.top(), box.center().x(), box.bottom());
        canvas.drawLine(box.center().x() - 2, box.top(), box.center().x() + 2, box.top());
        canvas.drawLine(box.center().x() - 2, box.bottom(), box.center().x() + 2, box.bottom());
        break;
    case 2:
        // Smoothing is turned off for this mark, so its thin lines stay crisp.
        canvas.setRenderHint(QPainter::Antialiasing, false);
        canvas.drawLine(box.left(), cy, box.right(), cy);
        canvas.drawLine(box.center().x(), box.top(), box.center().x(), box.bottom());
        canvas.drawLine(box.topLeft(), box.bottomRight());
        canvas.drawLine(box.bottomLeft(), box.topRight());
        break;
    default:
        canvas.drawEllipse(box.center(), size / 4 + 1, size / 4 + 1);
        break;
    }
    canvas.restore();
}

// Draws a bevel one pixel wide. Raised edges are light at the top left and dark at the bottom
// right, sunken ones the reverse; outer picks the stronger pair of palette colours.
void TDBGrid::drawEdge(QPainter &canvas, const QRect &rect, bool raised, bool outer)
{
    const QPalette pal = QApplication::palette();
    const QColor light = outer ? pal.color(QPalette::Light) : pal.color(QPalette::Midlight);
    const QColor dark = outer ? pal.color(QPalette::Shadow) : pal.color(QPalette::Dark);
    const QColor topLeft = raised ? light : dark;
    const QColor bottomRight = raised ? dark : light;
    canvas.save();
    canvas.setPen(topLeft);
    canvas.drawLine(rect.topLeft(), rect.topRight());
    canvas.drawLine(rect.topLeft(), rect.bottomLeft());
    canvas.setPen(bottomRight);
    // Drawn second, so the corners shared with the first pair of lines take this colour.
    canvas.drawLine(rect.bottomLeft(), rect.bottomRight());
    canvas.drawLine(rect.topRight(), rect.bottomRight());
    canvas.restore();
}

// ---------------------------------------------------------------- mouse

QMenu *TDBGrid::PopupMenu() const { return m_popupMenu; }

void TDBGrid::SetPopupMenu(QMenu *value) { m_popupMenu = value; }

bool TDBGrid::popupMenuAt(const QPoint &pos)
{
    if (!m_popupMenu)
        return false;
    // Tells contextMenuEvent, which may follow the same press, that the menu is up already.
    // popup() returns without waiting for a choice.
    m_menuShownAtPress = true;
    m_popupMenu->popup(viewport()->mapToGlobal(pos));
    return true;
}

void TDBGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // A press that showed the menu already (over a multiple selection) is not shown twice.
    if (std::exchange(m_menuShownAtPress, false) && m_popupMenu && m_popupMenu->isVisible()) {
        event->accept();
        return;
    }
    if (!m_popupMenu) {
        QAbstractScrollArea::contextMenuEvent(event);
        return;
    }
    event->accept();
    m_popupMenu->popup(event->globalPos());
}

void TDBGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    qiv::ui::guarded(this, [&] { MouseDown(event->button(), event->modifiers(), p.x(), p.y(), false); });
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    qiv::ui::guarded(this, [&] { MouseDown(event->button(), event->modifiers(), p.x(), p.y(), true); });
}

void TDBGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    qiv::ui::guarded(this, [&] {
        switch (m_gridState) {
        case GridState::ColSizing: {
            // Measured from the press, not from the previous move: a column 100 wide gripped at
            // 210 and dragged to 250 becomes 140. It cannot shrink below 1.
            const int width = qMax(1, m_sizingOrigin + p.x() - m_sizingPos);
            if (TColumn *column = m_columns->Items(m_sizingIndex - IndicatorOffset()))
                column->SetWidth(width);
            ColWidthsChanged();
            return;
        }
        case GridState::RowSizing:
            SetRowHeights(m_sizingIndex, qMax(2, m_sizingOrigin + p.y() - m_sizingPos));
            return;
        case GridState::Normal:
            break;
        }
        if (m_dragArmed && (event->buttons() & Qt::LeftButton)
            && (p - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            // Disarmed first, because the drag runs an event loop in which further moves could
            // start another one.
            m_dragArmed = false;
            beginRecordDrag();
            return;
        }
        const bool overBorder = columnBorderAt(p.x(), p.y()) >= 0;
        viewport()->setCursor(overBorder ? Qt::SplitHCursor : Qt::ArrowCursor);
    });
}

void TDBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    qiv::ui::guarded(this, [&] { MouseUp(event->button(), event->modifiers(), p.x(), p.y()); });
}

void TDBGrid::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double)
{
    baseMouseDown(Button, Shift, X, Y, Double);
}

void TDBGrid::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    baseMouseUp(Button, Shift, X, Y);
}

void TDBGrid::baseMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double)
{
    // A press while the editor has the focus leaves it there.
    if (!hasFocus() && !(m_editor && m_editor->hasFocus()))
        setFocus(Qt::MouseFocusReason);
    // Noted for every button and before the early returns; the drag distance and the click test on
    // release are measured from it.
    m_pressPoint = QPoint(X, Y);
    if (Button != Qt::LeftButton)
        return;
    // Borders are tested before cells, so gripping one neither moves the cursor nor selects a
    // column.
    if (const int border = columnBorderAt(X, Y); border >= 0) {
        m_gridState = GridState::ColSizing;
        m_sizingIndex = border;
        m_sizingPos = X;
        m_sizingOrigin = ColWidths(border);
        return;
    }
    const QPoint cell = MouseCoord(X, Y);
    if (cell.x() < 0)
        return;
    // Rows are sized from the fixed columns only, by the line below a data row.
    if (m_rowSizing && cell.x() < FixedCols() && cell.y() >= FixedRows()) {
        const QRect rect = CellRect(cell.x(), cell.y());
        if (qAbs(Y - rect.bottom() - 1) <= kSizingMargin) {
            m_gridState = GridState::RowSizing;
            m_sizingIndex = cell.y();
            m_sizingPos = Y;
            m_sizingOrigin = RowHeights(cell.y());
            return;
        }
    }
    // The first press of the pair has already moved the cursor to the cell, so only the event is
    // raised; on the fixed rows a double click does nothing.
    if (Double) {
        if (cell.y() >= FixedRows())
            DblClick();
        return;
    }
    if (cell.y() < FixedRows() || !m_link->Active())
        return;
    commitEditor();
    TDataSet *ds = dataSet();
    // The distance is relative to the cursor: a click on grid row 5 while row 3 is current moves
    // it by 2.
    const int distance = cell.y() - Row();
    if (distance != 0)
        ds->MoveBy(distance);
    if (m_options.contains(dgMultiSelect)) {
        // Read after the move, so it names the clicked record. Ctrl toggles that record; a plain
        // click on a selected record keeps the whole selection, and elsewhere it clears it.
        const TBookmark mark = ds->GetBookmark();
        if (Shift & Qt::ControlModifier)
            selectRow(mark, !rowSelected(mark));
        else if (!rowSelected(mark))
            clearSelectedRows();
    }
    // A click on the indicator changes the record but not the column.
    if (cell.x() >= FixedCols())
        SetCol(cell.x());
}

void TDBGrid::baseMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    Q_UNUSED(Shift);
    m_dragArmed = false;
    if (m_gridState != GridState::Normal) {
        const bool rows = m_gridState == GridState::RowSizing;
        // Back to normal before the hooks run, so whatever they call sees the sizing finished.
        m_gridState = GridState::Normal;
        m_sizingIndex = -1;
        if (rows)
            RowHeightsChanged();
        else
            ColWidthsChanged();
        return;
    }
    if (Button != Qt::LeftButton)
        return;
    const QPoint cell = MouseCoord(X, Y);
    const QPoint pressed = MouseCoord(m_pressPoint.x(), m_pressPoint.y());
    // A click needs press and release in the same cell; the indicator column raises none.
    if (cell.x() < FixedCols() || cell != pressed)
        return;
    TColumn *column = m_columns->Items(cell.x() - IndicatorOffset());
    if (cell.y() < FixedRows())
        TitleClick(column);
    else if (m_link->Active())
        CellClick(column);
}

void TDBGrid::beginRecordDrag()
{
    qiv::ui::refuseEventLoop(QStringLiteral("拖动记录"));
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    // The payload is this grid's address written as decimal digits, which has a meaning only
    // inside this process.
    mime->setData(QStringLiteral("application/x-qiv-grid-records"), QByteArray::number(quintptr(this)));
    drag->setMimeData(mime);
    // Runs an event loop until the drop. The drag object owns the mime data, so it is not deleted
    // here.
    drag->exec(Qt::MoveAction | Qt::CopyAction);
}

void TDBGrid::wheelEvent(QWheelEvent *event)
{
    TDataSet *ds = dataSet();
    if (!ds || !m_link->Active())
        return;
    // One notch is 120 units and moves three records; turning away from the user is positive and
    // goes towards the first record.
    const int steps = event->angleDelta().y() / 120;
    qiv::ui::guarded(this, [&] {
        commitEditor();
        ds->MoveBy(-steps * 3);
    });
    event->accept();
}

bool TDBGrid::viewportEvent(QEvent *event)
{
    return QAbstractScrollArea::viewportEvent(event);
}

// ---------------------------------------------------------------- keys

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    // The key's text is available in m_keyText while the key is handled and is put back
    // afterwards, also when an exception leaves the handler.
    const QScopedValueRollback keyText(m_keyText, event->text());
    const bool finished = qiv::ui::guarded(this, [&] {
        KeyDown(key, event->modifiers());
        // A Key of 0 means the key has been used up, so no characters follow. Combinations with
        // Ctrl or Alt are not typed text either.
        if (key != 0 && !event->text().isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            for (QChar c : event->text()) {
                QChar k = c;
                KeyPress(k);
            }
            // Typed text counts as used even if KeyPress ignored it, so the scroll area does not
            // get it.
            key = 0;
        }
    });
    // A key whose handling failed (and was reported) goes no further: the scroll area would move
    // the record again and report the same failure a second time.
    if (finished && key != 0)
        QAbstractScrollArea::keyPressEvent(event);
    else
        event->accept();
}

bool TDBGrid::keyDownFrom(const QKeyEvent &event)
{
    int key = event.key();
    const QScopedValueRollback keyText(m_keyText, event.text());
    const bool finished = qiv::ui::guarded(this, [&] { KeyDown(key, event.modifiers()); });
    // A failed handler counts as having taken the key, so the caller does not act on it again.
    return !finished || key == 0;
}

void TDBGrid::KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    baseKeyDown(Key, Shift);
}

void TDBGrid::baseKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    if (OnKeyDown) {
        // The handler gets Key by reference: setting it to 0 ends the handling here, and another
        // value is handled in its place.
        OnKeyDown(this, Key, Shift);
        if (Key == 0)
            return;
    }
    TDataSet *ds = dataSet();
    if (!ds || !m_link->Active())
        return;
    const bool ctrl = Shift & Qt::ControlModifier;
    const auto handled = [&Key] { Key = 0; };
    switch (Key) {
    case Qt::Key_Up:
        commitEditor();
        // Going up from a new last record that nobody has filled in drops it instead of posting an
        // empty record.
        if (ds->State() == dsInsert && !ds->Modified() && ds->Eof())
            ds->Cancel();
        else
            ds->Prior();
        handled();
        break;
    case Qt::Key_Down:
        commitEditor();
        ds->Next();
        // Going down past the last record starts a new one if edits and appends are allowed. The
        // state has to be browse, so a record already being added does not lead to another, and
        // Ctrl+Down never adds.
        if (ds->Eof() && m_options.contains(dgEditing) && !m_readOnly && ds->CanModify() && ds->State() == dsBrowse
            && !ctrl && operationAllowed(RecordOperation::Append))
            ds->Append();
        handled();
        break;
    case Qt::Key_PageUp:
        commitEditor();
        ds->MoveBy(-qMax(1, VisibleRowCount()));
        handled();
        break;
    case Qt::Key_PageDown:
        commitEditor();
        ds->MoveBy(qMax(1, VisibleRowCount()));
        handled();
        break;
    case Qt::Key_Home:
        // With the editor open, Home, End, Left and Right are left unhandled here.
        if (EditorMode())
            return;
        if (ctrl) {
            commitEditor();
            ds->First();
        } else {
            SetCol(FixedCols());
        }
        handled();
        break;
    case Qt::Key_End:
        if (EditorMode())
            return;
        if (ctrl) {
            commitEditor();
            ds->Last();
        } else {
            SetCol(ColCount() - 1);
        }
        handled();
        break;
    case Qt::Key_Left:
        if (EditorMode())
            return;
        moveColumnBy(-1);
        handled();
        break;
    case Qt::Key_Right:
        if (EditorMode())
            return;
        moveColumnBy(1);
        handled();
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Without dgTabs the key stays unhandled, so it can move the focus on to the next control.
        if (!m_options.contains(dgTabs))
            return;
        moveColumnBy((Key == Qt::Key_Backtab || (Shift & Qt::ShiftModifier)) ? -1 : 1);
        handled();
        break;
    case Qt::Key_F2:
        SetEditorMode(!EditorMode());
        handled();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the editor, and on an open one commits; under dgAlwaysShowEditor it then
        // stays open.
        if (EditorMode()) {
            commitEditor();
            if (!m_options.contains(dgAlwaysShowEditor))
                SetEditorMode(false);
        } else {
            SetEditorMode(true);
        }
        handled();
        break;
    case Qt::Key_Escape:
        if (ds->State() == dsEdit || ds->State() == dsInsert) {
            // Cancelled before the editor reloads, so that it shows the field's former value and
            // not the abandoned one.
            ds->Cancel();
            if (auto *editor = qobject_cast<qiv::controls::GridInplaceEditor *>(m_editor.data()))
                editor->loadFromField();
        }
        if (!m_options.contains(dgAlwaysShowEditor))
            SetEditorMode(false);
        handled();
        break;
    case Qt::Key_Insert:
        if (!m_readOnly && m_options.contains(dgEditing) && operationAllowed(RecordOperation::Insert)) {
            if (ds->CanModify())
                ds->Insert();
            else
                qiv::controls::sayWhyReadOnly(this, ds);
            // Set inside the branch: where inserting is not permitted the key remains unhandled.
            handled();
        }
        break;
    case Qt::Key_Delete:
        // Plain Delete does nothing here; Ctrl+Delete on a dataset that cannot be changed explains
        // why instead of asking for confirmation.
        if (ctrl && !m_readOnly && !ds->CanModify() && !ds->IsEmpty() && operationAllowed(RecordOperation::Delete)) {
            qiv::controls::sayWhyReadOnly(this, ds);
            handled();
        } else if (ctrl && !m_readOnly && ds->CanModify() && !ds->IsEmpty() && operationAllowed(RecordOperation::Delete)) {
            const bool confirmed = !m_options.contains(dgConfirmDelete)
                                   || qiv::ui::messageBox(this, QStringLiteral("grid.confirmDelete"),
                                                          QStringLiteral("删除这条记录吗？"), QStringLiteral("确认"),
                                                          qiv::ui::Buttons::OkCancel, qiv::ui::Icon::Question)
                                          == qiv::ui::IDOK;
            if (confirmed)
                ds->Delete();
            // Handled even if the user declines, so the key does not travel further.
            handled();
        }
        break;
    default:
        break;
    }
}

void TDBGrid::KeyPress(QChar &Key)
{
    // Control characters such as Enter (13) and Escape (27) lie below 32 and belong to KeyDown.
    if (Key.isNull() || Key.unicode() < 32 || EditorMode())
        return;
    if (CanEditShow()) {
        startEditingWith(QString(Key));
        // A null character marks the key as taken.
        Key = QChar();
        return;
    }
    // A grid that takes edits over records the dataset refuses to change says why.
    TDataSet *ds = dataSet();
    TColumn *column = selectedColumn();
    TField *field = column ? column->Field() : nullptr;
    if (ds && ds->Active() && !ds->CanModify() && m_options.contains(dgEditing) && !m_readOnly
        && !m_options.contains(dgRowSelect) && field && !column->ReadOnly() && !field->ReadOnly()) {
        qiv::controls::sayWhyReadOnly(this, ds);
        Key = QChar();
    }
}

void TDBGrid::moveColumnBy(int delta)
{
    // When whole rows are selected there is no column to move, so the view scrolls sideways
    // instead.
    if (m_options.contains(dgRowSelect)) {
        SetLeftCol(m_leftCol + delta);
        return;
    }
    int col = m_col + delta;
    // Hidden columns are stepped over: from column 2 with 3 hidden, a step right lands on 4. If
    // only hidden columns remain in that direction, nothing changes.
    while (col >= FixedCols() && col < ColCount() && ColWidths(col) < 0)
        col += delta;
    if (col >= FixedCols() && col < ColCount())
        SetCol(col);
}

void TDBGrid::moveToRow(int gridRow)
{
    // gridRow counts the title row, as Row() does, so the difference is a number of records.
    if (TDataSet *ds = dataSet(); ds && m_link->Active() && gridRow != Row())
        ds->MoveBy(gridRow - Row());
}

void TDBGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    qiv::ui::guarded(this, [this] { LayoutChanged(); });
}

void TDBGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    qiv::ui::guarded(this, [this] {
        if (OnEnter)
            OnEnter(this);
        // Comes after OnEnter, so a change the handler makes to the grid counts in deciding
        // whether the editor opens.
        updateEditor();
    });
    viewport()->update();
}

void TDBGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The highlight depends on the focus and has to be painted anew when it goes.
    viewport()->update();
}
