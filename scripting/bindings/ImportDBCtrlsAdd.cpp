/*
 * Makes a group of grid, cell-info and button classes usable from Pascal scripts by pairing a
 * table of declarations with a table of native bindings. The compile-side entry hands the first
 * table to declareArea and the run-side entry hands the second to bindArea, so a member has to be
 * spelled alike in both. A bound call arrives as a NativeCall: the small functions here take the
 * object through self, read arguments from arg(1) upward, write var parameters through varArg and
 * leave the answer in result(). Events travel the other way, through handler structs that pack
 * native arguments into a QVariantList, run the script procedure and read changed values back by
 * position.
 */
#include "scripting/bindings/ImportDBCtrlsAdd.h"

#include "scripting/bindings/ControlEvents.h"
#include "scripting/bindings/ImportControls.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "scripting/bindings/ControlLook.h"
#include "scripting/bindings/GridBinding.h"
#include "scripting/bindings/ImportGraphics.h"
#include "scripting/bindings/TList.h"

#include "platform/widgets/db/TDBCtrlGrid.h"
#include "platform/widgets/db/TDBNavToolBtn.h"
#include "controls/grid/TIncEdit.h"
#include "controls/grid/TQivColumn.h"
#include "controls/grid/TQivDBGrid.h"
#include "controls/grid/TQivDateTimeEdit.h"
#include "controls/grid/TcellRcinfo.h"
#include "platform/widgets/std/TmxXPButton.h"
#include "platform/data/TField.h"
#include "platform/text/Exception.h"
#include "platform/vcl/ComponentReader.h"
#include "platform/vcl/ComponentWriter.h"
#include "platform/vcl/EListError.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QScopeGuard>

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// Each row holds a class name, its properties and its method headers in Pascal. A trailing 1 on a
// property goes with a binding that has no setter, as with PANELCOUNT or INDICATOROFFSET, so a
// change to one needs the same change in kBindings. A type text with two words belongs to an
// indexed property, value type first and index type second: "TCOLUMN INTEGER" for ITEMS is a
// TColumn reached by an Integer. Rows with two empty lists declare the bare type.
const ClassDecls kDeclarations[] = {
    {"TDBCtrlGrid",
     {{"CANVAS", "TCANVAS", 1}, {"EDITMODE", "BOOLEAN"}, {"PANELCOUNT", "INTEGER", 1}, {"PANELINDEX", "INTEGER"}, {"ORIENTATION", "TDBCTRLGRIDORIENTATION"}, {"PANELBORDER", "TDBCTRLGRIDBORDER"}, {"PANELHEIGHT", "INTEGER"}, {"PANELWIDTH", "INTEGER"}, {"ROWCOUNT", "INTEGER"}, {"SELECTEDCOLOR", "TCOLOR"}, {"SHOWFOCUS", "BOOLEAN"}, {"ONPAINTPANEL", "TPAINTPANELEVENT"}, {"ALIGN", "TALIGN"}, {"ANCHORS", "TANCHORS"}, {"COLOR", "TCOLOR"}, {"DRAGCURSOR", "TCURSOR"}, {"DRAGMODE", "TDRAGMODE"}, {"ENABLED", "BOOLEAN"}, {"FONT", "TFONT"}, {"PARENTCOLOR", "BOOLEAN"}, {"PARENTFONT", "BOOLEAN"}, {"PARENTSHOWHINT", "BOOLEAN"}, {"POPUPMENU", "TPOPUPMENU"}, {"TABORDER", "Integer"}, {"TABSTOP", "BOOLEAN"}, {"SHOWHINT", "BOOLEAN"}, {"VISIBLE", "BOOLEAN"}, {"ONCLICK", "TNOTIFYEVENT"}, {"ONDBLCLICK", "TNOTIFYEVENT"}, {"ONDRAGDROP", "TDRAGDROPEVENT"}, {"ONDRAGOVER", "TDRAGOVEREVENT"}, {"ONENDDRAG", "TENDDRAGEVENT"}, {"ONENTER", "TNOTIFYEVENT"}, {"ONEXIT", "TNOTIFYEVENT"}, {"ONKEYDOWN", "TKEYEVENT"}, {"ONKEYPRESS", "TKEYPRESSEVENT"}, {"ONKEYUP", "TKEYEVENT"}, {"ONMOUSEDOWN", "TMOUSEEVENT"}, {"ONMOUSEMOVE", "TMOUSEMOVEEVENT"}, {"ONMOUSEUP", "TMOUSEEVENT"}, {"ONSTARTDRAG", "TSTARTDRAGEVENT"}},
     {"constructor CREATE(AOwner: TComponent)", "procedure DOKEY(Key: TDBCtrlGridKey)", "function EXECUTEACTION(Action: TBasicAction): Boolean", "procedure GETTABORDERLIST(List: TList)", "procedure KEYDOWN(var Key: Word; Shift: TShiftState)", "procedure SETBOUNDS(ALeft, ATop, AWidth, AHeight: Integer)", "function UPDATEACTION(Action: TBasicAction): Boolean"}},
    {"TQivColumn",
     {{"FOOTERCOLOR", "TCOLOR"}, {"FOOTERFORMULA", "TSTRINGS"}, {"FOOTERSTRING", "STRING"}, {"FOOTERTYPE", "TCOLUMNFOOTERTYPE"}, {"FOOTERVALUE", "TSTRINGS"}, {"FOOTERFONT", "TFONT"}, {"HINT", "STRING"}, {"IMAGEINDEX", "INTEGER"}, {"KEYLIST", "TSTRINGS"}},
     {"constructor CREATE(Collection: TCollection)", "procedure ASSIGN(Source : TPersistent)"}},
    {"TDBGridColumns",
     {{"STATE", "TDBGRIDCOLUMNSSTATE"}, {"GRID", "TCUSTOMDBGRID", 1}, {"ITEMS", "TCOLUMN INTEGER"}},
     {"function  ADD: TColumn", "procedure LOADFROMFILE(const Filename: string)", "procedure LOADFROMSTREAM(S: TStream)", "procedure RESTOREDEFAULTS", "procedure REBUILDCOLUMNS", "procedure SAVETOFILE(const Filename: string)", "procedure SAVETOSTREAM(S: TStream)"}},
    {"TQivDBGridColumns", {}, {}},
    {"THackGrid", {}, {}},
    {"THackDBGrid", {}, {}},
    {"THackCollection", {}, {}},
    {"TQivDBGrid",
     {{"DEFCOLUMNS", "TQIVDBGRIDCOLUMNS"}, {"FINDMODE", "BOOLEAN", 1}, {"INCEDITOR", "TINCEDIT", 1}, {"INCSEARCHTEXT", "STRING"}, {"TITLEOFFSET", "BYTE", 1}, {"TITLESSTATE", "VARIANT INTEGER"}, {"COLAMOUNT", "INTEGER"}, {"ROWAMOUNT", "INTEGER"}, {"RECORDCOUNT", "INTEGER"}, {"GRIDLINEWIDTH", "INTEGER"}, {"INDICATOROFFSET", "BYTE", 1}, {"ROWCOUNT", "LONGINT"}, {"ROWHEIGHTS", "INTEGER LONGINT"}, {"COLWIDTHS", "INTEGER LONGINT"}, {"ALLOWINCSEARCH", "BOOLEAN"}, {"DEFAULTCOLUMNS", "BOOLEAN"}, {"DOCHANGEFOCUS", "BOOLEAN"}, {"DRAWINGELLIPSE", "BOOLEAN"}, {"DRAWREADONLY", "BOOLEAN"}, {"ENTERKEY", "TENTERKEYDOWN"}, {"FILLFIELDS", "BOOLEAN"}, {"FOOTERCOLOR", "TCOLOR"}, {"FOOTERFONT", "TFONT"}, {"FOOTERSTRING", "TCAPTION"}, {"FOOTERTYPE", "TFOOTERTYPE"}, {"IMAGELIST", "TIMAGELIST"}, {"INTERNALDRAG", "BOOLEAN"}, {"LONGCAPTION", "BOOLEAN"}, {"MULTICAPTION", "BOOLEAN"}, {"REALTITLEFONT", "TFONT"}, {"RUNTIMEPROPEDITOR", "BOOLEAN"}, {"SHOWCELLHINT", "BOOLEAN"}, {"SORTFIELDNAME", "STRING"}, {"TITLEBTN", "TTITLEBTNSTYLE"}, {"ONDRAWTITLE", "TONDRAWTITLEEVENT"}, {"ONGETCELLPARAMS", "TGETCELLPARAMSEVENT"}, {"ONGETICONINDEX", "TONGETICONINDEXEVENT"}, {"ONHIDEINCEDITOR", "TNOTIFYEVENT"}, {"ONHSCROLL", "TONSCROLLEVENT"}, {"ONINCSEARCH", "TINCSEARCHEVENT"}, {"ONPASTE", "TONPASTEEVENT"}, {"ONSHOWEDITOR", "TONSHOWEDITOREVENT"}, {"ONTITLEMOUSEDOWN", "TMOUSEEVENT"}, {"LINECOLOR", "TCOLOR"}, {"SELECTEDCOLOR", "TCOLOR"}, {"SELECTEDFONTCOLOR", "TCOLOR"}, {"SEEKCOLOR", "TCOLOR"}, {"SEEKFONTCOLOR", "TCOLOR"}, {"SELCOLUMCOLOR", "TCOLOR"}, {"SELCOLUMFONTCOLOR", "TCOLOR"}, {"FLAT", "BOOLEAN"}, {"TITLEIMAGES", "TCUSTOMIMAGELIST"}, {"CELLSPACING", "INTEGER"}, {"DEFAULTROWHEIGHT", "INTEGER"}, {"SHOWIMAGES", "BOOLEAN"}, {"SHOWMEMOTEXT", "BOOLEAN"}, {"ONLYTITLEHINT", "BOOLEAN"}, {"COLCOUNT", "LONGINT"}, {"FIXEDCOLS", "INTEGER"}, {"FIXEDROWS", "INTEGER"}},
     {"Constructor CREATE( AOWNER : TCOMPONENT)", "Procedure BEGINLAYOUT", "Function CELLRECT( ACOL, AROW : LONGINT) : TRECT", "Function COLUMNBYFIELD( FIELDNAME : STRING) : TCOLUMN", "Procedure COPYTOCLIPBOARD( ONLYCOLUMNS, ONLYSELECTED : BOOLEAN; TRASNSFERPROCEDURE : TONTRANSFERROWEVENT)", "Procedure ENDLAYOUT", "Function GETPURECOLUMN( X, Y : INTEGER) : INTEGER", "Function HASRECORD : BOOLEAN", "Function MOUSECOORD( X, Y : INTEGER) : TGRIDCOORD", "Procedure MOUSEDOWN( BUTTON : TMOUSEBUTTON; SHIFT : TSHIFTSTATE; X, Y : INTEGER)", "Procedure MOUSETOCELL( X, Y : INTEGER; var ACOL, AROW : LONGINT)", "Procedure MOUSEUP( BUTTON : TMOUSEBUTTON; SHIFT : TSHIFTSTATE; X, Y : INTEGER)", "Procedure PAINTCOLUMNTITLE( ACOL : INTEGER; ARECT : TRECT; DOWN : BOOLEAN)", "Procedure PASTEFROMCLIPBOARD", "Function SELECTCELL( ACOL, AROW : LONGINT) : BOOLEAN", "Procedure SETALLCOLUMNSWIDTH", "Procedure SETCOLUMNFOOTER( COLUMN : TCOLUMN; VALUE : VARIANT)", "Function GETCELLTEXT( CELL : TCELLRCINFO) : STRING", "Function GETCELLINFO( ACOL, AROW : INTEGER; FIX : BOOLEAN) : TCELLRCINFO"}},
    {"TIncEdit", {}, {}},
    {"TQivDateTimeEdit", {}, {}},
    {"TcellRcinfo",
     {{"TEXT", "STRING"}, {"STARTCOL", "INTEGER", 1}, {"STARTROW", "INTEGER", 1}, {"ENDCOL", "INTEGER", 1}, {"ENDROW", "INTEGER", 1}, {"FONT", "TFONT", 1}, {"BGCOLOR", "TCOLOR"}},
     {"constructor CREATE(Grid:TQivDBGrid)", "Procedure ASSIGN(Source: TPersistent)"}},
    {"TmxXPButton",
     {{"CAPTION", "STRING"}, {"COLOR", "TCOLOR"}, {"FOCUSEDCOLOR", "TCOLOR"}, {"PRESSEDCOLOR", "TCOLOR"}, {"BORDERCOLOR", "TCOLOR"}, {"SHADOWCOLOR", "TCOLOR"}, {"USESHADOW", "BOOLEAN"}, {"TRANSPARENT", "BOOLEAN"}, {"NORMAL", "TCUSTOMIMAGELIST"}, {"DISABLED", "TCUSTOMIMAGELIST"}, {"HOT", "TCUSTOMIMAGELIST"}, {"IMAGEINDEX", "INTEGER"}, {"DISTANCE", "INTEGER"}, {"ONCLICK", "TNOTIFYEVENT"}, {"ENABLED", "BOOLEAN"}, {"FONT", "TFONT"}, {"ACTION", "TBASICACTION"}, {"SHOWHINT", "BOOLEAN"}, {"PARENTFONT", "BOOLEAN"}},
     {"Constructor CREATE( AOWNER : TCOMPONENT)"}},
    {"TDBNavToolBtn",
     {{"DATASOURCE", "TDATASOURCE"}, {"CONFIRMDELETE", "BOOLEAN"}, {"BEFOREACTION", "TDBNAVCLICKBTN"}, {"AFTERACTION", "TDBNAVCLICKSM"}, {"BTNFUNCTION", "TNAVIGATEBTN"}, {"CAPTION", "STRING"}},
     {"constructor CREATE(AOwner: TComponent)", "procedure CLICK"}},
};

// --- TQivColumn, TDBGridColumns
void columnCreate(NativeCall &c)
{
    // The collection may be nil in the script, and the column is created either way.
    auto *collection = take<TDBGridColumns *>(c, c.arg(1));
    auto *column = new TQivColumn(collection);
    // With a collection given, adopt puts the new column into it; without one the column stands
    // alone.
    if (collection)
        collection->adopt(column);
    // The last argument is true only when no collection adopted the column. It has to stay the
    // exact opposite of the adopt condition, otherwise a column would end up with two owners or
    // with none.
    putObject(c.result(), column, collection == nullptr);
}
// The script may pass what it declares as a TPersistent, but the argument is taken as a TColumn
// before Assign sees it.
void columnAssign(NativeCall &c) { self<TColumn>(c)->Assign(take<TColumn *>(c, c.arg(1))); }
void columnsGrid(NativeCall &c) { putObject(c.result(), self<TDBGridColumns>(c)->Grid()); }
// Reads Items[index]. For a property read the index is the first argument, unlike the write in
// columnsSetItem.
void columnsItem(NativeCall &c)
{
    auto *columns = self<TDBGridColumns>(c);
    const int index = int(c.arg(1).i);
    // The check comes before Items is called, so a bad index becomes a script-visible error. With
    // three columns, 0 to 2 pass, while -1 and 3 raise EListError with the index in its text.
    if (index < 0 || index >= columns->Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    putObject(c.result(), columns->Items(index));
}
// Writes Items[index] by copying the given column's contents into the column already at that
// place. The collection keeps its own object and its count, and the script's column stays
// separate.
void columnsSetItem(NativeCall &c)
{
    auto *columns = self<TDBGridColumns>(c);
    // An indexed write passes the new value as argument 1 and the index as argument 2.
    const int index = int(c.arg(2).i);
    if (index < 0 || index >= columns->Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    columns->Items(index)->Assign(take<TColumn *>(c, c.arg(1)));
}
// The columns are written as a collection of their published values, the way a form stream
// holds them, so that a file saved by one grid restores another.
void saveColumns(TDBGridColumns *columns, QIODevice *device)
{
    TWriter writer(device);
    // writeCollection works on plain QObject pointers, so the columns are gathered in their
    // current order first. That order is the one a later load recreates.
    QList<QObject *> items;
    for (TColumn *column : columns->items())
        items << column;
    vcl::ComponentWriter(writer).writeCollection(items);
}
// Replaces all columns with those read from the device; the stream and the file variants both end
// up here.
void loadColumns(TDBGridColumns *columns, QIODevice *device)
{
    TReader reader(device);
    columns->BeginUpdate();
    // The guard pairs EndUpdate with the BeginUpdate above even when reading throws. Without it a
    // damaged file would leave the columns in their updating state.
    const auto end = qScopeGuard([columns] { columns->EndUpdate(); });
    // Old columns go before the first new one is read, so the result is a replacement and not an
    // append. When reading fails part of the way, the former columns are already gone.
    columns->Clear();
    // The reader calls the lambda for a fresh column to fill, and Add creates it inside this
    // collection, so the columns belong to it from the start.
    vcl::ComponentReader(reader).readCollection([columns] { return columns->Add(); });
}
void columnsSaveToStream(NativeCall &c)
{
    // A nil stream makes the call do nothing; no error is raised. columnsLoadFromStream treats nil
    // the same way, which also means the existing columns are not cleared then.
    if (auto *stream = take<TStream *>(c, c.arg(1)))
        saveColumns(self<TDBGridColumns>(c), stream->device());
}
void columnsLoadFromStream(NativeCall &c)
{
    if (auto *stream = take<TStream *>(c, c.arg(1)))
        loadColumns(self<TDBGridColumns>(c), stream->device());
}
void columnsSaveToFile(NativeCall &c)
{
    // The file stream is a local object and so lives just as long as the save; its device must not
    // be kept beyond this call.
    TFileStream file(toQString(c.arg(1)), TFileStream::fmCreate);
    saveColumns(self<TDBGridColumns>(c), file.device());
}
void columnsLoadFromFile(NativeCall &c)
{
    // The stream is constructed before loadColumns runs, so if opening throws, the grid still has
    // its old columns.
    TFileStream file(toQString(c.arg(1)), 0);
    loadColumns(self<TDBGridColumns>(c), file.device());
}

// --- TQivDBGrid
void gridCellRect(NativeCall &c) { putRect(c.result(), self<TQivDBGrid>(c)->CellRect(int(c.arg(1).i), int(c.arg(2).i))); }
// Script coordinates pass through toPixels before the grid sees them, and the resulting column and
// row go back as one record through putCoord.
void gridMouseCoord(NativeCall &c) { putCoord(c.result(), self<TQivDBGrid>(c)->MouseCoord(toPixels(c.arg(1).i), toPixels(c.arg(2).i))); }
// Does the same lookup as gridMouseCoord, but hands the cell back through the two var parameters,
// arguments 3 and 4.
void gridMouseToCell(NativeCall &c)
{
    // Both start at -1, so a coordinate that the grid leaves untouched reaches the script as -1
    // and not as a random number.
    int col = -1;
    int row = -1;
    self<TQivDBGrid>(c)->MouseToCell(toPixels(c.arg(1).i), toPixels(c.arg(2).i), col, row);
    c.varArg(3).i = col;
    c.varArg(4).i = row;
}
// Maps the script's button ordinal: 1 is right, 2 is middle, and 0 or anything else counts as
// left. MouseHandler does the reverse mapping, so the two must change together.
Qt::MouseButton mouseButtonOf(std::int64_t b) { return b == 1 ? Qt::RightButton : b == 2 ? Qt::MiddleButton : Qt::LeftButton; }
// Turns the bits of a script shift set into Qt modifiers. Bit 0 is Shift, bit 1 Alt and bit 2
// Ctrl, so 5 (1 + 4) gives Shift with Ctrl. Higher bits are ignored.
Qt::KeyboardModifiers modifiersOf(std::uint32_t shift)
{
    Qt::KeyboardModifiers m;
    m.setFlag(Qt::ShiftModifier, shift & 1u);
    m.setFlag(Qt::AltModifier, shift & 2u);
    m.setFlag(Qt::ControlModifier, shift & 4u);
    return m;
}
// Inverse of modifiersOf for those three keys: Shift with Ctrl gives 1 | 4 = 5. Other Qt
// modifiers, such as the keypad flag, have no bit here and are dropped.
std::uint32_t shiftOf(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1u : 0u) | (m & Qt::AltModifier ? 2u : 0u) | (m & Qt::ControlModifier ? 4u : 0u);
}
// Runs the grid's mouse-press handling from a script, with button and shift state translated
// first. Button 1 with shift bits 5 arrives as the right button with Shift and Ctrl held.
void gridMouseDown(NativeCall &c)
{
    self<TQivDBGrid>(c)->scriptMouseDown(mouseButtonOf(c.arg(1).i), modifiersOf(toSetBits(c.arg(2))), int(c.arg(3).i),
                                         int(c.arg(4).i));
}
void gridMouseUp(NativeCall &c)
{
    self<TQivDBGrid>(c)->scriptMouseUp(mouseButtonOf(c.arg(1).i), modifiersOf(toSetBits(c.arg(2))), int(c.arg(3).i),
                                       int(c.arg(4).i));
}
// The rectangle is unpacked from the script's record by takeRect, and the Boolean arrives as an
// integer for which any nonzero value means pressed.
void gridPaintColumnTitle(NativeCall &c)
{
    self<TQivDBGrid>(c)->PaintColumnTitle(int(c.arg(1).i), takeRect(c.arg(2)), c.arg(3).i != 0);
}
// The Boolean answer is stored in the integer part of the result, as 0 or 1.
void gridSelectCell(NativeCall &c) { c.result().i = self<TQivDBGrid>(c)->SelectCell(int(c.arg(1).i), int(c.arg(2).i)); }

// The transfer procedure a script hands to CopyToClipboard, called for every row copied.
void gridCopyToClipboard(NativeCall &c)
{
    // The procedure is the third argument, after the two Boolean options. The lambda below
    // captures it by value and so does not depend on this local variable.
    const pascal::ScriptMethod m = c.methodArg(3);
    // Stays empty when the script passes no procedure, and CopyToClipboard is then called with an
    // empty callback.
    TOnTransferRowEvent transfer;
    if (m.isAssigned())
        transfer = [m](int &count, bool &stop) {
            // Count and stop are passed by position, and the same list carries the script's
            // changes back, so the indexes 0 and 1 read below must match this order.
            QVariantList args{count, stop};
            // A script call that reports failure is turned into EAbort with no text, which leaves
            // the callback at once and ends the copy by unwinding through CopyToClipboard. Count
            // and stop are not updated in that case.
            if (!m.call(args))
                throw EAbort(QString());
            count = args.value(0).toInt();
            stop = args.value(1).toBool();
        };
    self<TQivDBGrid>(c)->CopyToClipboard(c.arg(1).i != 0, c.arg(2).i != 0, transfer);
}
// The footer value is a Variant in the script, so it is converted to a QVariant and the grid
// receives it with its type intact.
void gridSetColumnFooter(NativeCall &c)
{
    self<TQivDBGrid>(c)->SetColumnFooter(take<TColumn *>(c, c.arg(1)), toQVariant(c, c.arg(2)));
}
void gridTitlesState(NativeCall &c) { putVariant(c, c.result(), self<TQivDBGrid>(c)->TitlesState(int(c.arg(1).i))); }
// Value first, index second, as with every indexed write here, whereas SetTitlesState wants the
// index first. The Variant is reduced to a Boolean on the way.
void gridSetTitlesState(NativeCall &c)
{
    self<TQivDBGrid>(c)->SetTitlesState(int(c.arg(2).i), toQVariant(c, c.arg(1)).toBool());
}
void gridDefColumns(NativeCall &c) { putObject(c.result(), self<TQivDBGrid>(c)->DefColumns()); }
void gridSetDefColumns(NativeCall &c) { self<TQivDBGrid>(c)->SetDefColumns(take<TQivDBGridColumns *>(c, c.arg(1))); }
void gridIncEditor(NativeCall &c) { putObject(c.result(), self<TQivDBGrid>(c)->IncEditor()); }
// Creates or finds the description of one cell for the script; the object returned can be passed
// on to GetCellText.
void gridGetCellInfo(NativeCall &c)
{
    putObject(c.result(), self<TQivDBGrid>(c)->GetCellInfo(int(c.arg(1).i), int(c.arg(2).i), c.arg(3).i != 0));
}
void gridGetCellText(NativeCall &c) { putString(c.result(), self<TQivDBGrid>(c)->GetCellText(take<TcellRcinfo *>(c, c.arg(1)))); }
// Uses the same ownership rule as columnCreate: the last argument to putObject is true only when
// no grid was given.
void cellInfoCreate(NativeCall &c)
{
    auto *grid = take<TQivDBGrid *>(c, c.arg(1));
    putObject(c.result(), new TcellRcinfo(grid), grid == nullptr);
}
// The source is passed on as a plain QObject, so it is left to TcellRcinfo's own Assign to decide
// what it accepts.
void cellInfoAssign(NativeCall &c) { self<TcellRcinfo>(c)->Assign(toQObject(c.arg(1))); }

// The grid's events as script procedures: each adapts the native arguments to the declared
// parameters and copies var parameters back.
struct DrawTitleHandler {
    ScriptHandler handler;
    void operator()(int ACol, QRect &ARect, QString &TitleText) const
    {
        // The title text sits at position 2, and that is the place it is read from after the
        // script has run.
        QVariantList args{ACol, rectValue(ARect), TitleText};
        handler.run(args);
        TitleText = args.value(2).toString();
    }
};
// Lets a script restyle a cell before it is drawn: the font and the background are returned to the
// grid, while Highlight is only informative.
struct CellParamsHandler {
    ScriptHandler handler;
    void operator()(QObject *Sender, TField *Field, QFont &AFont, int &Background, bool Highlight) const
    {
        // A script needs an object to change, not a QFont value, so the font is wrapped for the
        // length of the call. It must be declared before the argument list and outlive the run,
        // because the list holds only a pointer to it.
        HandlerFont font(AFont);
        QVariantList args{QVariant::fromValue(Sender), QVariant::fromValue<QObject *>(Field),
                          QVariant::fromValue<QObject *>(font.object()), Background, Highlight};
        handler.run(args);
        // Copies the script's changes to the wrapper back into the grid's font; without this step
        // they would be lost when the wrapper goes out of scope.
        font.applyTo(AFont);
        Background = args.value(3).toInt();
    }
};
using IconIndexHandler = EventHandler<QObject *, TColumn *, int &>;
using ScrollHandler = EventHandler<QObject *, int, short>;
using IncSearchHandler = EventHandler<QObject *, TField *, const QString &, bool &>;
using PasteHandler = EventHandler<QObject *, TField *, QString &>;
using ShowEditorHandler = EventHandler<QObject *, TField *, bool &>;
struct MouseHandler {
    ScriptHandler handler;
    void operator()(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) const
    {
        // Reverse of mouseButtonOf: right is 1, middle is 2, and left or any extra button is
        // reported as 0.
        const int button = Button == Qt::RightButton ? 1 : Button == Qt::MiddleButton ? 2 : 0;
        // The modifiers travel as the bit mask of a Pascal set, so Alt alone arrives as 2. All
        // parameters are inputs, and nothing is read back afterwards.
        QVariantList args{QVariant::fromValue(Sender), button, qulonglong(shiftOf(Shift)), X, Y};
        handler.run(args);
    }
};

// TDBCtrlGrid
TDBCtrlGrid *ctrlGrid(NativeCall &c) { return self<TDBCtrlGrid>(c); }
void ctrlGridDoKey(NativeCall &c)
{
    const qint64 key = c.arg(1).i;
    // The number comes straight from the script and is about to be cast to the enumeration, so
    // values outside gkNull to gkCancel are refused first. Both ends are allowed.
    if (key < TDBCtrlGrid::gkNull || key > TDBCtrlGrid::gkCancel)
        throw EListError(QStringLiteral("无效的控件网格按键：%1").arg(key));
    ctrlGrid(c)->DoKey(TDBCtrlGrid::TDBCtrlGridKey(key));
}
// TShiftState: ssShift, ssAlt, ssCtrl are its first members.
void ctrlGridKeyDown(NativeCall &c)
{
    const std::uint32_t shift = toSetBits(c.arg(2));
    Qt::KeyboardModifiers modifiers;
    if (shift & 1u)
        modifiers |= Qt::ShiftModifier;
    if (shift & 2u)
        modifiers |= Qt::AltModifier;
    if (shift & 4u)
        modifiers |= Qt::ControlModifier;
    // Key is a var parameter: it is copied to a local, offered to KeyDown and stored back, so that
    // a key changed by the grid is seen by the script.
    int key = int(c.varArg(1).i);
    ctrlGrid(c)->KeyDown(key, modifiers);
    c.varArg(1).i = key;
}
void ctrlGridSetBounds(NativeCall &c)
{
    ctrlGrid(c)->setGeometry(controlGeometry(c.arg(1).i, c.arg(2).i, c.arg(3).i, c.arg(4).i));
}
// The grid's focusable controls in tab order, added to the script's list.
void ctrlGridTabOrderList(NativeCall &c)
{
    // A nil list ends the call before the focus chain is walked. Entries already in the list are
    // kept, since controls are only added.
    auto *list = take<TList *>(c, c.arg(1));
    TDBCtrlGrid *grid = ctrlGrid(c);
    if (!list)
        return;
    // Qt's focus chain is a ring through the whole window, so the walk starts after the grid and
    // stops on coming back to it. The null test covers a chain that breaks off.
    for (QWidget *next = grid->nextInFocusChain(); next && next != grid; next = next->nextInFocusChain()) {
        // Skips controls elsewhere in the window and those that cannot take focus. Nested children
        // count too, because isAncestorOf looks at every level; hidden or disabled controls are
        // not filtered out.
        if (!grid->isAncestorOf(next) || next->focusPolicy() == Qt::NoFocus)
            continue;
        pascal::Slot s{};
        // newObj yields a reference that belongs to this loop. It is released right after Add, so
        // from then on the entry depends on the list alone; leaving the release out would leak one
        // reference per control.
        s.r = pascal::newObj(next);
        list->Add(s);
        pascal::release(s.r);
    }
}
struct PaintPanelHandler {
    ScriptHandler handler;
    void operator()(TDBCtrlGrid *Grid, int Index) const
    {
        // The grid is stored explicitly as a QObject pointer, the same form the other handlers use
        // for objects, and not under its own class type.
        QVariantList args{QVariant::fromValue<QObject *>(Grid), Index};
        handler.run(args);
    }
};
// TDBNavToolBtn: BeforeAction may stop the button's function through its var Operate.
struct NavClickHandler {
    ScriptHandler handler;
    void operator()(bool &Operate, QObject *Sender) const
    {
        // Operate comes before the sender in this event, so the script's decision is read back
        // from position 0.
        QVariantList args{Operate, QVariant::fromValue(Sender)};
        handler.run(args);
        Operate = args.value(0).toBool();
    }
};

// Rows follow the class order of kDeclarations. Declared properties without an entry here, such as
// FOOTERCOLOR of TQivColumn, leave the class's staticMetaObject as the only other source the row
// offers. ROWHEIGHTS and COLWIDTHS are written out by hand because their setters take the index
// first while a script write passes the value first; callIndexFirst bridges that. Typed events
// name the handler struct whose parameters must fit the native event.
const ClassBindings kBindings[] = {
    {"TDBCtrlGrid",
     &TDBCtrlGrid::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::create), QIV_BIND(Method, "DOKEY", ctrlGridDoKey),
      QIV_BIND(Method, "EXECUTEACTION", component::noAction), QIV_BIND(Method, "UPDATEACTION", component::noAction),
      QIV_BIND(Method, "GETTABORDERLIST", ctrlGridTabOrderList), QIV_BIND(Method, "KEYDOWN", ctrlGridKeyDown),
      QIV_BIND(Method, "SETBOUNDS", ctrlGridSetBounds), QIV_HELPERS("CANVAS", readControlCanvas, {}),
      QIV_PROP("EDITMODE", &TDBCtrlGrid::EditMode, &TDBCtrlGrid::SetEditMode),
      QIV_READ("PANELCOUNT", &TDBCtrlGrid::PanelCount),
      QIV_PROP("PANELINDEX", &TDBCtrlGrid::PanelIndex, &TDBCtrlGrid::SetPanelIndex),
      QIV_TYPED_EVENT("ONPAINTPANEL", PaintPanelHandler, &TDBCtrlGrid::OnPaintPanel), QIV_CONTROL_LAYOUT_HELPERS,
      QIV_PARENT_LOOK_HELPERS, QIV_CLICK_EVENTS, QIV_DRAG_EVENTS, QIV_FOCUS_EVENTS, QIV_KEY_EVENTS, QIV_MOUSE_EVENTS}},
    {"TQivColumn",
     &TQivColumn::staticMetaObject,
     {QIV_STRINGS("FOOTERFORMULA", TQivColumn, FooterFormula, SetFooterFormula),
      QIV_STRINGS("FOOTERVALUE", TQivColumn, FooterValue, SetFooterValue),
      QIV_STRINGS("KEYLIST", TQivColumn, KeyList, SetKeyList),
      QIV_FONT("FOOTERFONT", TQivColumn, FooterFont, SetFooterFont),
      QIV_BIND(Constructor, "CREATE", columnCreate), QIV_BIND(Method, "ASSIGN", columnAssign)}},
    {"TDBGridColumns",
     &TDBGridColumns::staticMetaObject,
     {QIV_PROP("STATE", &TDBGridColumns::State, &TDBGridColumns::SetState),
      QIV_BIND(Property, "GRID", columnsGrid), QIV_HELPERS("ITEMS", columnsItem, columnsSetItem),
      QIV_METHOD("ADD", &TDBGridColumns::Add), QIV_BIND(Method, "LOADFROMFILE", columnsLoadFromFile),
      QIV_BIND(Method, "LOADFROMSTREAM", columnsLoadFromStream),
      QIV_METHOD("RESTOREDEFAULTS", &TDBGridColumns::RestoreDefaults),
      QIV_METHOD("REBUILDCOLUMNS", &TDBGridColumns::RebuildColumns), QIV_BIND(Method, "SAVETOFILE", columnsSaveToFile),
      QIV_BIND(Method, "SAVETOSTREAM", columnsSaveToStream)}},
    {"TQivDBGridColumns", &TQivDBGridColumns::staticMetaObject, {}},
    // Classes that give the grid its ancestors' members: scripts meet them only as types.
    {"THackGrid", nullptr, {}},
    {"THackDBGrid", nullptr, {}},
    {"THackCollection", nullptr, {}},
    {"TQivDBGrid",
     &TQivDBGrid::staticMetaObject,
     {QIV_HELPERS("DEFCOLUMNS", gridDefColumns, gridSetDefColumns), QIV_READ("FINDMODE", &TQivDBGrid::FindMode),
      QIV_BIND(Property, "INCEDITOR", gridIncEditor),
      QIV_PROP("INCSEARCHTEXT", &TQivDBGrid::IncSearchText, &TQivDBGrid::SetIncSearchText),
      QIV_READ("TITLEOFFSET", &TQivDBGrid::TitleOffset), QIV_HELPERS("TITLESSTATE", gridTitlesState, gridSetTitlesState),
      QIV_PROP("COLAMOUNT", &TQivDBGrid::ColAmount, &TQivDBGrid::SetColAmount),
      QIV_PROP("ROWAMOUNT", &TQivDBGrid::RowAmount, &TQivDBGrid::SetRowAmount),
      QIV_PROP("RECORDCOUNT", &TQivDBGrid::RecordCount, &TQivDBGrid::SetRecordCount),
      QIV_PROP("GRIDLINEWIDTH", &TQivDBGrid::GridLineWidth, &TQivDBGrid::SetGridLineWidth),
      QIV_READ("INDICATOROFFSET", &TQivDBGrid::IndicatorOffset),
      QIV_PROP("ROWCOUNT", &TQivDBGrid::RowCount, &TQivDBGrid::SetRowCount),
      {BindKind::Property, "ROWHEIGHTS", {call<&TQivDBGrid::RowHeights>, nullptr},
       {callIndexFirst<&TQivDBGrid::SetRowHeights>, nullptr}},
      {BindKind::Property, "COLWIDTHS", {call<&TQivDBGrid::ColWidths>, nullptr},
       {callIndexFirst<&TQivDBGrid::SetColWidths>, nullptr}},
      QIV_FONT("FOOTERFONT", TQivDBGrid, FooterFont, SetFooterFont),
      QIV_FONT("REALTITLEFONT", TQivDBGrid, RealTitleFont, SetRealTitleFont),
      QIV_TYPED_EVENT("ONDRAWTITLE", DrawTitleHandler, &TQivDBGrid::OnDrawTitle),
      QIV_TYPED_EVENT("ONGETCELLPARAMS", CellParamsHandler, &TQivDBGrid::OnGetCellParams),
      QIV_TYPED_EVENT("ONGETICONINDEX", IconIndexHandler, &TQivDBGrid::OnGetIconIndex),
      QIV_EVENT_OF("ONHIDEINCEDITOR", &TQivDBGrid::OnHideIncEditor),
      QIV_TYPED_EVENT("ONHSCROLL", ScrollHandler, &TQivDBGrid::OnHScroll),
      QIV_TYPED_EVENT("ONINCSEARCH", IncSearchHandler, &TQivDBGrid::OnIncSearch),
      QIV_TYPED_EVENT("ONPASTE", PasteHandler, &TQivDBGrid::OnPaste),
      QIV_TYPED_EVENT("ONSHOWEDITOR", ShowEditorHandler, &TQivDBGrid::OnShowEditor),
      QIV_TYPED_EVENT("ONTITLEMOUSEDOWN", MouseHandler, &TQivDBGrid::OnTitleMouseDown),
      QIV_BIND(Constructor, "CREATE", component::create), QIV_METHOD("BEGINLAYOUT", &TQivDBGrid::BeginLayout),
      QIV_BIND(Method, "CELLRECT", gridCellRect), QIV_METHOD("COLUMNBYFIELD", &TQivDBGrid::ColumnByField),
      QIV_BIND(Method, "COPYTOCLIPBOARD", gridCopyToClipboard), QIV_METHOD("ENDLAYOUT", &TQivDBGrid::EndLayout),
      QIV_METHOD("GETPURECOLUMN", &TQivDBGrid::GetPureColumn), QIV_METHOD("HASRECORD", &TQivDBGrid::HasRecord),
      QIV_BIND(Method, "MOUSECOORD", gridMouseCoord), QIV_BIND(Method, "MOUSEDOWN", gridMouseDown),
      QIV_BIND(Method, "MOUSETOCELL", gridMouseToCell), QIV_BIND(Method, "MOUSEUP", gridMouseUp),
      QIV_BIND(Method, "PAINTCOLUMNTITLE", gridPaintColumnTitle),
      QIV_METHOD("PASTEFROMCLIPBOARD", &TQivDBGrid::PasteFromClipboard),
      QIV_BIND(Method, "SELECTCELL", gridSelectCell), QIV_METHOD("SETALLCOLUMNSWIDTH", &TQivDBGrid::SetAllColumnsWidth),
      QIV_BIND(Method, "SETCOLUMNFOOTER", gridSetColumnFooter), QIV_BIND(Method, "GETCELLTEXT", gridGetCellText),
      QIV_BIND(Method, "GETCELLINFO", gridGetCellInfo)}},
    {"TIncEdit", &TIncEdit::staticMetaObject, {}},
    {"TQivDateTimeEdit", &TQivDateTimeEdit::staticMetaObject, {}},
    {"TcellRcinfo",
     &TcellRcinfo::staticMetaObject,
     {QIV_READ("STARTCOL", &TcellRcinfo::StartCol), QIV_READ("STARTROW", &TcellRcinfo::StartRow),
      QIV_READ("ENDCOL", &TcellRcinfo::EndCol), QIV_READ("ENDROW", &TcellRcinfo::EndRow),
      QIV_BIND(Property, "FONT", (readFont<TcellRcinfo, &TcellRcinfo::Font, &TcellRcinfo::SetFont>)),
      QIV_BIND(Constructor, "CREATE", cellInfoCreate), QIV_BIND(Method, "ASSIGN", cellInfoAssign)}},
    {"TmxXPButton", &TmxXPButton::staticMetaObject, {QIV_BIND(Constructor, "CREATE", component::create), QIV_CONTROL_EVENT("ONCLICK"),
      QIV_HELPERS("ACTION", control::action, control::setAction)}},
    {"TDBNavToolBtn",
     &TDBNavToolBtn::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::create), QIV_METHOD("CLICK", &TDBNavToolBtn::Click),
      QIV_TYPED_EVENT("BEFOREACTION", NavClickHandler, &TDBNavToolBtn::BeforeAction),
      QIV_EVENT_OF("AFTERACTION", &TDBNavToolBtn::AfterAction)}},
};

} // namespace

// The span only refers to the table. That is sound because the table has static storage and lasts
// as long as the program.
std::span<const ClassDecls> dbCtrlsAddDeclarations() { return kDeclarations; }
std::span<const ClassBindings> dbCtrlsAddBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportDBCtrlsAdd(qiv::pascal::ApiBuilder &x)
{
    // The middle argument is left empty, so this area contributes nothing but its class table.
    qiv::scripting::declareArea(x, {}, qiv::scripting::dbCtrlsAddDeclarations());
}

// Run-side counterpart of the entry above. A class added to one table needs its row in the other
// as well, even if that row is empty like the one for TIncEdit.
void ExecImportDBCtrlsAdd(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::dbCtrlsAddBindings()); }
