/*
 * Extends a database grid with column fitting, multi-row titles, footer access, row selection by
 * bookmark, check box and value-cycling cells, and cell tool tips. Size setters store a clamped
 * value and then recompute the layout, so column widths pass through fitWidths and row heights
 * through applyRowHeight. Mouse and editor entry points first find the column under the pointer or
 * the selected one, apply its own settings, and otherwise fall back to the base grid. The scroll
 * bar and bookmark list helpers keep no copy of the grid's state: they read and change it through
 * their grid pointer.
 */
#include "controls/grid/TDBGridEh.h"

#include "controls/grid/GridInplaceEditor.h"
#include "platform/widgets/db/TColCellParamsEh.h"
#include "controls/grid/TColumnDefValuesEh.h"
#include "controls/grid/TDBGridEhSumList.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TField.h"
#include "platform/data/TDataSet.h"
#include "platform/vcl/EListError.h"

#include <QtCore/QScopedValueRollback>

#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>

// ---------------------------------------------------------------- TDBGridEhScrollBar

TDBGridEhScrollBar::TDBGridEhScrollBar(TDBGridEh *grid, TScrollBarKind kind) : QObject(grid), m_grid(grid), m_kind(kind) {}

QScrollBar *TDBGridEhScrollBar::bar() const
{
    // A null grid gives a null bar, which is why callers test the result before using it.
    if (!m_grid)
        return nullptr;
    return m_kind == sbHorizontal ? m_grid->horizontalScrollBar() : m_grid->verticalScrollBar();
}

bool TDBGridEhScrollBar::Tracking() const { return bar() && bar()->hasTracking(); }

void TDBGridEhScrollBar::SetTracking(bool value)
{
    if (QScrollBar *b = bar())
        b->setTracking(value);
}

// Reports the policy, not what is on screen: with an as-needed policy this is true even while
// nothing needs scrolling. IsScrollBarVisible adds that second test.
bool TDBGridEhScrollBar::Visible() const
{
    if (!m_grid)
        return false;
    const Qt::ScrollBarPolicy policy =
        m_kind == sbHorizontal ? m_grid->horizontalScrollBarPolicy() : m_grid->verticalScrollBarPolicy();
    return policy != Qt::ScrollBarAlwaysOff;
}

void TDBGridEhScrollBar::SetVisible(bool value)
{
    if (!m_grid)
        return;
    // Showing means as needed, so a grid whose policy was always-on becomes as-needed after
    // SetVisible(true).
    const Qt::ScrollBarPolicy policy = value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (m_kind == sbHorizontal)
        m_grid->setHorizontalScrollBarPolicy(policy);
    else
        m_grid->setVerticalScrollBarPolicy(policy);
}

bool TDBGridEhScrollBar::IsScrollBarVisible() const
{
    const QScrollBar *b = bar();
    // A range with equal ends has nothing to scroll, and an as-needed bar is then hidden despite
    // its policy.
    return Visible() && b && b->maximum() > b->minimum();
}

void TDBGridEhScrollBar::Assign(const TDBGridEhScrollBar *source)
{
    if (!source)
        return;
    SetTracking(source->Tracking());
    SetVisible(source->Visible());
}

// ---------------------------------------------------------------- TBookmarkListEh

TBookmarkListEh::TBookmarkListEh(TDBGrid *grid) : QObject(grid), m_grid(grid) {}

TDBGrid *TBookmarkListEh::grid() const { return m_grid.data(); }

int TBookmarkListEh::Count() const { return grid() ? int(grid()->SelectedRows().size()) : 0; }

// Bookmarks are raw bytes, so they are handed out as Base64 text. SetItems, Find and IndexOf
// decode the same form, and a string from here can be passed back to them unchanged.
TBookmarkStr TBookmarkListEh::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return QString::fromLatin1(grid()->SelectedRows().at(index).toBase64());
}

void TBookmarkListEh::SetItems(const TBookmarkStr &item, int index)
{
    // Items throws EListError for a bad index or when there is no grid, so the lines below can use
    // grid() without another test.
    const TBookmark old = QByteArray::fromBase64(Items(index).toLatin1());
    const TBookmark chosen = QByteArray::fromBase64(item.toLatin1());
    // Text that decodes to no bytes names no row; it is ignored and the old row stays selected.
    if (chosen == old || chosen.isEmpty())
        return;
    grid()->selectRow(old, false);
    grid()->selectRow(chosen, true);
}

bool TBookmarkListEh::CurrentRowSelected() const
{
    TDataSet *data = grid() ? grid()->dataSet() : nullptr;
    return data && data->Active() && !data->IsEmpty() && grid()->rowSelected(data->GetBookmark());
}

void TBookmarkListEh::SetCurrentRowSelected(bool value)
{
    TDataSet *data = grid() ? grid()->dataSet() : nullptr;
    if (data && data->Active() && !data->IsEmpty())
        grid()->selectRow(data->GetBookmark(), value);
}

bool TBookmarkListEh::Find(const TBookmarkStr &item, int &index) const
{
    // index is written in both outcomes: the position found, or Count() when the item is absent.
    // With three rows selected, a miss returns false and leaves 3.
    index = IndexOf(item);
    if (index >= 0)
        return true;
    index = Count();
    return false;
}

int TBookmarkListEh::IndexOf(const TBookmarkStr &item) const
{
    if (!grid())
        return -1;
    return int(grid()->SelectedRows().indexOf(QByteArray::fromBase64(item.toLatin1())));
}

bool TBookmarkListEh::Refresh()
{
    TDataSet *data = grid() ? grid()->dataSet() : nullptr;
    if (!data)
        return false;
    bool dropped = false;
    // The loop walks its own copy, because selectRow(row, false) changes the selection being read.
    const QList<TBookmark> rows = grid()->SelectedRows();
    for (const TBookmark &row : rows)
        if (!data->BookmarkValid(row)) {
            grid()->selectRow(row, false);
            dropped = true;
        }
    return dropped;
}

void TBookmarkListEh::Clear()
{
    if (grid())
        grid()->clearSelectedRows();
}

// Deletes the records behind the selected rows. A row is deselected only after its record is gone,
// so if a delete throws, that row and the ones after it are still selected.
void TBookmarkListEh::Delete()
{
    TDataSet *data = grid() ? grid()->dataSet() : nullptr;
    if (!data)
        return;
    const QList<TBookmark> rows = grid()->SelectedRows();
    // Each DisableControls needs one matching EnableControls, on the failing path too; otherwise
    // the attached controls would stay frozen.
    data->DisableControls();
    try {
        for (const TBookmark &row : rows) {
            // A bookmark whose record no longer exists is just dropped from the selection, since
            // moving to it could fail.
            if (data->BookmarkValid(row)) {
                data->GotoBookmark(row);
                data->Delete();
            }
            grid()->selectRow(row, false);
        }
    } catch (...) {
        data->EnableControls();
        throw;
    }
    data->EnableControls();
}

void TBookmarkListEh::SelectAll()
{
    TDataSet *data = grid() ? grid()->dataSet() : nullptr;
    if (!data || !data->Active())
        return;
    // Selecting moves the dataset's cursor over the records from first to last, so the starting
    // place is remembered and returned to. On an empty bookmark there is nowhere to return.
    const TBookmark here = data->GetBookmark();
    data->DisableControls();
    try {
        for (data->First(); !data->Eof(); data->Next())
            grid()->selectRow(data->GetBookmark(), true);
        if (!here.isEmpty())
            data->GotoBookmark(here);
    } catch (...) {
        data->EnableControls();
        throw;
    }
    data->EnableControls();
}

// ---------------------------------------------------------------- TDBGridEh

// The published set names the grid's options bit for bit.
static_assert(int(DBGridEhOptions::dghFixed3D) == 1 << TDBGridEh::dghFixed3D);
static_assert(int(DBGridEhOptions::dghRowHighlight) == 1 << TDBGridEh::dghRowHighlight);
static_assert(int(DBGridEhOptions::dghDblClickOptimizeColWidth) == 1 << TDBGridEh::dghDblClickOptimizeColWidth);

// The scroll bar objects and the bookmark list hand the grid to QObject as their parent, so Qt
// deletes them with the grid and no destructor code is needed for them.
TDBGridEh::TDBGridEh(QWidget *parent)
    : TQivDBGrid(parent),
      m_horzScrollBar(new TDBGridEhScrollBar(this, TDBGridEhScrollBar::sbHorizontal)),
      m_vertScrollBar(new TDBGridEhScrollBar(this, TDBGridEhScrollBar::sbVertical)),
      m_selectedRows(new TBookmarkListEh(this)),
      m_sumList(new TDBGridEhSumList(this)),
      m_columnDefaults(new TColumnDefValuesEh(this))
{
}

// Switching fitting off leaves the columns at their present widths, as fitWidths then returns at
// once.
void TDBGridEh::SetAutoFitColWidths(bool value)
{
    m_autoFit = value;
    fitWidths();
}

void TDBGridEh::SetMinAutoFitWidth(int value)
{
    m_minAutoFitWidth = qMax(0, value);
    fitWidths();
}

// Works in one of two ways. If some shown columns keep their width and others fit, the remaining
// room is shared among the fitting ones in proportion to their widths. If none keeps its width,
// FitColumns does the work and the least total width is applied afterwards.
void TDBGridEh::fitWidths()
{
    if (!m_autoFit || m_fitting || m_columns->Count() == 0)
        return;
    // Changing widths can lead back here, for instance through a resize; the flag makes such a
    // nested call return, and the rollback clears it on each way out, exceptions included.
    const QScopedValueRollback guard(m_fitting, true);
    // Columns that keep their width leave the rest of the width to those that fit.
    int kept = 0;
    int fitting = 0;
    for (TColumn *column : m_columns->items()) {
        auto *eh = qobject_cast<TQivColumn *>(column);
        if (!column->Showing())
            continue;
        // A column that is not a TQivColumn has no such setting and counts as fitting. The test is
        // repeated in the loop that sets widths and must stay the same there, or the shares would
        // not match the sum.
        if (eh && !eh->AutoFitColWidth())
            kept += column->Width();
        else
            fitting += column->Width();
    }
    if (kept > 0 && fitting > 0) {
        const int lines = Options().contains(dgColLines) ? qMax(0, GridLineWidth()) : 0;
        int room = ClientWidth() - kept;
        // Indicator columns and grid lines take up client width too, so they come off before the
        // room is shared.
        for (int c = 0; c < IndicatorOffset(); ++c)
            room -= ColWidths(c) + lines;
        for (TColumn *column : m_columns->items())
            room -= column->Showing() ? lines : 0;
        // The kept columns already fill the client area; a share of zero or less would be no
        // usable width, so the widths stay as they are.
        if (room <= 0)
            return;
        m_columns->BeginUpdate();
        for (TColumn *column : m_columns->items()) {
            auto *eh = qobject_cast<TQivColumn *>(column);
            // For example, fitting columns of 100 and 200 with 600 of room become 100 * 600 / 300
            // = 200 and 400. Multiplying before dividing keeps the integer result from collapsing
            // to zero.
            if (column->Showing() && !(eh && !eh->AutoFitColWidth()))
                column->SetWidth(column->Width() * room / fitting);
        }
        m_columns->EndUpdate();
        return;
    }
    // Reached when no fitting column has any width to scale, so there is nothing to stretch.
    if (kept > 0)
        return;
    FitColumns(0);
    if (m_minAutoFitWidth <= 0)
        return;
    // Below the least width the columns keep their share of it and the grid scrolls.
    int total = 0;
    for (const TColumn *column : m_columns->items())
        total += column->Showing() ? column->Width() : 0;
    if (total >= m_minAutoFitWidth || total <= 0)
        return;
    m_columns->BeginUpdate();
    int given = 0;
    const int last = m_columns->Count() - 1;
    for (int i = 0; i <= last; ++i) {
        TColumn *column = m_columns->Items(i);
        if (!column->Showing())
            continue;
        // Shares are rounded down and the last column takes what is left. Three columns of 100
        // with a least width of 400 get 133, 133 and 134.
        const int width = i == last ? m_minAutoFitWidth - given : column->Width() * m_minAutoFitWidth / total;
        given += width;
        column->SetWidth(width);
    }
    m_columns->EndUpdate();
}

void TDBGridEh::SetRowHeight(int value)
{
    m_rowHeight = qMax(0, value);
    applyRowHeight();
}

void TDBGridEh::SetRowLines(int value)
{
    m_rowLines = qMax(0, value);
    applyRowHeight();
}

void TDBGridEh::applyRowHeight()
{
    // The larger of the explicit height and the height for the line count wins. With 16-pixel
    // lines, a height of 40 and 2 lines, byLines is 35 and height is 40; fitting to text then
    // gives (40 - 3 + 8) / 16 = 2 lines, so 35. The result is never less than one line.
    const int lineHeight = QFontMetrics(font()).height();
    const int byLines = m_rowLines > 0 ? m_rowLines * lineHeight + 3 : 0;
    int height = qMax(m_rowHeight, byLines);
    // Fitted to the text, a row holds whole lines of the grid's font.
    if (hasOptionEh(dghFitRowHeightToText) && height > 0)
        height = qMax(1, (height - 3 + lineHeight / 2) / lineHeight) * lineHeight + 3;
    SetDefaultRowHeight(height);
}

void TDBGridEh::SetTitleHeight(int value)
{
    m_titleHeight = qMax(0, value);
    LayoutChanged();
    viewport()->update();
}

void TDBGridEh::SetTitleLines(int value)
{
    m_titleLines = qMax(0, value);
    LayoutChanged();
    viewport()->update();
}

void TDBGridEh::SetVTitleMargin(int value)
{
    m_vTitleMargin = qMax(0, value);
    LayoutChanged();
    viewport()->update();
}

// The title takes the largest of the inherited height, its text lines, its stacked levels and the
// explicit height; the margin is then added on top. An inherited 20, two 16-pixel lines and an
// explicit 30 give 36, and a margin of 5 makes 41.
int TDBGridEh::titleRowHeight() const
{
    int height = TQivDBGrid::titleRowHeight();
    if (m_titleLines > 0)
        height = qMax(height, m_titleLines * QFontMetrics(TitleFont()).height() + 4);
    if (const int levels = titleLevels(); levels > 1)
        height = qMax(height, levels * titleBandHeight());
    return qMax(height, m_titleHeight) + m_vTitleMargin;
}

int TDBGridEh::FooterRowCount() const { return footerRows(); }

void TDBGridEh::SetFooterRowCount(int value)
{
    // Counts outside the range are clamped, not refused: a negative count becomes 0 and turns the
    // footer off.
    value = qBound(0, value, int(maxFooterRows));
    // The count of column footer rows is kept while the footer is off, for when it is on again.
    if (value > 0)
        setFooterRows(value);
    SetFooterType(value > 0 ? foColumn : foNone);
}

QRect TDBGridEh::DataRect() const
{
    const QRect client = GetClientRect();
    int left = client.left();
    for (int c = 0; c < IndicatorOffset(); ++c)
        left += ColWidths(c) + qMax(0, GridLineWidth());
    int top = client.top();
    for (int r = 0; r < TitleOffset(); ++r)
        top += RowHeights(r) + qMax(0, GridLineWidth());
    return QRect(QPoint(left, top), client.bottomRight());
}

QString TDBGridEh::GetFooterValue(int Row, TColumn *Column)
{
    auto *column = qobject_cast<TQivColumn *>(Column);
    // A null column or one of another type fails the cast, and a column of another grid is turned
    // away, so these give an empty string like a row out of range.
    if (Row < 0 || Row >= FooterRowCount() || !column || column->Grid() != this)
        return QString();
    return footerShownText(column, Row);
}

void TDBGridEh::InvalidateFooter() { viewport()->update(footerRect()); }

void TDBGridEh::SaveBookmark()
{
    TDataSet *data = dataSet();
    // One place is held at a time. Saving without an active dataset empties it, and
    // RestoreBookmark then does nothing.
    m_savedBookmark = data && data->Active() ? data->GetBookmark() : TBookmark();
}

void TDBGridEh::RestoreBookmark()
{
    TDataSet *data = dataSet();
    // The record may have been deleted since it was saved, so the bookmark is checked first. It is
    // kept afterwards and can be restored again.
    if (data && data->Active() && !m_savedBookmark.isEmpty() && data->BookmarkValid(m_savedBookmark))
        data->GotoBookmark(m_savedBookmark);
}

void TDBGridEh::resizeEvent(QResizeEvent *event)
{
    TQivDBGrid::resizeEvent(event);
    fitWidths();
}

void TDBGridEh::ColWidthsChanged()
{
    TQivDBGrid::ColWidthsChanged();
    if (OnColWidthsChanged)
        OnColWidthsChanged(this);
}

// ---------------------------------------------------------------- column-level settings

int TDBGridEh::titleColorDefault() const
{
    return m_columnDefaults->Title()->colorAssigned() ? m_columnDefaults->Title()->Color() : FixedColor();
}

void TDBGridEh::cellParamsEh(TQivColumn *column, TColCellParamsEh &params)
{
    TQivDBGrid::cellParamsEh(column, params);
    if (!OnGetCellParamsEh)
        return;
    // The handler edits local copies that are written back after it returns. It runs after the
    // inherited method, so its choices override what that set; the state is passed in but not
    // written back.
    QFont font = params.Font();
    int fontColor = params.FontColor();
    int background = params.Background();
    OnGetCellParamsEh(this, column, font, fontColor, background, params.State());
    params.SetFont(font);
    params.SetFontColor(fontColor);
    params.SetBackground(background);
}

void TDBGridEh::titleParams(TColumn *column, QFont &font, int &background, int &sortMarker, bool down)
{
    if (OnGetBtnParams)
        OnGetBtnParams(this, column, font, background, sortMarker, down);
}

bool TDBGridEh::titleButtonEnabled(int dataCol)
{
    bool enabled = true;
    // The handler receives a grid column index, with indicator columns counted: data column 2
    // beside one indicator column is reported as 3. Without a handler the button stays enabled.
    if (OnCheckButton)
        OnCheckButton(this, dataCol + IndicatorOffset(), m_columns->Items(dataCol), enabled);
    return enabled;
}

// Grid, column, field and dataset must each permit a change. A true result also means the column
// has a field, which DblClick relies on when it uses Field() unchecked.
bool TDBGridEh::cellEditable(TColumn *column) const
{
    TField *field = column ? column->Field() : nullptr;
    TDataSet *data = dataSet();
    return field && data && DataLink()->Active() && !ReadOnly() && !column->ReadOnly() && !field->ReadOnly()
           && field->CanModify() && data->CanModify() && Options().contains(dgEditing);
}

TQivColumn *TDBGridEh::dataColumnAt(int X, int Y) const
{
    const QPoint cell = MouseCoord(X, Y);
    // Indicator columns and title rows hold no data, so they give null, and callers then treat the
    // position as ordinary.
    if (cell.x() < IndicatorOffset() || cell.y() < TitleOffset())
        return nullptr;
    return qobject_cast<TQivColumn *>(m_columns->Items(cell.x() - IndicatorOffset()));
}

// Check box and value-cycling columns go straight to TDBGrid::CellClick, bypassing the TQivDBGrid
// handling that other columns get. The click still reaches the grid when the cell cannot be
// edited.
void TDBGridEh::CellClick(TColumn *Column)
{
    auto *eh = qobject_cast<TQivColumn *>(Column);
    if (eh && eh->Checkboxes()) {
        // A click on a check box cell turns it over: checked to unchecked, anything else to checked.
        TDBGrid::CellClick(Column);
        if (cellEditable(eh))
            eh->SetCheckboxState(eh->CheckboxState() == TQivColumn::cbChecked ? TQivColumn::cbUnchecked
                                                                               : TQivColumn::cbChecked);
        return;
    }
    if (eh && eh->DblClickNextVal() && !eh->cycleValues().isEmpty()) {
        // The values are stepped through by double clicks: a single click only chooses the cell.
        TDBGrid::CellClick(Column);
        return;
    }
    TQivDBGrid::CellClick(Column);
}

void TDBGridEh::DblClick()
{
    auto *eh = qobject_cast<TQivColumn *>(selectedColumn());
    if (eh && eh->DblClickNextVal() && cellEditable(eh)) {
        const QStringList values = eh->cycleValues();
        if (!values.isEmpty()) {
            TField *field = eh->Field();
            // A value outside the list gives -1, so the next step lands on the first entry; from
            // the last of three, (2 + 1) % 3 wraps to 0 as well.
            const int at = int(values.indexOf(field->AsString()));
            // The field is written only once the dataset has agreed to enter edit mode.
            if (DataLink()->Edit())
                field->SetAsString(values.at((at + 1) % values.size()));
        }
    }
    TQivDBGrid::DblClick();
}

void TDBGridEh::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double)
{
    // A false result means the press has been dealt with as part of moving a column, and nothing
    // below may act on it.
    if (!columnMovePress(Button, X, Y, Double))
        return;
    TQivColumn *eh = Double || Button != Qt::LeftButton ? nullptr : dataColumnAt(X, Y);
    const QPoint cell = MouseCoord(X, Y);
    // The button is hit-tested before the inherited press handling, which can change the selection
    // or scroll, so the test uses the layout the user pressed on.
    const bool onButton = eh && eh->AlwaysShowEditButton() && cellHasEditButton(eh)
                          && cellButtonRect(CellRect(cell.x(), cell.y())).contains(X, Y);
    TQivDBGrid::MouseDown(Button, Shift, X, Y, Double);
    if (!onButton || !cellEditable(eh))
        return;
    // The button drawn in the cell is the editor's: the press opens the editor and presses it.
    SetEditorMode(true);
    if (auto *editor = qobject_cast<qiv::controls::GridInplaceEditor *>(InplaceEditor()); editor && editor->isVisible())
        editor->pressEditButton();
}

void TDBGridEh::contextMenuEvent(QContextMenuEvent *event)
{
    TQivColumn *eh = dataColumnAt(event->pos().x(), event->pos().y());
    if (eh && eh->PopupMenu()) {
        event->accept();
        // Set before the menu opens, so that its handlers can already tell which grid it was
        // opened for.
        eh->PopupMenu()->SetPopupComponent(this);
        eh->PopupMenu()->Popup(event->globalPos().x(), event->globalPos().y());
        return;
    }
    TQivDBGrid::contextMenuEvent(event);
}

// Gives the full text of a title or data cell only where it is cut off. The 4 pixels stand for
// room the text cannot use: in a column 100 wide, text of 97 gets a tip and text of 96 does not.
QString TDBGridEh::columnToolTipAt(const QPoint &pos)
{
    const QPoint cell = MouseCoord(pos.x(), pos.y());
    if (cell.x() < IndicatorOffset() || cell.y() < 0)
        return QString();
    auto *eh = qobject_cast<TQivColumn *>(m_columns->Items(cell.x() - IndicatorOffset()));
    const QRect rect = CellRect(cell.x(), cell.y());
    if (!eh || rect.isEmpty())
        return QString();
    if (cell.y() < TitleOffset()) {
        const QString caption = eh->Title()->Caption();
        const bool clipped = QFontMetrics(eh->Title()->Font()).horizontalAdvance(caption) > rect.width() - 4;
        return m_columnDefaults->Title()->ToolTips() && clipped ? caption : QString();
    }
    // Check box and image columns do not present their value as plain text, so a text tip would
    // not match the cell.
    if (!eh->ToolTips() || eh->Checkboxes() || eh->ImageList())
        return QString();
    const QString text = cellText(eh, cell.y() - TitleOffset());
    return QFontMetrics(eh->Font()).horizontalAdvance(text) > rect.width() - 4 ? text : QString();
}

bool TDBGridEh::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        QString tip;
        try {
            tip = columnToolTipAt(help->pos());
        } catch (...) {
            // A cell whose text cannot be read gets no tip.
        }
        if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, viewport());
            return true;
        }
    }
    // Without a tip the event goes on to the base grid, which may handle it in its own way.
    return TQivDBGrid::viewportEvent(event);
}

bool TDBGridEh::CanEditShow() const
{
    // A refusal by the base grid is final: the column's handler can withhold the editor but not
    // grant it.
    if (!TQivDBGrid::CanEditShow())
        return false;
    auto *eh = qobject_cast<TQivColumn *>(selectedColumn());
    if (!eh || !eh->OnGetCellParams)
        return true;
    // The parameters start from the column's own settings and are given the cell's position and
    // state before the handler runs, so it decides for the current cell. Its read-only answer then
    // keeps the editor closed there.
    TColCellParamsEh params;
    eh->FillColCellParams(&params);
    params.setCell(SelectedIndex() + IndicatorOffset(), Row(), gdSelected | gdFocused);
    eh->GetColCellParams(true, &params);
    return !params.ReadOnly();
}
