#pragma once

#include "platform/widgets/db/GridTypes.h"
#include "controls/grid/TColumn.h"
#include "platform/widgets/vcl/TFont.h"
#include "platform/widgets/vcl/VclGeometry.h"
#include "platform/data/DbTypes.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QFont>
#include <QtWidgets/QAbstractScrollArea>

#include <functional>
#include <memory>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

class QLineEdit;
class QComboBox;
class QMenu;
class QPainter;
class TDataLink;
class TDataSet;
class TDataSource;
class TField;

namespace qiv::controls {
class GridDataLink;
class GridInplaceEditor;
}

// The state a cell is drawn in (the platform grid's TGridDrawState as bits).
enum TGridDrawStateBit : int { gdSelected = 1, gdFocused = 2, gdFixed = 4 };

// A database grid: one row per record of a window of the dataset around its current record (the
// data link buffers as many records as rows fit), one column per TColumn, an optional title row
// and indicator column, and an in-place editor over the current cell. The vertical scroll bar
// follows the current record's number; the rows themselves never hold more than one screen.
// Grid coordinates count the indicator column and the title row: data column c is grid column
// c + IndicatorOffset(), the record at window index r is grid row r + TitleOffset().
class TDBGrid : public QAbstractScrollArea, public qiv::controls::VclGeometry<TDBGrid>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(TDBGridOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int FixedColor READ FixedColor WRITE SetFixedColor)
    // Fonts as layouts and the inspector know them ("TitleFont.Name"); the grid draws with the
    // QFont values that follow them.
    Q_PROPERTY(TFont *Font READ vclFont)
    Q_PROPERTY(TFont *TitleFont READ vclTitleFont)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool DefaultDrawing READ DefaultDrawing WRITE SetDefaultDrawing)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(TDBGridColumns *Columns READ Columns)

public:
    enum { bsNone = 0, bsSingle = 1 };

    Q_INVOKABLE explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override;

    // --- data
    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *value);
    TDataLink *DataLink() const;
    TDataSet *dataSet() const;
    TDBGridColumns *Columns() const { return m_columns; }
    TField *SelectedField() const;
    // Data column of the current cell.
    int SelectedIndex() const;
    void SetSelectedIndex(int value);
    TColumn *selectedColumn() const { return m_columns->Items(SelectedIndex()); }
    // Bookmarks of the rows chosen with dgMultiSelect, in the order chosen.
    const QList<TBookmark> &SelectedRows() const { return m_selectedRows; }
    bool rowSelected(const TBookmark &bookmark) const;
    // Whether the record at a 0-based position is among the chosen rows.
    bool positionSelected(int position) const { return m_selectedPositions.contains(position); }
    // Chooses or releases the current record.
    void selectRow(const TBookmark &bookmark, bool select);
    void clearSelectedRows();

    // --- properties
    TDBGridOptions Options() const { return m_options; }
    virtual void SetOptions(TDBGridOptions value);
    int Color() const { return m_color; }
    void SetColor(int value);
    int FixedColor() const { return m_fixedColor; }
    void SetFixedColor(int value);
    // The colour of titles without one of their own.
    virtual int titleColorDefault() const { return FixedColor(); }
    // The sort marker a column's title shows (0 none, 1 down, 2 up); grids without markers show none.
    virtual int columnSortMarker(const TColumn *) const { return 0; }
    virtual void setColumnSortMarker(TColumn *, int) {}
    void SetFont(const QFont &value);
    QFont TitleFont() const { return m_titleFont; }
    void SetTitleFont(const QFont &value);
    TFont *vclFont() const { return m_fontObject; }
    TFont *vclTitleFont() const { return m_titleFontObject; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool value) { m_defaultDrawing = value; }
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool value);
    int BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int value);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    virtual void SetDefaultRowHeight(int value);
    // Lets the user drag row heights at the indicator column.
    bool rowSizing() const { return m_rowSizing; }
    void setRowSizing(bool value) { m_rowSizing = value; }
    // Data columns left of the scrolling ones that stay in place while the grid scrolls sideways
    // (at least one column still scrolls).
    int frozenCols() const { return m_frozenCols; }
    void setFrozenCols(int value);
    // The first grid column that scrolls: after the indicator and the frozen columns.
    int firstScrollingCol() const;
    // The leftmost scrolling column from which every column to the end shows: the columns scroll
    // no further than that, and not at all when they all fit.
    int lastLeftCol() const;

    // --- the grid's geometry
    int ColCount() const { return int(m_colWidths.size()); }
    int RowCount() const { return int(m_rowHeights.size()); }
    // Rows until the grid lays itself out again (a resize, a scroll of the dataset).
    void SetRowCount(int value);
    int FixedCols() const { return IndicatorOffset(); }
    int FixedRows() const { return TitleOffset(); }
    int IndicatorOffset() const { return m_options.contains(dgIndicator) ? 1 : 0; }
    int TitleOffset() const { return m_options.contains(dgTitles) ? 1 : 0; }
    int LeftCol() const { return m_leftCol; }
    void SetLeftCol(int value);
    int TopRow() const { return FixedRows(); }
    // Scrolling columns that fit, the last possibly cut (at least one when any exists).
    int VisibleColCount() const;
    int VisibleRowCount() const;
    // The height of the titles and the rows laid out, each with its line below, as far as the
    // cells' area reaches: what lies below it is the grid's empty background.
    int GridHeight() const;
    int Col() const { return m_col; }
    void SetCol(int value);
    int Row() const;
    int ColWidths(int index) const;
    void SetColWidths(int index, int value);
    int RowHeights(int index) const;
    void SetRowHeights(int index, int value);
    int GridLineWidth() const { return m_gridLineWidth; }
    void SetGridLineWidth(int value);
    // The cell's rectangle in the client area; empty when it is not visible.
    QRect CellRect(int ACol, int ARow) const;
    // Grid column and row under a point of the client area (-1 where there is none).
    QPoint MouseCoord(int X, int Y) const;
    void MouseToCell(int X, int Y, int &ACol, int &ARow) const;
    virtual bool SelectCell(int ACol, int ARow);
    void BeginLayout();
    void EndLayout();
    void LayoutChanged();
    // The area the cells are laid out in (the viewport, less what a subclass keeps for itself).
    virtual QRect GetClientRect() const;
    int ClientWidth() const;
    int ClientHeight() const;
    // Repaints the whole grid now (scripts and tests); update() for a later repaint.
    void Invalidate();

    // --- editing
    bool EditorMode() const;
    void SetEditorMode(bool value);
    QWidget *InplaceEditor() const;
    // Writes the editor's text into the field when it was changed.
    void commitEditor();

    // The menu a right click shows (not owned).
    QMenu *PopupMenu() const;
    void SetPopupMenu(QMenu *value);
    // Shows the popup menu at a point of the client area now; false without one.
    bool popupMenuAt(const QPoint &pos);

    // Called by the column collection when a column or the collection changed.
    void columnsChanged(TColumn *column);

    std::function<void(TColumn *Column)> OnCellClick;
    std::function<void(TColumn *Column)> OnTitleClick;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    // The grid got the focus.
    TNotifyEvent OnEnter;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEditButtonClick;
    std::function<void(QObject *Sender, QPainter &Canvas, const QRect &Rect, int DataCol, TColumn *Column, int State)>
        OnDrawColumnCell;
    std::function<void(QObject *Sender, QPainter &Canvas, const QRect &Rect, TField *Field, int State)> OnDrawDataCell;

    // The grid's own look of a data cell's content, drawn with the painter's brush (filling the
    // rectangle, unless it has none), font and pen: the text clipped to the rectangle, with
    // margins and the column's alignment. The row is the data link's active record.
    virtual void DefaultDrawColumnCell(QPainter &canvas, const QRect &Rect, int DataCol, TColumn *Column, int State);
    std::function<void(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)> OnKeyDown;

protected:
    enum class GridState { Normal, ColSizing, RowSizing };

    // --- painting: the painter draws on the viewport in client coordinates
    virtual void Paint(QPainter &canvas);
    virtual void DrawCell(QPainter &canvas, int ACol, int ARow, QRect ARect, int AState);
    virtual bool HighlightCell(int DataCol, int DataRow, const QString &Value, int AState) const;
    // The start of a default cell: its background in the painter's brush (when it has one) and
    // the field the column shows (null when none).
    static TField *fillDefaultCell(QPainter &canvas, const QRect &Rect, const TColumn *Column);
    // Whether the cell at grid coordinates is the current one.
    bool isCurrentCell(int ACol, int ARow) const;
    // Whether the grid has the keyboard focus (its editor included).
    bool gridFocused() const;

    // --- data link
    virtual void LinkActive(bool Value);
    virtual void DataChanged();
    virtual void Scroll(int Distance);
    virtual void RecordChanged(TField *Field);
    virtual void EditingChanged();
    virtual void UpdateData();

    // --- layout
    virtual void TopLeftChanged();
    virtual void RowHeightsChanged();
    virtual void ColWidthsChanged();
    virtual void SetColumnAttributes();
    virtual void ColEnter();
    virtual void ColExit();
    virtual void CellClick(TColumn *Column);
    virtual void TitleClick(TColumn *Column);
    virtual void DblClick();
    virtual void EditButtonClick();
    virtual bool CanEditShow() const;
    // The title row's height for the current TitleFont.
    virtual int titleRowHeight() const;
    GridState gridState() const { return m_gridState; }
    // The record operations the user may start from the grid; a subclass refuses some.
    enum class RecordOperation { Insert, Update, Delete, Append };
    virtual bool operationAllowed(RecordOperation operation) const;
    // Whether the user may change the current record's values now: an update of a stored record,
    // or the filling of a new one (an insert or an append).
    bool valuesEditable() const;
    // The grid column whose right border lies under X (within a few pixels), or -1.
    int columnBorderAt(int X, int Y) const;
    int sizingColumn() const { return m_sizingIndex; }

    // --- mouse and keys, with the platform's semantics: Key 0 after KeyDown means handled
    virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double);
    virtual void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void KeyDown(int &Key, Qt::KeyboardModifiers Shift);
    virtual void KeyPress(QChar &Key);
    void baseMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double);
    void baseMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void baseKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    // KeyDown for a key pressed in an editor of the grid's own, as the grid's key handling runs it
    // (a failure reported); true when the grid handled the key or its handling failed.
    bool keyDownFrom(const QKeyEvent &event);
    // Shows or hides the in-place editor after a change of cell or state.
    void updateEditor();
    void hideEditor();
    void showEditor();
    // Opens the editor's drop-down list (pick list or lookup values).
    void dropDownEditor();
    // Begins a drag of the current record(s); the target learns the dataset from the mime data.
    void beginRecordDrag();
    // The next move of the pressed left button beyond the drag distance begins a record drag.
    void armRecordDrag() { m_dragArmed = true; }

    // Qt events, turned into the methods above.
    void paintEvent(QPaintEvent *event) override;
    // A font set on the widget itself (or passed down by its parent) is the one Font shows.
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;

    // The text of the key being handled by KeyDown (empty for keys without one).
    QString currentKeyText() const { return m_keyText; }
    bool destroying() const { return m_destroying; }
    bool loading() const { return m_loading; }
    void setLoading(bool value) { m_loading = value; }
    // Draws one of the indicator's images (0 current, 1 editing, 2 inserting, 3 selected, 4 current
    // and selected) centred at the right of rect.
    static void drawIndicator(QPainter &canvas, const QRect &rect, int image, const QColor &color);
    // Draws a 3-D edge inside rect: raised (light top-left) or sunken.
    static void drawEdge(QPainter &canvas, const QRect &rect, bool raised, bool outer = false);
    TDBGridColumns *m_columns = nullptr;

private:
    friend class qiv::controls::GridDataLink;
    friend class qiv::controls::GridInplaceEditor;

    void updateScrollBars();
    void updateVerticalRange();
    void verticalAction(int action);
    void horizontalMoved(int value);
    void moveToRow(int gridRow);
    void moveColumnBy(int delta);
    void startEditingWith(const QString &text);

    std::unique_ptr<qiv::controls::GridDataLink> m_link;
    QPointer<QWidget> m_editor;
    QPointer<QMenu> m_popupMenu;
    bool m_menuShownAtPress = false;
    QList<int> m_colWidths;
    QList<int> m_rowHeights;
    QList<TBookmark> m_selectedRows;
    QList<int> m_selectedPositions; // where each chosen row was when it was chosen, for painting
    TDBGridOptions m_options;
    QFont m_titleFont;
    TFont *m_fontObject = nullptr;
    TFont *m_titleFontObject = nullptr;
    int m_color;
    int m_fixedColor;
    int m_borderStyle = bsSingle;
    int m_defaultRowHeight = 0;
    int m_fontRowHeight = 0; // a row that holds one line of the font
    int m_gridLineWidth = 1;
    int m_frozenCols = 0;
    int m_leftCol = 0;
    int m_col = 0;
    int m_layoutLock = 0;
    int m_sizingIndex = -1;
    int m_sizingPos = 0;
    int m_sizingOrigin = 0;
    int m_recordCount = -1;
    GridState m_gridState = GridState::Normal;
    QPoint m_pressPoint;
    QString m_keyText;
    bool m_readOnly = false;
    bool m_defaultDrawing = true;
    bool m_ctl3D = true;
    bool m_rowSizing = false;
    bool m_editorWanted = false;
    bool m_destroying = false;
    bool m_loading = false;
    bool m_inLayout = false;
    bool m_countPending = false;
    bool m_dragArmed = false;
};
