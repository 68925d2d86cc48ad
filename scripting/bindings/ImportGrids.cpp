/*
 * Makes the platform's grid widgets usable from Pascal scripts. One constant table holds the
 * declarations as Pascal text for the compile side, another ties upper-cased member names to
 * native code for the run side, and the Comp and Exec entry points hand them to declareArea and
 * bindArea. Between a script call and a grid sit small adapters that take the receiver with self,
 * read arguments from slots numbered from 1 and put the answer in the result slot or in var
 * arguments. A member needs an entry in both tables unless it is a published setting.
 */
#include "scripting/bindings/ImportGrids.h"

#include "scripting/bindings/GridBinding.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/OwnerDrawHandlers.h"

#include "platform/widgets/std/TCustomGrid.h"

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// A property's type text names the value type first and the index types after it: STRING INTEGER
// INTEGER is a text reached by two integers. The trailing 1 stands on VISIBLECOLCOUNT and
// GRIDHEIGHT, the two properties bound with QIV_READ and so without a setter.
const ClassDecls kDeclarations[] = {
    {"TDrawGrid",
     {{"BORDERSTYLE", "TBORDERSTYLE"}, {"COLCOUNT", "LONGINT"}, {"DEFAULTCOLWIDTH", "INTEGER"},
      {"DEFAULTDRAWING", "BOOLEAN"}, {"DEFAULTROWHEIGHT", "INTEGER"}, {"FIXEDCOLOR", "TCOLOR"}, {"FIXEDCOLS", "INTEGER"},
      {"FIXEDROWS", "INTEGER"}, {"ROWCOUNT", "LONGINT"}, {"SCROLLBARS", "TSCROLLSTYLE"},
      {"VISIBLECOLCOUNT", "LONGINT", 1}, {"ONCOLUMNMOVED", "TMOVEDEVENT"}, {"ONDRAWCELL", "TDRAWCELLEVENT"},
      {"ONGETEDITMASK", "TGETEDITEVENT"}, {"ONGETEDITTEXT", "TGETEDITEVENT"}, {"ONROWMOVED", "TMOVEDEVENT"},
      {"ONSELECTCELL", "TSELECTCELLEVENT"}, {"ONSETEDITTEXT", "TSETEDITEVENT"}, {"ONTOPLEFTCHANGED", "TNOTIFYEVENT"},
      {"COL", "LONGINT"}, {"ROW", "LONGINT"}, {"LEFTCOL", "LONGINT"}, {"TOPROW", "LONGINT"}, {"EDITORMODE", "BOOLEAN"},
      {"GRIDHEIGHT", "INTEGER", 1}, {"ROWHEIGHTS", "INTEGER LONGINT"}, {"TABSTOPS", "BOOLEAN LONGINT"}},
     {"function CellRect(ACol, ARow: Longint): TRect", "procedure MouseToCell(X, Y: Integer; var ACol, ARow: Longint)"}},
    {"TStringGrid",
     {{"CELLS", "STRING INTEGER INTEGER"}, {"COLS", "TSTRINGS INTEGER"}, {"ROWS", "TSTRINGS INTEGER"},
      {"OBJECTS", "TOBJECT INTEGER INTEGER"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TCustomGrid", {}, {"constructor Create(AOwner: TComponent)", "function MouseCoord(X, Y: Integer): TGridCoord"}},
};

// Column and row are indexes and are just cast to int; the mouse functions below send their
// coordinates through toPixels first.
void cellRect(NativeCall &c) { putRect(c.result(), self<TCustomGrid>(c)->CellRect(int(c.arg(1).i), int(c.arg(2).i))); }
void mouseCoord(NativeCall &c) { putCoord(c.result(), self<TCustomGrid>(c)->MouseCoord(toPixels(c.arg(1).i), toPixels(c.arg(2).i))); }
void mouseToCell(NativeCall &c)
{
    // MouseCoord gives the column as x and the row as y. A point over column 2, row 5 sets ACol to
    // 2 and ARow to 5.
    const QPoint cell = self<TCustomGrid>(c)->MouseCoord(toPixels(c.arg(1).i), toPixels(c.arg(2).i));
    c.varArg(3).i = cell.x();
    c.varArg(4).i = cell.y();
}

// Cells take the column first and the row second; the value comes before them in a write.
void readCell(NativeCall &c) { putString(c.result(), self<TStringGrid>(c)->Cells(int(c.arg(1).i), int(c.arg(2).i))); }
// For Cells[2, 5] := 'a' slot 1 holds 'a', slot 2 the column and slot 3 the row, so the indexes
// sit one slot later than in readCell.
void writeCell(NativeCall &c) { self<TStringGrid>(c)->SetCells(int(c.arg(2).i), int(c.arg(3).i), toQString(c.arg(1))); }
void readObject(NativeCall &c) { putObject(c.result(), self<TStringGrid>(c)->Objects(int(c.arg(1).i), int(c.arg(2).i))); }
void writeObject(NativeCall &c) { self<TStringGrid>(c)->SetObjects(int(c.arg(2).i), int(c.arg(3).i), toQObject(c.arg(1))); }

// A whole column or row as a string list over the grid's cells.
template <QStringList (TStringGrid::*Get)(int) const, void (TStringGrid::*Set)(int, const QStringList &)>
void readLine(NativeCall &c)
{
    TStringGrid *grid = self<TStringGrid>(c);
    const int index = int(c.arg(1).i);
    // The closures below can outlive the grid. A QPointer turns null when its object is destroyed,
    // so a late read gives an empty list and a late write does nothing.
    QPointer<TStringGrid> guard(grid);
    // One list per line: the key tells columns and rows and their index apart.
    static char keys[2][4096];
    // Just the address matters; the bytes are not read or written here. Cols[3] uses &keys[0][3]
    // and Rows[3] uses &keys[1][3], and qBound keeps the address inside the array.
    const void *key = &keys[Set == &TStringGrid::SetRows ? 1 : 0][qBound(0, index, 4095)];
    // The closures hold the index and not the lines, so a read through them asks the grid again
    // for its current cells.
    putObject(c.result(), TStringsProxy::of(
                              grid, key, [guard, index] { return guard ? (guard->*Get)(index) : QStringList(); },
                              [guard, index](const QStringList &lines) {
                                  if (guard)
                                      (guard->*Set)(index, lines);
                              }));
}
template <void (TStringGrid::*Set)(int, const QStringList &)>
void writeLine(NativeCall &c)
{
    // The assigned list is argument 1 and the line's index argument 2. A nil list is written as an
    // empty list of lines.
    auto *from = take<TStrings *>(c, c.arg(1));
    (self<TStringGrid>(c)->*Set)(int(c.arg(2).i), from ? from->toStringList() : QStringList());
}

using SelectCellHandler = EventHandler<QObject *, int, int, bool &>;
using GetEditHandler = EventHandler<QObject *, int, int, QString &>;
using SetEditHandler = EventHandler<QObject *, int, int, const QString &>;
using MovedHandler = EventHandler<QObject *, int, int>;

// Every helper forwards to the grid's own property; the published settings need none.
const ClassBindings kBindings[] = {
    {"TDrawGrid",
     &TDrawGrid::staticMetaObject,
     {QIV_PROP("COL", &TCustomGrid::Col, &TCustomGrid::SetCol), QIV_PROP("ROW", &TCustomGrid::Row, &TCustomGrid::SetRow),
      QIV_PROP("LEFTCOL", &TCustomGrid::LeftCol, &TCustomGrid::SetLeftCol),
      QIV_PROP("TOPROW", &TCustomGrid::TopRow, &TCustomGrid::SetTopRow),
      QIV_PROP("EDITORMODE", &TCustomGrid::EditorMode, &TCustomGrid::SetEditorMode),
      QIV_READ("GRIDHEIGHT", &TCustomGrid::GridHeight), QIV_READ("VISIBLECOLCOUNT", &TCustomGrid::VisibleColCount),
      {BindKind::Property, "ROWHEIGHTS", {call<&TCustomGrid::RowHeights>, nullptr},
       {callIndexFirst<&TCustomGrid::SetRowHeights>, nullptr}},
      {BindKind::Property, "TABSTOPS", {call<&TCustomGrid::TabStops>, nullptr},
       {callIndexFirst<&TCustomGrid::SetTabStops>, nullptr}},
      QIV_TYPED_EVENT("ONSELECTCELL", SelectCellHandler, &TCustomGrid::OnSelectCell),
      QIV_TYPED_EVENT("ONGETEDITTEXT", GetEditHandler, &TCustomGrid::OnGetEditText),
      QIV_TYPED_EVENT("ONSETEDITTEXT", SetEditHandler, &TCustomGrid::OnSetEditText),
      QIV_EVENT_OF("ONTOPLEFTCHANGED", &TCustomGrid::OnTopLeftChanged),
      QIV_TYPED_EVENT("ONDRAWCELL", DrawCellHandler, &TCustomGrid::OnDrawCell),
      QIV_TYPED_EVENT("ONGETEDITMASK", GetEditHandler, &TCustomGrid::OnGetEditMask),
      QIV_TYPED_EVENT("ONCOLUMNMOVED", MovedHandler, &TCustomGrid::OnColumnMoved),
      QIV_TYPED_EVENT("ONROWMOVED", MovedHandler, &TCustomGrid::OnRowMoved),
      QIV_BIND(Method, "CELLRECT", cellRect), QIV_BIND(Method, "MOUSETOCELL", mouseToCell)}},
    {"TStringGrid",
     &TStringGrid::staticMetaObject,
     {QIV_HELPERS("CELLS", readCell, writeCell),
      QIV_HELPERS("COLS", (readLine<&TStringGrid::Cols, &TStringGrid::SetCols>), writeLine<&TStringGrid::SetCols>),
      QIV_HELPERS("ROWS", (readLine<&TStringGrid::Rows, &TStringGrid::SetRows>), writeLine<&TStringGrid::SetRows>),
      QIV_HELPERS("OBJECTS", readObject, writeObject), QIV_BIND(Constructor, "CREATE", component::create)}},
    {"TCustomGrid",
     &TCustomGrid::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::create), QIV_BIND(Method, "MOUSECOORD", mouseCoord)}},
};

} // namespace

std::span<const ClassDecls> gridsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> gridsBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportGrids(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::gridsDeclarations()); }

void ExecImportGrids(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::gridsBindings()); }
