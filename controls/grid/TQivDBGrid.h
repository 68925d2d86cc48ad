#pragma once

#include "controls/grid/TDBGrid.h"
#include "platform/widgets/vcl/TImageList.h"
#include "controls/grid/TQivColumn.h"
#include "platform/vcl/DefinedProperties.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>

#include <functional>
#include <memory>

Q_MOC_INCLUDE("controls/grid/TIncEdit.h")

class TColCellParamsEh;
class TColumnDefValuesEh;
class TIncEdit;
class TcellRcinfo;
class TVLInterpreter;

using TOnSortEvent = std::function<void(TField *Field, const QString &OldSQL, QString &ParseSQL, bool &AllowSort)>;
using TOnDrawTitleEvent = std::function<void(int ACol, QRect &ARect, QString &TitleText)>;
using TOnScrollEvent = std::function<void(QObject *Sender, int Code, short Pos)>;
using TOnShowEditorEvent = std::function<void(QObject *Sender, TField *Field, bool &AllowShowEditor)>;
using TOnPasteEvent = std::function<void(QObject *Sender, TField *Field, QString &FieldValue)>;
using TIncSearchEvent = std::function<void(QObject *Sender, TField *Field, const QString &Text, bool &MoveCaretBack)>;
using TGetCellParamsEvent =
    std::function<void(QObject *Sender, TField *Field, QFont &AFont, int &Background, bool Highlight)>;
using TOnGetIconIndexEvent = std::function<void(QObject *Sender, TColumn *Column, int &Index)>;
using TOnTransferRowEvent = std::function<void(int &CellsCount, bool &StopFlag)>;
using TMouseEvent =
    std::function<void(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;

// The system's database grid: title buttons that sort, multi-line titles with images, pictures and
// check boxes in cells, colours for the focused, highlighted and searched cells, a footer row of
// texts or expression formulas, incremental search, cell actions by field type, and tab-separated
// copy and paste of records. Footer formulas are compiled and run afresh at every paint of the
// footer, with the grid's dataset held still. The browse grid, derived from it, shows several
// footer rows.
class TQivDBGrid : public TDBGrid, public qiv::vcl::DefinedProperties
{
    Q_OBJECT
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(int FixedRows READ FixedRows WRITE SetFixedRows)
    Q_PROPERTY(bool AllowIncSearch READ AllowIncSearch WRITE SetAllowIncSearch)
    Q_PROPERTY(bool DefaultColumns READ DefaultColumns WRITE SetDefaultColumns)
    Q_PROPERTY(bool DoChangeFocus READ DoChangeFocus WRITE SetDoChangeFocus)
    Q_PROPERTY(bool DrawingEllipse READ DrawingEllipse WRITE SetDrawingEllipse)
    Q_PROPERTY(bool DrawReadOnly READ DrawReadOnly WRITE SetDrawReadOnly)
    Q_PROPERTY(DBGrids::TEnterKeyDown EnterKey READ EnterKey WRITE SetEnterKey)
    Q_PROPERTY(bool FillFields READ FillFields WRITE SetFillFields)
    Q_PROPERTY(int FooterColor READ FooterColor WRITE SetFooterColor)
    Q_PROPERTY(TFont *FooterFont READ vclFooterFont)
    Q_PROPERTY(QString FooterString READ FooterString WRITE SetFooterString)
    Q_PROPERTY(DBGrids::TFooterType FooterType READ FooterType WRITE SetFooterType)
    Q_PROPERTY(TImageList *ImageList READ ImageList WRITE SetImageList)
    Q_PROPERTY(bool InternalDrag READ InternalDrag WRITE SetInternalDrag)
    Q_PROPERTY(bool LongCaption READ LongCaption WRITE SetLongCaption)
    Q_PROPERTY(bool MultiCaption READ MultiCaption WRITE SetMultiCaption)
    Q_PROPERTY(QFont RealTitleFont READ RealTitleFont WRITE SetRealTitleFont)
    Q_PROPERTY(bool RunTimePropEditor READ RunTimePropEditor WRITE SetRunTimePropEditor)
    Q_PROPERTY(bool ShowCellHint READ ShowCellHint WRITE SetShowCellHint)
    Q_PROPERTY(QString SortFieldName READ SortFieldName WRITE SetSortFieldName)
    Q_PROPERTY(DBGrids::TTitleBtnStyle TitleBtn READ TitleBtn WRITE SetTitleBtn)
    Q_PROPERTY(int lineColor READ lineColor WRITE SetlineColor)
    Q_PROPERTY(int SelectedColor READ SelectedColor WRITE SetSelectedColor)
    Q_PROPERTY(int SelectedFontColor READ SelectedFontColor WRITE SetSelectedFontColor)
    Q_PROPERTY(int SeekColor READ SeekColor WRITE SetSeekColor)
    Q_PROPERTY(int SeekFontColor READ SeekFontColor WRITE SetSeekFontColor)
    Q_PROPERTY(int SelColumColor READ SelColumColor WRITE SetSelColumColor)
    Q_PROPERTY(int SelColumFontColor READ SelColumFontColor WRITE SetSelColumFontColor)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(TImageList *TitleImages READ TitleImages WRITE SetTitleImages)
    Q_PROPERTY(DBGrids::Tcellstyle Cellstyle READ Cellstyle WRITE SetCellstyle)
    Q_PROPERTY(int CellSpacing READ CellSpacing WRITE SetCellSpacing)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)
    Q_PROPERTY(bool ShowImages READ ShowImages WRITE SetShowImages)
    Q_PROPERTY(bool ShowMemoText READ ShowMemoText WRITE SetShowMemoText)
    Q_PROPERTY(bool OnlyTitleHint READ OnlyTitleHint WRITE SetOnlyTitleHint)
    Q_PROPERTY(QString CheckField READ CheckField WRITE SetCheckField)
    Q_PROPERTY(QStringList SQL READ SQL WRITE SetSQL)
    Q_PROPERTY(QString DrawStyle READ DrawStyle WRITE SetDrawStyle)
    Q_PROPERTY(bool FindMode READ FindMode)
    Q_PROPERTY(int TitleOffset READ TitleOffset)
    Q_PROPERTY(int ColAmount READ ColAmount WRITE SetColAmount)
    Q_PROPERTY(int RowAmount READ RowAmount WRITE SetRowAmount)
    Q_PROPERTY(int RecordCount READ RecordCount WRITE SetRecordCount)

public:
    Q_INVOKABLE explicit TQivDBGrid(QWidget *parent = nullptr);
    ~TQivDBGrid() override;

    // --- published properties
    void SetColCount(int value) { m_requestedColCount = value; }
    void SetFixedCols(int value) { Q_UNUSED(value); }
    void SetFixedRows(int value) { Q_UNUSED(value); }
    bool AllowIncSearch() const { return m_allowIncSearch; }
    void SetAllowIncSearch(bool value) { m_allowIncSearch = value; }
    bool DefaultColumns() const { return m_defaultColumns; }
    void SetDefaultColumns(bool value);
    bool DoChangeFocus() const { return m_doChangeFocus; }
    void SetDoChangeFocus(bool value) { m_doChangeFocus = value; }
    bool DrawingEllipse() const { return m_drawingEllipse; }
    void SetDrawingEllipse(bool value);
    bool DrawReadOnly() const { return m_drawReadOnly; }
    void SetDrawReadOnly(bool value);
    TEnterKeyDown EnterKey() const { return m_enterKey; }
    void SetEnterKey(TEnterKeyDown value) { m_enterKey = value; }
    bool FillFields() const { return m_fillFields; }
    void SetFillFields(bool value);
    int FooterColor() const { return m_footerColor; }
    void SetFooterColor(int value);
    QFont FooterFont() const { return m_footerFont; }
    void SetFooterFont(const QFont &value);
    TFont *vclFooterFont() const { return m_footerFontObject; }
    QString FooterString() const { return m_footerString; }
    void SetFooterString(const QString &value);
    TFooterType FooterType() const { return m_footerType; }
    void SetFooterType(TFooterType value);
    TImageList *ImageList() const { return m_imageList; }
    void SetImageList(TImageList *value);
    bool InternalDrag() const { return m_internalDrag; }
    void SetInternalDrag(bool value) { m_internalDrag = value; }
    bool LongCaption() const { return m_longCaption; }
    void SetLongCaption(bool value);
    bool MultiCaption() const { return m_multiCaption; }
    void SetMultiCaption(bool value);
    QFont RealTitleFont() const { return m_realTitleFont; }
    void SetRealTitleFont(const QFont &value);
    bool RunTimePropEditor() const { return m_runTimePropEditor; }
    void SetRunTimePropEditor(bool value) { m_runTimePropEditor = value; }
    bool ShowCellHint() const { return m_showCellHint; }
    void SetShowCellHint(bool value) { m_showCellHint = value; }
    QString SortFieldName() const { return m_sortFieldName; }
    void SetSortFieldName(const QString &Value);
    TTitleBtnStyle TitleBtn() const { return m_titleBtn; }
    void SetTitleBtn(TTitleBtnStyle value);
    int lineColor() const { return m_lineColor; }
    void SetlineColor(int value);
    int SelectedColor() const { return m_selectedColor; }
    void SetSelectedColor(int value);
    int SelectedFontColor() const { return m_selectedFontColor; }
    void SetSelectedFontColor(int value);
    int SeekColor() const { return m_seekColor; }
    void SetSeekColor(int value);
    int SeekFontColor() const { return m_seekFontColor; }
    void SetSeekFontColor(int value);
    int SelColumColor() const { return m_selColumColor; }
    void SetSelColumColor(int value);
    int SelColumFontColor() const { return m_selColumFontColor; }
    void SetSelColumFontColor(int value);
    bool Flat() const { return m_flat; }
    void SetFlat(bool value);
    TImageList *TitleImages() const { return m_titleImages; }
    void SetTitleImages(TImageList *value);
    Tcellstyle Cellstyle() const { return m_cellstyle; }
    void SetCellstyle(Tcellstyle value);
    // The grid line width, -1 to 32.
    int CellSpacing() const { return GridLineWidth(); }
    void SetCellSpacing(int value);
    void SetDefaultRowHeight(int value) override;
    bool ShowImages() const { return m_showImages; }
    void SetShowImages(bool value);
    // Rows whose CheckField value is one of the SQL lines are marked: bold, and red text, or with
    // DrawStyle "DrawColumn" a pale background instead.
    QString CheckField() const { return m_checkField; }
    void SetCheckField(const QString &value);
    QStringList SQL() const { return m_sql; }
    void SetSQL(const QStringList &value);
    QString DrawStyle() const { return m_drawStyle; }
    void SetDrawStyle(const QString &value);
    bool ShowMemoText() const { return m_showMemoText; }
    void SetShowMemoText(bool value);
    // Boolean fields are drawn as check boxes, else as their texts.
    bool drawBooleans() const { return m_drawBooleans; }
    void setDrawBooleans(bool value);
    bool OnlyTitleHint() const { return m_onlyTitleHint; }
    void SetOnlyTitleHint(bool value) { m_onlyTitleHint = value; }
    // A browse grid shows memo, picture and other binary contents only to look at, whatever the
    // cell allows: its edits belong to the form page's controls.
    bool viewsBlobsReadOnly() const { return m_viewsBlobsReadOnly; }
    void setViewsBlobsReadOnly(bool value) { m_viewsBlobsReadOnly = value; }
    void SetOptions(TDBGridOptions value) override;

    // --- members scripts reach
    TColumn *ColumnByField(const QString &FieldName) const;
    void CopyToClipboard(bool OnlyColumns, bool OnlySelected, const TOnTransferRowEvent &TrasnsferProcedure);
    void PasteFromClipboard();
    int GetPureColumn(int X, int Y) const;
    bool HasRecord() const;
    void PaintColumnTitle(int ACol, const QRect &ARect, bool Down);
    void SetAllColumnsWidth();
    void SetColumnFooter(TColumn *Column, const QVariant &Value);
    TcellRcinfo *GetCellInfo(int ACol, int ARow, bool Fix);
    QString GetCellText(TcellRcinfo *Cell) const;
    TQivDBGridColumns *DefColumns() const { return m_defColumns; }
    // The grid holds the collection given (not a copy); the next Loaded copies its columns into it.
    void SetDefColumns(TQivDBGridColumns *value) { m_defColumns = value; }
    bool FindMode() const;
    TIncEdit *IncEditor() const;
    // The search text is the script's to read and write; it is no part of a stored layout.
    QString IncSearchText() const;
    void SetIncSearchText(const QString &value);
    void writeDefinedProperties(TWriter &writer, const QString &prefix) const override;
    // Layouts stored by earlier versions carry the search text: it is passed over, or every opening
    // would start a search.
    bool readDefinedProperty(TReader &reader, QStringView name) override;
    QVariant TitlesState(int Index) const;
    void SetTitlesState(int Index, bool Value);
    int ColAmount() const { return m_colAmount; }
    void SetColAmount(int value) { m_colAmount = value; }
    int RowAmount() const { return m_rowAmount; }
    void SetRowAmount(int value) { m_rowAmount = value; }
    int RecordCount() const { return m_recordCountValue; }
    void SetRecordCount(int value) { m_recordCountValue = value; }

    // The grid's own handling of a single press and its release (title buttons, sorting), as a
    // script calls it.
    void scriptMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
    {
        MouseDown(Button, Shift, X, Y, false);
    }
    void scriptMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) { MouseUp(Button, Shift, X, Y); }

    // --- footer, sorting, searching, fitting
    void DrawFooter(TColumn *Column);
    void UpdateFooterHeight(TColumn *Column);
    // The height of one footer row.
    int footerHeight() const { return m_footerHeight; }
    // The footer rows shown: none, the static text's one, or one per footer row of the columns
    // (this grid has one; the browse grid sets how many).
    int footerRows() const;
    // The whole footer, below the cells.
    QRect footerRect() const;
    // The text of the column's footer in that row, running its formula (errors reach the caller).
    QString footerText(const TQivColumn *column, int row = 0);
    // The footer as it is shown: a sum or an average in the number format of its column's field;
    // a sum, average, count or field value without an alignment of its own aligned as its column.
    QString footerShownText(const TQivColumn *column, int row = 0);
    TAlignment footerAlignment(const TQivColumn *column, int row = 0) const;
    bool SortByField(TField *Field, bool Apply);
    bool ascending() const { return m_ascending; }
    bool StartIncSearch();
    void ShowIncEditor();
    bool IncSearch(const QString &Text);
    bool IsValidIncChar(QChar Char) const;
    // Called by the search editor when it is left (reason: TIncEdit::Reason).
    void incEditorLeft(int reason);
    // The search editor's keys go to the grid's key handling first; true when it handled them.
    bool incEditorKeyDown(const QKeyEvent &event) { return keyDownFrom(event); }
    bool BestFitColumn(QPoint Point, bool UpdateTitles);
    void FitColumns(int First);
    void UpdateTitleHeight();
    virtual int GetIconIndex(TColumn *Column);
    virtual void DrawCheckBox(QPainter &canvas, const QRect &Rect, int State, int Alignment);
    // The content of a data cell as the grid shows it (a picture, a memo's text, a check box for a
    // Boolean, else the text clipped with the column's alignment), with the painter's brush as
    // background and its font and pen for the text. The row is the data link's active record.
    void DefaultDrawColumnCell(QPainter &canvas, const QRect &Rect, int DataCol, TColumn *Column, int State) override;
    // A footer cell as the grid shows it (the column's footer text of footer row Row, wrapped, cut
    // with an ellipsis or aligned as the column says), with the painter's brush, font and pen.
    void DefaultDrawFooterCell(QPainter &canvas, const QRect &Rect, int DataCol, int Row, TColumn *Column, int State);
    QRect GetClientRect() const override;
    // Whether the grid was placed on a form that is being designed (nothing runs then).
    bool designing() const { return m_designing; }
    void setDesigning(bool value) { m_designing = value; }
    // Ends loading: the column copy, the title states and the footer height (the platform's Loaded).
    void Loaded();
    // The size of one check box image (the style's indicator).
    static QSize CheckBoxSize();
    // The defaults the browse grid gives its columns (none for this grid: its columns draw as
    // they always did).
    virtual TColumnDefValuesEh *columnDefValues() const { return nullptr; }
    // Makes the column current and opens its drop-down list.
    void dropDownColumn(TQivColumn *column);
    // The text a data cell of the column shows for a row of the data link, after the cell events.
    QString cellText(TQivColumn *column, int dataRow);
    // Whether the column's editor has an edit button (an ellipsis, or a list to choose from).
    static bool cellHasEditButton(const TQivColumn *column);
    // The rectangle of the edit button an always-shown button column draws in its cell.
    QRect cellButtonRect(const QRect &cell) const;

    TOnSortEvent OnSort;
    TOnDrawTitleEvent OnDrawTitle;
    // Runs for every footer cell the grid paints, after its default look (unless DefaultDrawing
    // is off), while the grid's canvas draws on the cell: its font and brush start as the cell's.
    std::function<void(QObject *Sender, int DataCol, int Row, TColumn *Column, const QRect &Rect, int State)>
        OnDrawFooterCell;
    TGetCellParamsEvent OnGetCellParams;
    TOnGetIconIndexEvent OnGetIconIndex;
    TNotifyEvent OnHideIncEditor;
    // The user's moves of the horizontal scroll bar (a TScrollCode and a place), before the grid scrolls.
    TOnScrollEvent OnHScroll;
    TIncSearchEvent OnIncSearch;
    TOnPasteEvent OnPaste;
    TOnShowEditorEvent OnShowEditor;
    TMouseEvent OnTitleMouseDown;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

protected:
    void Paint(QPainter &canvas) override;
    void DrawCell(QPainter &canvas, int ACol, int ARow, QRect ARect, int AState) override;
    void LinkActive(bool Value) override;
    void DataChanged() override;
    void Scroll(int Distance) override;
    void RecordChanged(TField *Field) override;
    void TopLeftChanged() override;
    void RowHeightsChanged() override;
    void SetColumnAttributes() override;
    void ColEnter() override;
    void ColExit() override;
    void CellClick(TColumn *Column) override;
    bool CanEditShow() const override;
    int titleRowHeight() const override;
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double) override;
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void KeyDown(int &Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar &Key) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    // The sort mark a column's title shows: 1 ascending, -1 descending, 0 none.
    virtual int titleSortMark(const TColumn *column) const;
    // Whether a cell is drawn raised (the fixed cells); ARow RowCount() is the footer.
    virtual bool raisedCell(int ACol, int ARow) const;
    // Whether the current cell is drawn in SelectedColor while the grid has the focus, and whether
    // the rest of the current row is drawn in a paler shade of it.
    virtual bool highlightsFocusedCell() const;
    virtual bool highlightsCurrentRow() const;
    // Whether typed keys start the incremental search also where the cell could be edited (a
    // read-only grid always searches).
    virtual bool prefersIncSearch() const { return false; }
    // Draws a title's sort mark (as titleSortMark gives it) at the right of the title's face.
    void drawSortMark(QPainter &canvas, const QRect &face, int sortMark) const;
    // The cell events of the browse grid: the column's, then the grid's own.
    virtual void cellParamsEh(TQivColumn *column, TColCellParamsEh &params);
    // A title about to be drawn: its font, background and sort mark (0 none, 1 down, 2 up).
    virtual void titleParams(TColumn *column, QFont &font, int &background, int &sortMarker, bool down);
    // Whether the title of the data column acts as a button when pressed.
    virtual bool titleButtonEnabled(int dataCol);
    // Draws one of the column's pictures centred in the rectangle; false without one.
    bool drawColumnImage(QPainter &canvas, TQivColumn *column, int index, const QRect &rect);
    // The footer rows of a column footer (at least one).
    void setFooterRows(int rows);

private:
    class PaintScope;

    void drawDBCell(QPainter &canvas, int ACol, int ARow, QRect ARect, int AState);
    void drawColumnCell(QPainter &canvas, const QRect &Rect, int DataCol, TColumn *Column, int State, QColor brush);
    void paintColumnTitle(QPainter &canvas, int ACol, QRect ARect, bool Down);
    void drawIndicatorTitle(QPainter &canvas, const QRect &rect);
    bool drawCellImage(QPainter &canvas, TColumn *Column, const QRect &Rect);
    void drawTextClipped(QPainter &canvas, const QRect &Rect, int LeftMargin, TAlignment Alignment,
                         const QString &Text, int TopMargin);
    void drawEllipsis(QPainter &canvas, const QRect &Rect, const QString &Text, const QColor &background);
    void drawTitleFiller(QPainter &canvas);
    void drawFooter(QPainter &canvas, TQivColumn *only);
    void drawFooterRow(QPainter &canvas, int row, const QRect &band, TQivColumn *only);
    void drawPicture(QPainter &canvas, const QRect &rect, TField *field);
    void resizeTitlesState();
    QFont titleFontOf(TColumn *column) const;
    bool incEditorVisible() const;
    void toggleBoolean(TField *field);
    void openDateEditor(TField *field);
    // Runs f with the dataset held still: no notification reaches the grid and the cursor is where
    // it was afterwards.
    template <class F>
    void holdingCursor(F &&f);
    bool columnSizing() const { return gridState() == GridState::ColSizing; }

    QList<bool> m_titlesState;
    QPointer<TImageList> m_imageList;
    QPointer<TImageList> m_titleImages;
    QPointer<TIncEdit> m_incEditor;
    QPointer<TQivDBGridColumns> m_defColumns;
    TcellRcinfo *m_cellInfo = nullptr;
    TBookmark m_incBookmark;
    QFont m_footerFont;
    TFont *m_footerFontObject = nullptr;
    QFont m_realTitleFont;
    QString m_footerString;
    QString m_sortFieldName;
    TFooterType m_footerType = foColumn;
    TTitleBtnStyle m_titleBtn = tbSorted;
    TEnterKeyDown m_enterKey = ekNone;
    Tcellstyle m_cellstyle = Tcellstyle::csNone;
    int m_requestedColCount = 5;
    int m_footerColor;
    int m_lineColor = 0xC08000;
    int m_selectedColor = 0xFF8080;
    int m_selectedFontColor = 0xFFFFFF;
    int m_seekColor = 15717172;
    int m_seekFontColor = 255;
    int m_selColumColor = 16756059;
    int m_selColumFontColor = 0xFFFFFF;
    int m_footerHeight = 0;
    int m_footerRows = 1;
    int m_pressedTitle = -1;
    int m_pressedDataColumn = -1;
    int m_fitCounter = 0;
    int m_colAmount = 0;
    int m_rowAmount = 0;
    int m_recordCountValue = 0;
    int m_forcedDownTitle = -1;
    bool m_allowIncSearch = false;
    bool m_defaultColumns = false;
    bool m_doChangeFocus = true;
    bool m_drawingEllipse = true;
    bool m_drawReadOnly = false;
    bool m_fillFields = false;
    bool m_internalDrag = false;
    bool m_longCaption = true;
    bool m_multiCaption = true;
    bool m_runTimePropEditor = true;
    bool m_showCellHint = true;
    bool m_flat = false;
    bool m_showImages = true;
    bool m_showMemoText = true;
    QString m_checkField;
    QStringList m_sql;
    QString m_drawStyle;
    bool m_onlyTitleHint = false;
    bool m_viewsBlobsReadOnly = false;
    bool m_drawBooleans = true;
    bool m_leftOnTitle = false;
    bool m_indicatorPressed = false;
    bool m_ascending = true;
    bool m_multiLineTitle = false;
    bool m_editingSwitchedOff = false;
    bool m_designing = false;
    bool m_holding = false;
    bool m_painting = false;
    bool m_drawingCurrentRow = false;
    std::unique_ptr<TVLInterpreter> m_interpreter;
};
