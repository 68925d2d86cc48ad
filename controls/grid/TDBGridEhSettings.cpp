// The browse grid's record operations, clipboard keys, frozen columns, options, sort marks, column
// moving, saved layouts and header tree.
#include "controls/grid/TDBGridEh.h"

#include "controls/grid/THeadTreeNode.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"
#include "platform/os/Clipboard.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/IniFileObjects.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

using qiv::controls::toQColor;

namespace {

// Sets are kept as one bit per enum value, so bit is the enum's position and not a mask:
// alopDeleteEh is 2 and is tested as 1 << 2 = 4.
bool hasBit(int set, int bit) { return set & (1 << bit); }

} // namespace

// ---------------------------------------------------------------- record operations

void TDBGridEh::SetAllowedOperations(int value)
{
    // Four operations exist, so only the low four bits are kept. A value of 5 allows inserting (1)
    // and deleting (4) but not changing (2) or appending (8).
    m_allowedOperations = value & 0xF;
    // The right to change records may have come or gone, so the editor is brought into line at
    // once.
    updateEditor();
}

bool TDBGridEh::operationAllowed(RecordOperation operation) const
{
    switch (operation) {
    case RecordOperation::Insert:
        return hasBit(m_allowedOperations, alopInsertEh);
    case RecordOperation::Update:
        return hasBit(m_allowedOperations, alopUpdateEh);
    case RecordOperation::Delete:
        return hasBit(m_allowedOperations, alopDeleteEh);
    case RecordOperation::Append:
        return hasBit(m_allowedOperations, alopAppendEh);
    }
    // Reached only by a value outside the four cases, which is refused.
    return false;
}

// ---------------------------------------------------------------- edit actions

bool TDBGridEh::recordsDeletable() const
{
    // Asks for everything a deletion needs: an open, non-empty dataset that can be modified, a
    // grid that is not read only, and the delete operation allowed. Cut and delete both rely on
    // it, so a new condition here governs both keys.
    TDataSet *ds = dataSet();
    return ds && DataLink()->Active() && !ds->IsEmpty() && !ReadOnly() && ds->CanModify()
           && operationAllowed(RecordOperation::Delete);
}

bool TDBGridEh::CheckCopyAction() const
{
    return hasBit(m_editActions, geaCopyEh) && HasRecord();
}

bool TDBGridEh::CheckCutAction() const
{
    return hasBit(m_editActions, geaCutEh) && HasRecord() && recordsDeletable();
}

bool TDBGridEh::CheckDeleteAction() const
{
    return hasBit(m_editActions, geaDeleteEh) && recordsDeletable();
}

// Pasted rows are appended as new records.
bool TDBGridEh::CheckPasteAction() const
{
    TDataSet *ds = dataSet();
    // HasRecord is not asked for, unlike in the copy and cut checks: appending works on an empty
    // dataset too. The clipboard is read last, only when all else permits pasting.
    return hasBit(m_editActions, geaPasteEh) && ds && DataLink()->Active() && !ReadOnly() && ds->CanModify()
           && operationAllowed(RecordOperation::Append) && !qiv::os::clipboard().text().isEmpty();
}

bool TDBGridEh::CheckSelectAllAction() const
{
    return hasBit(m_editActions, geaSelectAllEh) && HasRecord() && Options().contains(dgMultiSelect);
}

QList<TBookmark> TDBGridEh::actionRows() const
{
    // A selection takes precedence over the current record, even when the current record is not
    // part of it. Without a dataset the list is empty; the key handler gets here only after a
    // check that found one.
    if (!SelectedRows().isEmpty())
        return SelectedRows();
    TDataSet *ds = dataSet();
    return ds ? QList<TBookmark>{ds->GetBookmark()} : QList<TBookmark>{};
}

void TDBGridEh::copyRows(const QList<TBookmark> &rows)
{
    // The copy takes the chosen rows; the current record stands in for them while none is chosen.
    const bool lent = SelectedRows().isEmpty();
    // CopyToClipboard gets no row list, so the rows have to be chosen in the grid before the call.
    // When the user has chosen none, they are chosen only for the length of the copy.
    for (const TBookmark &row : rows)
        if (lent)
            selectRow(row, true);
    // A failed copy must not leave the lent row chosen, since later copy and delete keys would
    // then act on it instead of the current record. The exception still goes on to the caller.
    try {
        CopyToClipboard(false, true, {});
    } catch (...) {
        if (lent)
            clearSelectedRows();
        throw;
    }
    if (lent)
        clearSelectedRows();
}

bool TDBGridEh::deleteRows(const QList<TBookmark> &rows)
{
    // With dgConfirmDelete the user is asked first, and the text gives the number of rows when
    // there is more than one. Any answer but OK returns false before the selection is touched.
    if (Options().contains(dgConfirmDelete)) {
        const QString text = rows.size() > 1 ? QStringLiteral("删除选中的 %1 条记录吗？").arg(rows.size())
                                             : QStringLiteral("删除这条记录吗？");
        if (qiv::ui::messageBox(this, QStringLiteral("grid.confirmDelete"), text, QStringLiteral("确认"),
                                qiv::ui::Buttons::OkCancel, qiv::ui::Icon::Question)
            != qiv::ui::IDOK)
            return false;
    }
    // The list's Delete acts on the grid's chosen rows and not on rows, so each row still missing
    // is chosen first. This matters when the current record stands in for an empty selection, and
    // after a cut, where copyRows has already taken back its lent choice.
    for (const TBookmark &row : rows)
        if (!rowSelected(row))
            selectRow(row, true);
    bookmarkList()->Delete();
    return true;
}

// Returns true when the key was served, also when the user declined the deletion. False leaves the
// key to the inherited handling, so a clipboard key whose action is not enabled or not possible
// now still reaches it.
bool TDBGridEh::clipboardKey(int Key, Qt::KeyboardModifiers Shift)
{
    const bool ctrl = Shift & Qt::ControlModifier;
    const bool shift = Shift & Qt::ShiftModifier;
    if ((ctrl && Key == Qt::Key_C) || (ctrl && Key == Qt::Key_Insert)) {
        if (!CheckCopyAction())
            return false;
        copyRows(actionRows());
        return true;
    }
    if ((ctrl && Key == Qt::Key_X) || (shift && Key == Qt::Key_Delete)) {
        if (!CheckCutAction())
            return false;
        // The rows are taken once and used for both steps, so what is deleted is what was copied.
        // The copy comes first because the records are gone afterwards; if it throws, nothing is
        // deleted. Declining the confirmation leaves the copied text on the clipboard.
        const QList<TBookmark> rows = actionRows();
        copyRows(rows);
        deleteRows(rows);
        return true;
    }
    if ((ctrl && Key == Qt::Key_V) || (shift && Key == Qt::Key_Insert)) {
        if (!CheckPasteAction())
            return false;
        PasteFromClipboard();
        return true;
    }
    // Shift+Del was handled above as cut, so only Del without Ctrl and Shift deletes.
    if (!ctrl && !shift && Key == Qt::Key_Delete) {
        if (!CheckDeleteAction())
            return false;
        deleteRows(actionRows());
        return true;
    }
    if (ctrl && Key == Qt::Key_A) {
        if (!CheckSelectAllAction())
            return false;
        bookmarkList()->SelectAll();
        viewport()->update();
        return true;
    }
    return false;
}

void TDBGridEh::KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // While a cell is being edited the clipboard keys belong to its editor, not to the rows. A
    // served key is set to 0 to mark it as used up.
    if (!EditorMode() && clipboardKey(Key, Shift)) {
        Key = 0;
        return;
    }
    // Home and End count as moves to another record only with Ctrl. With dghClearSelection such a
    // move drops the chosen rows, unless Shift is held, and does so before the inherited code
    // moves.
    const bool moves = Key == Qt::Key_Up || Key == Qt::Key_Down || Key == Qt::Key_PageUp || Key == Qt::Key_PageDown
                       || ((Key == Qt::Key_Home || Key == Qt::Key_End) && (Shift & Qt::ControlModifier));
    if (moves && hasOptionEh(dghClearSelection) && !(Shift & Qt::ShiftModifier))
        clearSelectedRows();
    TQivDBGrid::KeyDown(Key, Shift);
}

// ---------------------------------------------------------------- options

void TDBGridEh::SetOptionsEh(int value)
{
    // The exclusive or leaves a bit set for each option that differs, so the steps below run only
    // for real changes. It has to be taken before the new value is stored.
    const int changed = m_optionsEh ^ value;
    // The sixteen options fill bits 0 to 15, hence the mask.
    m_optionsEh = value & 0xFFFF;
    if (hasBit(changed, dghEnterAsTab))
        SetEnterKey(hasOptionEh(dghEnterAsTab) ? ekTab : ekNone);
    if (hasBit(changed, dghIncSearch))
        SetAllowIncSearch(hasOptionEh(dghIncSearch));
    if (hasBit(changed, dghFitRowHeightToText))
        applyRowHeight();
    // Turning automatic marking off removes the marks too. SetSortMarkedColumns then empties the
    // list of marked columns and tells OnSortMarkingChanged, which is skipped when there was no
    // mark.
    if (hasBit(changed, dghAutoSortMarking) && !hasOptionEh(dghAutoSortMarking) && !m_sortMarks.isEmpty()) {
        m_sortMarks.clear();
        SetSortMarkedColumns();
    }
    viewport()->update();
}

bool TDBGridEh::raisedCell(int ACol, int ARow) const
{
    // The order of the tests decides: footer rows lie from RowCount() on and are settled first,
    // even in the indicator column; then titles and fixed columns, then frozen columns, and the
    // remaining data cells last.
    if (ARow >= RowCount())
        return hasOptionEh(dghFooter3D);
    if (ACol < FixedCols() || ARow < FixedRows())
        return hasOptionEh(dghFixed3D);
    // Frozen cells are raised by either option: dghFrozen3D raises them alone, dghData3D together
    // with the other data cells.
    if (ACol < firstScrollingCol())
        return hasOptionEh(dghFrozen3D) || hasOptionEh(dghData3D);
    return hasOptionEh(dghData3D);
}

// ---------------------------------------------------------------- sort marks

TDBGridEh::TSortMarkerEh TDBGridEh::sortMarker(const TColumn *column) const
{
    for (const SortMark &mark : m_sortMarks)
        if (mark.column == column)
            return mark.marker;
    return smNoneEh;
}

void TDBGridEh::setSortMarker(TColumn *column, TSortMarkerEh marker)
{
    // The old mark is removed and the new one appended, so a column that is marked again moves to
    // the end of the order. With A, B marked, turning A gives B, A. Stepping i back after removeAt
    // keeps the next entry from being skipped.
    for (qsizetype i = 0; i < m_sortMarks.size(); ++i)
        if (m_sortMarks[i].column == column)
            m_sortMarks.removeAt(i--);
    if (column && marker != smNoneEh)
        m_sortMarks.append({column, marker});
    viewport()->update();
}

void TDBGridEh::setColumnSortMarker(TColumn *column, int marker)
{
    // Shown only: a stored marker does not sort the records (OnSortMarkingChanged is not told).
    setSortMarker(column, marker == smDownEh || marker == smUpEh ? TSortMarkerEh(marker) : smNoneEh);
}

QList<TColumn *> TDBGridEh::sortMarkedColumns() const
{
    // This is the list as of the last SetSortMarkedColumns: marks set since by setSortMarker are
    // not in it yet. Columns destroyed meanwhile have become null pointers and are left out.
    QList<TColumn *> list;
    for (const QPointer<TColumn> &column : m_sortMarked)
        if (column)
            list.append(column);
    return list;
}

void TDBGridEh::SetSortMarkedColumns()
{
    // Marks of columns that left the grid go with them.
    m_sortMarked.clear();
    for (qsizetype i = 0; i < m_sortMarks.size(); ++i) {
        TColumn *column = m_sortMarks[i].column;
        // A column may be destroyed, or still exist but no longer belong to the grid; both lose
        // their mark here. The others keep the order in which they were marked.
        if (!column || !m_columns->items().contains(column)) {
            m_sortMarks.removeAt(i--);
            continue;
        }
        m_sortMarked.append(column);
    }
    viewport()->update();
    if (OnSortMarkingChanged)
        OnSortMarkingChanged(this);
}

int TDBGridEh::titleSortMark(const TColumn *column) const
{
    // The grid's own marks come first, as 1 for up and -1 for down; a column without one gets
    // whatever the base class shows.
    switch (sortMarker(column)) {
    case smUpEh:
        return 1;
    case smDownEh:
        return -1;
    case smNoneEh:
        break;
    }
    return TQivDBGrid::titleSortMark(column);
}

void TDBGridEh::TitleClick(TColumn *Column)
{
    TQivDBGrid::TitleClick(Column);
    // OnTitleClick may have emptied the columns: a column that left the grid has no button.
    if (!Column || !m_columns->items().contains(Column))
        return;
    // The handler gets the column's index among the columns, without the indicator, whereas
    // OnColumnMoved gets grid columns.
    if (TitleBtn() != tbNone && OnTitleBtnClick)
        OnTitleBtnClick(this, int(m_columns->items().indexOf(Column)), Column);
    if (!hasOptionEh(dghAutoSortMarking))
        return;
    // A click marks the column ascending, then turns its mark; without Ctrl (or without multiple
    // marking) the other marks go.
    const TSortMarkerEh next = sortMarker(Column) == smUpEh ? smDownEh : smUpEh;
    // The next mark was worked out above, before the others are cleared; afterwards each column
    // would look unmarked and a second click could never turn up into down.
    const bool keepOthers = hasOptionEh(dghMultiSortMarking) && (m_clickModifiers & Qt::ControlModifier);
    if (!keepOthers)
        m_sortMarks.clear();
    setSortMarker(Column, next);
    SetSortMarkedColumns();
}

// ---------------------------------------------------------------- moving columns and fitting widths

bool TDBGridEh::columnMovePress(Qt::MouseButton Button, int X, int Y, bool Double)
{
    // Each press starts afresh, so a move whose release never arrived cannot carry over into this
    // one.
    m_moving = false;
    m_moveFrom = -1;
    if (Double && columnBorderAt(X, Y) >= 0 && !hasOptionEh(dghDblClickOptimizeColWidth))
        return false;
    const QPoint cell = MouseCoord(X, Y);
    // A move can start only from a single left press in the title row, on a real column and away
    // from the column borders, which serve resizing. The press is merely remembered;
    // mouseMoveEvent decides whether it becomes a move.
    if (!Double && Button == Qt::LeftButton && TitleOffset() && cell.y() == 0 && cell.x() >= IndicatorOffset()
        && columnBorderAt(X, Y) < 0 && Options().contains(dgColumnResize)) {
        m_moveFrom = cell.x();
        m_movePress = QPoint(X, Y);
    }
    return true;
}

void TDBGridEh::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // The drag distance keeps a slightly shaky click a click. Once the move has begun the distance
    // no longer counts, so going back to the starting point does not end it. While moving, the
    // base class sees no mouse moves.
    if (m_moveFrom >= 0 && (event->buttons() & Qt::LeftButton)
        && (m_moving || (p - m_movePress).manhattanLength() >= QApplication::startDragDistance())) {
        m_moving = true;
        viewport()->setCursor(Qt::DragMoveCursor);
        return;
    }
    TQivDBGrid::mouseMoveEvent(event);
}

void TDBGridEh::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // An ordinary release. TitleClick receives no modifiers, so they are held in m_clickModifiers
    // for the length of the inherited call and then cleared; a click raised any other way counts
    // as one without Ctrl.
    if (!m_moving) {
        m_moveFrom = -1;
        m_clickModifiers = Shift;
        TQivDBGrid::MouseUp(Button, Shift, X, Y);
        m_clickModifiers = {};
        return;
    }
    const int from = std::exchange(m_moveFrom, -1);
    m_moving = false;
    viewport()->setCursor(Qt::ArrowCursor);
    // The press ends off every cell, so that the title is neither clicked nor sorted.
    TQivDBGrid::MouseUp(Button, Shift, -1, -1);
    // Y is pulled into the title row so that letting go above or below it still finds the column
    // under X: with a title 20 pixels high, 150 becomes 19 and -5 becomes 0.
    int to = MouseCoord(X, qMax(0, qMin(Y, RowHeights(0) - 1))).x();
    // Off the columns, a release left of the grid goes to the first scrolling column, any other to
    // the last one. The limit that follows keeps the indicator from being a target.
    if (to < 0)
        to = X < 0 ? firstScrollingCol() : ColCount() - 1;
    to = qMax(IndicatorOffset(), to);
    if (to == from)
        return;
    TColumn *column = m_columns->Items(from - IndicatorOffset());
    if (!column)
        return;
    // SetIndex counts columns and SetCol counts grid columns. With an indicator offset of 1, a
    // drag from 2 to 4 takes the column from index 1 to index 3, makes grid column 4 current and
    // reports 2 and 4.
    column->SetIndex(to - IndicatorOffset());
    SetCol(to);
    if (OnColumnMoved)
        OnColumnMoved(this, from, to);
}

// ---------------------------------------------------------------- layouts

void TDBGridEh::writeColumns(qiv::vcl::CustomIniFileObject *ini, const QString &section)
{
    const QList<TColumn *> &columns = m_columns->items();
    // Columns are stored by their present place, as Column0FieldName, Column0Width and so on, so
    // the numbering itself records their order. ColumnCount tells how many numbers belong to this
    // layout.
    ini->WriteInteger(section, QStringLiteral("ColumnCount"), int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        const TColumn *column = columns[i];
        const QString key = QStringLiteral("Column%1").arg(i);
        ini->WriteString(section, key + QStringLiteral("FieldName"), column->FieldName());
        ini->WriteInteger(section, key + QStringLiteral("Width"), column->Width());
        ini->WriteBool(section, key + QStringLiteral("Visible"), column->Visible());
        ini->WriteInteger(section, key + QStringLiteral("SortMarker"), sortMarker(column));
    }
}

void TDBGridEh::writeGrid(qiv::vcl::CustomIniFileObject *ini, const QString &section)
{
    writeColumns(ini, section);
    ini->WriteInteger(section, QStringLiteral("RowHeight"), RowHeight());
    ini->WriteInteger(section, QStringLiteral("RowLines"), RowLines());
    ini->WriteInteger(section, QStringLiteral("TitleHeight"), TitleHeight());
    ini->WriteInteger(section, QStringLiteral("TitleLines"), TitleLines());
    ini->WriteInteger(section, QStringLiteral("FrozenCols"), FrozenCols());
    ini->WriteInteger(section, QStringLiteral("FooterRowCount"), FooterRowCount());
}

void TDBGridEh::SaveColumnsLayout(qiv::vcl::CustomIniFileObject *ACustIni, const QString &Section)
{
    if (ACustIni)
        writeColumns(ACustIni, Section);
}

void TDBGridEh::SaveGridLayout(qiv::vcl::CustomIniFileObject *ACustIni, const QString &Section)
{
    if (ACustIni)
        writeGrid(ACustIni, Section);
}

void TDBGridEh::SaveColumnsLayoutIni(const QString &IniFileName, const QString &Section, bool DeleteSection)
{
    writeIniFile(IniFileName, Section, DeleteSection, &TDBGridEh::writeColumns);
}

void TDBGridEh::SaveGridLayoutIni(const QString &IniFileName, const QString &Section, bool DeleteSection)
{
    writeIniFile(IniFileName, Section, DeleteSection, &TDBGridEh::writeGrid);
}

void TDBGridEh::writeIniFile(const QString &fileName, const QString &section, bool clear,
                             void (TDBGridEh::*write)(qiv::vcl::CustomIniFileObject *, const QString &))
{
    // Both ini variants come through here and differ only in the member function passed as write.
    // The section has to be erased before the writing, or the new keys would go with it, and
    // UpdateFile comes after the last key.
    qiv::vcl::IniFileObject ini(fileName);
    if (clear)
        ini.EraseSection(section);
    (this->*write)(&ini, section);
    ini.UpdateFile();
}

// ---------------------------------------------------------------- header tree

THeadTreeNode *TDBGridEh::HeadTree()
{
    // The visible columns' captions and widths form a text that serves as the tree's fingerprint,
    // such as "Name\t80\nCity\t60\n". Hiding, moving, renaming or resizing a column changes it.
    QString titles;
    for (const TColumn *column : m_columns->items())
        if (column->Showing())
            titles += column->Title()->Caption() + QLatin1Char('\t') + QString::number(column->Width())
                      + QLatin1Char('\n');
    const bool made = !m_headTree.isNull();
    if (!made)
        m_headTree = new THeadTreeNode(this);
    // The tree is rebuilt in the same node object while that exists, so the returned pointer stays
    // the same but nodes read from it earlier may not survive the next call.
    if (!made || titles != m_headTreeTitles) {
        m_headTree->CreateFieldTree(this);
        m_headTreeTitles = titles;
    }
    return m_headTree;
}

// ---------------------------------------------------------------- multi-level titles

int TDBGridEh::titleLevels() const
{
    if (!MultiCaption())
        return 1;
    // The deepest visible title sets the count: "A|B|C" has two bars and gives 3. Hidden columns
    // do not add levels.
    int levels = 1;
    for (const TColumn *column : m_columns->items())
        if (column->Showing())
            levels = qMax(levels, int(column->Title()->Caption().count(QLatin1Char('|'))) + 1);
    return levels;
}

// Multiple titles come with UseMultiTitle, whose titles are drawn in RealTitleFont.
int TDBGridEh::titleBandHeight() const { return QFontMetrics(RealTitleFont()).height() + 4; }

bool TDBGridEh::sharesTitleGroup(int index, const QStringList &parts, int level) const
{
    const TColumn *column = m_columns->Items(index);
    if (!column || !column->Showing())
        return false;
    const QStringList other = column->Title()->Caption().split(QLatin1Char('|'));
    // The other title must have a part of its own below the group. For level 1 of "A|B|C", the
    // title "A|B" ends there and does not join, while "A|B|D" does.
    if (other.size() <= level + 1)
        return false;
    // All levels from the top are compared, so groups of the same name under different parents
    // stay apart. parts must have more than level entries.
    for (int i = 0; i <= level; ++i)
        if (other[i] != parts[i])
            return false;
    return true;
}

void TDBGridEh::DrawCell(QPainter &canvas, int ACol, int ARow, QRect ARect, int AState)
{
    // The indicator has no column and goes to the base class, as do titles of a single level.
    // drawMultiTitle uses its column unchecked and depends on this test.
    const TColumn *column = ACol >= IndicatorOffset() ? m_columns->Items(ACol - IndicatorOffset()) : nullptr;
    if (TitleOffset() && ARow == 0 && column && titleLevels() > 1)
        drawMultiTitle(canvas, ACol, ARect);
    else
        TQivDBGrid::DrawCell(canvas, ACol, ARow, ARect, AState);
}

void TDBGridEh::drawMultiTitle(QPainter &canvas, int ACol, const QRect &rect)
{
    const int index = ACol - IndicatorOffset();
    TColumn *column = m_columns->Items(index);
    const QStringList parts = column->Title()->Caption().split(QLatin1Char('|'));
    const QColor face = toQColor(column->Title()->Color());
    const QColor line = palette().color(QPalette::Dark);
    const int lw = qMax(0, GridLineWidth());
    const int band = titleBandHeight();
    const bool raised = raisedCell(ACol, 0) && !Flat();
    canvas.save();
    canvas.setFont(RealTitleFont());
    canvas.setPen(toQColor(qiv::controls::clWindowText));
    int top = rect.top();
    // One band is drawn for each part but the last, from the top down. Each column paints only its
    // own slice of a group; the slices of neighbouring cells together make up the whole band.
    for (int level = 0; level < parts.size() - 1; ++level) {
        // The group spans its neighbours with the same groups; its text is centred over all of them.
        int first = index;
        // Hidden columns are passed over and do not split a group; the first visible column
        // outside it ends the search.
        for (int i = index - 1; i >= 0; --i) {
            if (!m_columns->Items(i)->Showing())
                continue;
            if (!sharesTitleGroup(i, parts, level))
                break;
            first = i;
        }
        int last = index;
        for (int i = index + 1; i < m_columns->Count(); ++i) {
            if (!m_columns->Items(i)->Showing())
                continue;
            if (!sharesTitleGroup(i, parts, level))
                break;
            last = i;
        }
        const QRect firstCell = CellRect(first + IndicatorOffset(), 0);
        const QRect lastCell = CellRect(last + IndicatorOffset(), 0);
        // An empty cell rectangle, as for a group member that is not on view, gives no usable
        // edge, so this column's own edge stands in.
        const int left = firstCell.isEmpty() ? rect.left() : firstCell.left();
        const int right = lastCell.isEmpty() ? rect.right() : lastCell.right();
        // Inside a group the band covers the grid line before the column too.
        QRect bandRect(rect.left() - (first < index ? lw : 0), top, rect.width() + (first < index ? lw : 0), band);
        canvas.fillRect(bandRect, face);
        canvas.save();
        // The text is laid out over the whole group but clipped to this column's slice. With cells
        // at 20 to 69 and 71 to 120, both columns centre it in the same 101 pixels from 20, and
        // each paints its part.
        canvas.setClipRect(bandRect, Qt::IntersectClip);
        canvas.drawText(QRect(left, top, right - left + 1, band), Qt::AlignCenter | Qt::TextSingleLine, parts[level]);
        canvas.restore();
        canvas.fillRect(QRect(bandRect.left(), top + band - 1, bandRect.width(), 1), line);
        // Only the group's first column gets the light left edge, so no edge shows between the
        // members. It is one pixel short of the band to spare the dark line below.
        if (raised && first == index)
            canvas.fillRect(QRect(rect.left(), top, 1, band - 1), palette().color(QPalette::Light));
        top += band;
    }
    // The column's own title takes the height the bands leave: of 60 pixels with one band of 20 it
    // gets 40, and a title without a group gets all 60.
    const QRect leaf(rect.left(), top, rect.width(), rect.bottom() - top + 1);
    canvas.fillRect(leaf, face);
    if (raised)
        drawEdge(canvas, leaf, true);
    canvas.drawText(leaf.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, parts.last());
    canvas.restore();
    // The mark goes into the column's own part, not the group bands, and is drawn after the canvas
    // has its former font and pen back.
    drawSortMark(canvas, leaf.adjusted(1, 1, -1, -1), titleSortMark(column));
}
