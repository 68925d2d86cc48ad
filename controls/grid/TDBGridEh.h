#pragma once

#include "controls/grid/DBGridEhOptions.h"
#include "controls/grid/TColumnDefValuesEh.h"
#include "controls/grid/TQivDBGrid.h"

#include <QtCore/QPointer>

#include <functional>

class QScrollBar;
class THeadTreeNode;
namespace qiv::vcl {
class CustomIniFileObject;
}
class TDBGridEh;
class TDBGridEhSumList;

// One of the browse grid's scroll bars as scripts set it: shown when the rows or columns need it or
// never, and whether the grid follows the thumb while it is dragged.
class TDBGridEhScrollBar : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Tracking READ Tracking WRITE SetTracking)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    enum TScrollBarKind { sbHorizontal, sbVertical };

    TDBGridEhScrollBar(TDBGridEh *grid, TScrollBarKind kind);

    TScrollBarKind Kind() const { return m_kind; }
    bool Tracking() const;
    void SetTracking(bool value);
    bool Visible() const;
    void SetVisible(bool value);
    // Whether the bar shows now: allowed, and there is something to scroll.
    bool IsScrollBarVisible() const;
    void Assign(const TDBGridEhScrollBar *source);

private:
    QScrollBar *bar() const;

    QPointer<TDBGridEh> m_grid;
    TScrollBarKind m_kind;
};

// The chosen rows of a browse grid as bookmark texts (the dataset's Bookmark form), in the order
// chosen. Clear, Delete and SelectAll act on the grid's chosen rows and the records behind them.
class TBookmarkListEh : public QObject
{
    Q_OBJECT

public:
    explicit TBookmarkListEh(TDBGrid *grid);

    int Count() const;
    TBookmarkStr Items(int index) const;
    // Chooses the item's row in place of the one at index (which goes last, behind the others).
    void SetItems(const TBookmarkStr &item, int index);
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool value);
    // Whether the item is chosen, and where it is (or would be appended).
    bool Find(const TBookmarkStr &item, int &index) const;
    int IndexOf(const TBookmarkStr &item) const;
    // Drops the rows whose records are gone; true when any was dropped.
    bool Refresh();
    void Clear();
    // Deletes the chosen rows' records from the dataset.
    void Delete();
    // Chooses every record of the dataset.
    void SelectAll();

private:
    TDBGrid *grid() const;

    QPointer<TDBGrid> m_grid;
};

// The browse grid of the node forms: the system's own grid with the settings its scripts and
// layouts name. Title height and lines, row height and lines, fitting the columns to the width and
// the footer rows change the grid's layout; the scroll bars, chosen rows and sum list are objects
// the grid owns.
class TDBGridEh : public TQivDBGrid
{
    Q_OBJECT
    Q_PROPERTY(bool ColumnDefValuesAssign READ ColumnDefValuesAssign WRITE SetColumnDefValuesAssign)
    Q_PROPERTY(DBGridEhOptions::TDBGridEhOptions OptionsEh READ optionsEhSet WRITE setOptionsEhSet)
    Q_PROPERTY(TColumnDefValuesEh *ColumnDefValues READ ColumnDefValues)
    Q_PROPERTY(int FooterRowCount READ FooterRowCount WRITE SetFooterRowCount)

public:
    Q_INVOKABLE explicit TDBGridEh(QWidget *parent = nullptr);

    bool ColumnDefValuesAssign() const { return m_columnDefValues; }
    void SetColumnDefValuesAssign(bool value) { m_columnDefValues = value; }

    TDBGridEhScrollBar *HorzScrollBar() const { return m_horzScrollBar; }
    TDBGridEhScrollBar *VertScrollBar() const { return m_vertScrollBar; }
    TBookmarkListEh *bookmarkList() const { return m_selectedRows; }
    TDBGridEhSumList *SumList() const { return m_sumList; }

    // Column widths follow the grid's width (not below MinAutoFitWidth in all).
    bool AutoFitColWidths() const { return m_autoFit; }
    void SetAutoFitColWidths(bool value);
    int MinAutoFitWidth() const { return m_minAutoFitWidth; }
    void SetMinAutoFitWidth(int value);
    // The data rows' height: RowHeight pixels, or RowLines lines of the grid's font when that is
    // more; 0 and 0 for the font's own height.
    int RowHeight() const { return m_rowHeight; }
    void SetRowHeight(int value);
    int RowLines() const { return m_rowLines; }
    void SetRowLines(int value);
    // The title row's height likewise, plus VTitleMargin.
    int TitleHeight() const { return m_titleHeight; }
    void SetTitleHeight(int value);
    int TitleLines() const { return m_titleLines; }
    void SetTitleLines(int value);
    int VTitleMargin() const { return m_vTitleMargin; }
    void SetVTitleMargin(int value);
    // The footer rows under the cells, each column's n-th footer in the n-th row; the footer
    // shows while there is at least one (FooterType foNone is none). At most maxFooterRows.
    int FooterRowCount() const;
    void SetFooterRowCount(int value);
    static constexpr int maxFooterRows = 32;
    // Boolean fields are drawn as check boxes (else as their texts).
    bool DefDrawBool() const { return drawBooleans(); }
    void SetDefDrawBool(bool value) { setDrawBooleans(value); }

    // The rectangle of the data cells (below the titles, right of the indicator, above the footer).
    QRect DataRect() const;
    // Data rows that fit the grid.
    int DataRowCount() const { return VisibleRowCount(); }
    // The text the column's footer of that row shows (empty outside the footer rows).
    QString GetFooterValue(int Row, TColumn *Column);
    void InvalidateFooter();
    // The current record, kept across changes of the dataset by SaveBookmark and RestoreBookmark.
    void SaveBookmark();
    void RestoreBookmark();

    TNotifyEvent OnSumListRecalcAll;
    TNotifyEvent OnColWidthsChanged;

    // --- record operations, edit actions, frozen columns and options (sets as bits of the enums)
    enum TDBGridEhAllowedOperation { alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh };
    enum TDBGridEhEditAction { geaCutEh, geaCopyEh, geaPasteEh, geaDeleteEh, geaSelectAllEh };
    enum TDBGridEhOption {
        dghFixed3D, dghFrozen3D, dghFooter3D, dghData3D, dghResizeWholeRightPart, dghHighlightFocus,
        dghClearSelection, dghFitRowHeightToText, dghAutoSortMarking, dghMultiSortMarking, dghEnterAsTab,
        dghTraceColSizing, dghIncSearch, dghPreferIncSearch, dghRowHighlight, dghDblClickOptimizeColWidth
    };
    enum TSortMarkerEh { smNoneEh, smDownEh, smUpEh };

    // Which of inserting, changing, deleting and appending records the user may do in the grid.
    int AllowedOperations() const { return m_allowedOperations; }
    void SetAllowedOperations(int value);
    // Which clipboard keys the grid serves: Ctrl+X, Ctrl+C, Ctrl+V, Del and Ctrl+A.
    int EditActions() const { return m_editActions; }
    void SetEditActions(int value) { m_editActions = value; }
    // Whether each action can be done now.
    bool CheckCopyAction() const;
    bool CheckCutAction() const;
    bool CheckDeleteAction() const;
    bool CheckPasteAction() const;
    bool CheckSelectAllAction() const;
    int FrozenCols() const { return frozenCols(); }
    void SetFrozenCols(int value) { setFrozenCols(value); }
    int OptionsEh() const { return m_optionsEh; }
    void SetOptionsEh(int value);
    DBGridEhOptions::TDBGridEhOptions optionsEhSet() const { return DBGridEhOptions::TDBGridEhOptions(m_optionsEh); }
    void setOptionsEhSet(DBGridEhOptions::TDBGridEhOptions value) { SetOptionsEh(int(value)); }
    bool hasOptionEh(TDBGridEhOption option) const { return m_optionsEh & (1 << option); }

    // --- sort marking: the columns whose titles show a sort mark, in the order they were marked
    TSortMarkerEh sortMarker(const TColumn *column) const;
    // Marks a column's title (the list of marked columns follows at SetSortMarkedColumns).
    void setSortMarker(TColumn *column, TSortMarkerEh marker);
    int columnSortMarker(const TColumn *column) const override { return sortMarker(column); }
    void setColumnSortMarker(TColumn *column, int marker) override;
    QList<TColumn *> sortMarkedColumns() const;
    // Takes the marked columns from the columns' marks again and tells OnSortMarkingChanged.
    void SetSortMarkedColumns();

    // --- layouts: the columns' places, widths, visibility and sort marks, and the grid's heights
    void SaveColumnsLayout(qiv::vcl::CustomIniFileObject *ACustIni, const QString &Section);
    void SaveColumnsLayoutIni(const QString &IniFileName, const QString &Section, bool DeleteSection);
    void SaveGridLayout(qiv::vcl::CustomIniFileObject *ACustIni, const QString &Section);
    void SaveGridLayoutIni(const QString &IniFileName, const QString &Section, bool DeleteSection);

    // The header's titles as a tree, made again when the titles or widths changed since.
    THeadTreeNode *HeadTree();

    TNotifyEvent OnSortMarkingChanged;
    // A click on a title that is a button (the grid's titles are buttons unless TitleBtn is tbNone).
    std::function<void(QObject *Sender, int ACol, TColumn *Column)> OnTitleBtnClick;
    // The user dragged a column by its title from one grid column to another.
    std::function<void(QObject *Sender, int FromIndex, int ToIndex)> OnColumnMoved;
    // --- column-level settings: the columns' defaults, cell and title events, check boxes,
    // edit buttons, the columns' own menus and tool tips.
    TColumnDefValuesEh *ColumnDefValues() const { return m_columnDefaults; }
    TColumnDefValuesEh *columnDefValues() const override { return m_columnDefaults; }
    int titleColorDefault() const override;
    // The tool tip a point of the client area gets from a column that asks for them: the whole
    // text of a clipped cell or title (empty: none).
    QString columnToolTipAt(const QPoint &pos);

    // The cell's font and its colour, and background, as the grid's cell event gets them.
    std::function<void(QObject *Sender, TColumn *Column, QFont &AFont, int &FontColor, int &Background, int State)>
        OnGetCellParamsEh;
    std::function<void(QObject *Sender, TColumn *Column, QFont &AFont, int &Background, int &SortMarker, bool IsDown)>
        OnGetBtnParams;
    std::function<void(QObject *Sender, int ACol, TColumn *Column, bool &Enabled)> OnCheckButton;

protected:
    int titleRowHeight() const override;
    void resizeEvent(QResizeEvent *event) override;
    void ColWidthsChanged() override;
    bool operationAllowed(RecordOperation operation) const override;
    int titleSortMark(const TColumn *column) const override;
    bool raisedCell(int ACol, int ARow) const override;
    bool highlightsFocusedCell() const override { return hasOptionEh(dghHighlightFocus); }
    bool highlightsCurrentRow() const override { return hasOptionEh(dghRowHighlight); }
    bool prefersIncSearch() const override { return hasOptionEh(dghPreferIncSearch); }
    void KeyDown(int &Key, Qt::KeyboardModifiers Shift) override;
    void TitleClick(TColumn *Column) override;
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void DrawCell(QPainter &canvas, int ACol, int ARow, QRect ARect, int AState) override;
    void cellParamsEh(TQivColumn *column, TColCellParamsEh &params) override;
    void titleParams(TColumn *column, QFont &font, int &background, int &sortMarker, bool down) override;
    bool titleButtonEnabled(int dataCol) override;
    void CellClick(TColumn *Column) override;
    void DblClick() override;
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    // The column's cell events run in edit mode too: a cell they make read only gets no editor.
    bool CanEditShow() const override;

private:
    void applyRowHeight();
    void fitWidths();
    bool clipboardKey(int Key, Qt::KeyboardModifiers Shift);
    // Where a press on a title may start moving its column; false: the press is swallowed (a
    // double click on a column border without width optimising).
    bool columnMovePress(Qt::MouseButton Button, int X, int Y, bool Double);
    // With UseMultiTitle, titles "A|B" share the band of their group A above their own and the
    // others take the header's whole height: the header's levels, the height of a group band, and
    // the drawing of one column's title.
    int titleLevels() const;
    int titleBandHeight() const;
    void drawMultiTitle(QPainter &canvas, int ACol, const QRect &rect);
    // Whether data column index shows a title that begins with parts up to level.
    bool sharesTitleGroup(int index, const QStringList &parts, int level) const;
    bool recordsDeletable() const;
    // The chosen rows, or the current record when none is chosen.
    QList<TBookmark> actionRows() const;
    void copyRows(const QList<TBookmark> &rows);
    bool deleteRows(const QList<TBookmark> &rows);
    void writeColumns(qiv::vcl::CustomIniFileObject *ini, const QString &section);
    void writeGrid(qiv::vcl::CustomIniFileObject *ini, const QString &section);
    // Writes the section of the ini file by write, emptied first when clear is set.
    void writeIniFile(const QString &fileName, const QString &section, bool clear,
                      void (TDBGridEh::*write)(qiv::vcl::CustomIniFileObject *, const QString &));

    struct SortMark {
        QPointer<TColumn> column;
        TSortMarkerEh marker;
    };
    QList<SortMark> m_sortMarks;
    QList<QPointer<TColumn>> m_sortMarked;
    QPointer<THeadTreeNode> m_headTree;
    QString m_headTreeTitles;
    QPoint m_movePress;
    int m_moveFrom = -1;
    Qt::KeyboardModifiers m_clickModifiers;
    bool m_moving = false;
    int m_allowedOperations = 0xF;
    int m_editActions = 0;
    int m_optionsEh = (1 << dghFixed3D) | (1 << dghHighlightFocus) | (1 << dghDblClickOptimizeColWidth);
    // Whether the user may change the column's cell in the current record.
    bool cellEditable(TColumn *column) const;
    // The column under a point of the client area's data cells (nullptr: none).
    TQivColumn *dataColumnAt(int X, int Y) const;

    TDBGridEhScrollBar *m_horzScrollBar;
    TDBGridEhScrollBar *m_vertScrollBar;
    TBookmarkListEh *m_selectedRows;
    TDBGridEhSumList *m_sumList;
    TBookmark m_savedBookmark;
    int m_minAutoFitWidth = 0;
    int m_rowHeight = 0;
    int m_rowLines = 0;
    int m_titleHeight = 0;
    int m_titleLines = 0;
    int m_vTitleMargin = 0;
    bool m_autoFit = false;
    bool m_fitting = false;
    bool m_columnDefValues = true;
    TColumnDefValuesEh *m_columnDefaults;
};
