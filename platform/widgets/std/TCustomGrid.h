#pragma once

#include "platform/text/HeldShare.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtWidgets/QTableWidget>

#include <functional>

// The form library's grid of cells: ColCount x RowCount cells, the first FixedCols columns and
// FixedRows rows drawn in FixedColor and never selected or edited, a current cell (Col, Row) that
// OnSelectCell may refuse, and the first scrolling column and row shown (LeftCol, TopRow).
// Coordinates are those of the whole grid, fixed cells included. Fixed cells scroll with the
// others (they are not frozen at the edges). OnDrawCell paints each cell on the grid's canvas,
// over the standard cell while DefaultDrawing is on. With goColMoving (goRowMoving) in Options the
// user drags a column (row) by its fixed cell to another place; OnColumnMoved (OnRowMoved) follows.
// Its cells count against what scripts may hold together (HeldBytes).
class TCustomGrid : public QTableWidget
{
    Q_OBJECT
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
    Q_PROPERTY(bool DefaultDrawing READ DefaultDrawing WRITE SetDefaultDrawing)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)
    Q_PROPERTY(int FixedColor READ FixedColor WRITE SetFixedColor)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(int FixedRows READ FixedRows WRITE SetFixedRows)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)

public:
    enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
    Q_ENUM(TScrollStyle)
    // TGridOptions, as bits 1 << option.
    enum TGridOption { goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
                       goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
                       goAlwaysShowEditor, goThumbTracking };
    // TGridDrawState bits handed to OnDrawCell.
    enum { gdSelected = 1 << 0, gdFocused = 1 << 1, gdFixed = 1 << 2 };

    Q_INVOKABLE explicit TCustomGrid(QWidget *parent = nullptr);

    int BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int value);
    int ColCount() const { return columnCount(); }
    void SetColCount(int value);
    int RowCount() const { return rowCount(); }
    void SetRowCount(int value);
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int value);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool value) { m_defaultDrawing = value; }
    int FixedColor() const { return m_fixedColor; }
    void SetFixedColor(int value);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int value);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int value);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle value);
    // Scrolling columns wholly visible.
    int VisibleColCount() const;
    int Options() const { return m_options; }
    void SetOptions(int value) { m_options = value; }
    // 0 draws no lines between the cells.
    int GridLineWidth() const { return m_gridLineWidth; }
    void SetGridLineWidth(int value);
    // Column (row) FromIndex goes to ToIndex, the ones between shifting over, as a user's drag does.
    void MoveColumn(int FromIndex, int ToIndex);
    void MoveRow(int FromIndex, int ToIndex);

    int Col() const { return currentColumn(); }
    void SetCol(int value);
    int Row() const { return currentRow(); }
    void SetRow(int value);
    int LeftCol() const;
    void SetLeftCol(int value);
    int TopRow() const;
    void SetTopRow(int value);
    bool EditorMode() const { return state() == QAbstractItemView::EditingState; }
    void SetEditorMode(bool value);
    // The height of the rows and their lines, up to the last row.
    int GridHeight() const;
    int RowHeights(int index) const { return rowHeight(index); }
    void SetRowHeights(int index, int value) { setRowHeight(index, value); }
    int ColWidths(int index) const { return columnWidth(index); }
    void SetColWidths(int index, int value) { setColumnWidth(index, value); }
    bool TabStops(int index) const { return !m_noTabStop.contains(index); }
    void SetTabStops(int index, bool value);

    // The cell's rectangle in the client area (empty when it is not visible), and the cell under a
    // point of it (-1, -1 where there is none).
    QRect CellRect(int ACol, int ARow) const;
    QPoint MouseCoord(int X, int Y) const;

    std::function<void(QObject *Sender, int ACol, int ARow, bool &CanSelect)> OnSelectCell;
    std::function<void(QObject *Sender)> OnTopLeftChanged;
    std::function<void(QObject *Sender, int ACol, int ARow, QString &Value)> OnGetEditText;
    std::function<void(QObject *Sender, int ACol, int ARow, const QString &Value)> OnSetEditText;
    std::function<void(QObject *Sender, int ACol, int ARow, const QRect &Rect, int State)> OnDrawCell;
    // The edit mask the cell's editor takes (the mask edit's notation); empty for none.
    std::function<void(QObject *Sender, int ACol, int ARow, QString &Value)> OnGetEditMask;
    std::function<void(QObject *Sender, int FromIndex, int ToIndex)> OnColumnMoved;
    std::function<void(QObject *Sender, int FromIndex, int ToIndex)> OnRowMoved;

protected:
    // The text a cell shows and the one an edit writes.
    QString cellText(int ACol, int ARow) const;
    void setCellText(int ACol, int ARow, const QString &value);
    bool isFixed(int ACol, int ARow) const { return ACol < m_fixedCols || ARow < m_fixedRows; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // What a grid keeps per cell besides its item follows a moved line.
    virtual void lineMoved(bool /*column*/, int /*from*/, int /*to*/) {}

private:
    class CellDelegate;
    void moveLine(bool column, int from, int to);
    void styleCells();
    void styleCell(int ACol, int ARow);
    void currentMoved(int row, int col, int oldRow, int oldCol);
    void scrolled();

    qiv::text::HeldShare m_heldCells{"表格"};
    int m_borderStyle = 1;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    int m_fixedColor;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    TScrollStyle m_scrollBars = ssBoth;
    bool m_defaultDrawing = true;
    bool m_refusing = false;
    bool m_writing = false;
    int m_lastLeft = -1;
    int m_lastTop = -1;
    int m_options = (1 << goFixedVertLine) | (1 << goFixedHorzLine) | (1 << goVertLine) | (1 << goHorzLine)
                    | (1 << goRangeSelect);
    int m_gridLineWidth = 1;
    // The line a drag on a fixed cell holds: a column or a row, and its index.
    bool m_movingColumn = false;
    int m_movingFrom = -1;
    QList<int> m_noTabStop;
};

// A grid whose cells the program draws; the same grid here.
class TDrawGrid : public TCustomGrid
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDrawGrid(QWidget *parent = nullptr) : TCustomGrid(parent) {}
};

// A grid of texts: Cells[ACol, ARow], a whole column (Cols) or row (Rows) as a list, and one object
// reference per cell (Objects; not owned).
class TStringGrid : public TDrawGrid
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TStringGrid(QWidget *parent = nullptr) : TDrawGrid(parent) {}

    QString Cells(int ACol, int ARow) const { return cellText(ACol, ARow); }
    void SetCells(int ACol, int ARow, const QString &Value) { setCellText(ACol, ARow, Value); }
    QStringList Cols(int Index) const;
    void SetCols(int Index, const QStringList &Value);
    QStringList Rows(int Index) const;
    void SetRows(int Index, const QStringList &Value);
    QObject *Objects(int ACol, int ARow) const;
    void SetObjects(int ACol, int ARow, QObject *Value);

protected:
    void lineMoved(bool column, int from, int to) override;

private:
    QHash<QPair<int, int>, QPointer<QObject>> m_objects;
};
