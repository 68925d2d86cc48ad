#include "scripting/bindings/ImportDBCtrlsAdd.h"

#include "scripting/bindings/ControlEvents.h"
#include "scripting/bindings/ImportControls.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "controls/TDBNavToolBtn.h"
#include "controls/TmxXPButton.h"

namespace qiv::scripting {

namespace {

const ClassDecls kDeclarations[] = {
    {"TDBCtrlGrid",
     {{"CANVAS", "TCANVAS", 1}, {"EDITMODE", "BOOLEAN"}, {"PANELCOUNT", "INTEGER", 1}, {"PANELINDEX", "INTEGER"}, {"ORIENTATION", "TDBCTRLGRIDORIENTATION"}, {"PANELBORDER", "TDBCTRLGRIDBORDER"}, {"PANELHEIGHT", "INTEGER"}, {"PANELWIDTH", "INTEGER"}, {"ROWCOUNT", "INTEGER"}, {"SELECTEDCOLOR", "TCOLOR"}, {"SHOWFOCUS", "BOOLEAN"}, {"ONPAINTPANEL", "TPAINTPANELEVENT"}, {"ALIGN", "TALIGN"}, {"ANCHORS", "TANCHORS"}, {"COLOR", "TCOLOR"}, {"DRAGCURSOR", "TCURSOR"}, {"DRAGMODE", "TDRAGMODE"}, {"ENABLED", "BOOLEAN"}, {"FONT", "TFONT"}, {"PARENTCOLOR", "BOOLEAN"}, {"PARENTFONT", "BOOLEAN"}, {"PARENTSHOWHINT", "BOOLEAN"}, {"POPUPMENU", "TPOPUPMENU"}, {"TABORDER", "Integer"}, {"TABSTOP", "BOOLEAN"}, {"SHOWHINT", "BOOLEAN"}, {"VISIBLE", "BOOLEAN"}, {"ONCLICK", "TNOTIFYEVENT"}, {"ONDBLCLICK", "TNOTIFYEVENT"}, {"ONDRAGDROP", "TDRAGDROPEVENT"}, {"ONDRAGOVER", "TDRAGOVEREVENT"}, {"ONENDDRAG", "TENDDRAGEVENT"}, {"ONENTER", "TNOTIFYEVENT"}, {"ONEXIT", "TNOTIFYEVENT"}, {"ONKEYDOWN", "TKEYEVENT"}, {"ONKEYPRESS", "TKEYPRESSEVENT"}, {"ONKEYUP", "TKEYEVENT"}, {"ONMOUSEDOWN", "TMOUSEEVENT"}, {"ONMOUSEMOVE", "TMOUSEMOVEEVENT"}, {"ONMOUSEUP", "TMOUSEEVENT"}, {"ONSTARTDRAG", "TSTARTDRAGEVENT"}},
     {"constructor CREATE(AOwner: TComponent)", "procedure DOKEY(Key: TDBCtrlGridKey)", "function EXECUTEACTION(Action: TBasicAction): Boolean", "procedure GETTABORDERLIST(List: TList)", "procedure KEYDOWN(var Key: Word; Shift: TShiftState)", "procedure SETBOUNDS(ALeft, ATop, AWidth, AHeight: Integer)", "function UPDATEACTION(Action: TBasicAction): Boolean"}},
    {"TQivColumn",
     {{"FOOTERCOLOR", "TCOLOR"}, {"FOOTERFORMULA", "TSTRINGS"}, {"FOOTERSTRING", "STRING"}, {"FOOTERTYPE", "TCOLUMNFOOTERTYPE"}, {"FOOTERVALUE", "TSTRINGS"}, {"FOOTERFONT", "TFONT"}, {"HINT", "STRING"}, {"IMAGEINDEX", "INTEGER"}, {"KEYLIST", "TSTRINGS"}},
     {"constructor CREATE(Collection: TCollection)", "procedure ASSIGN(Source : TPersistent)"}},
    {"TDBGridColumns",
     {{"STATE", "TDBGRIDCOLUMNSSTATE"}, {"GRID", "TCUSTOMDBGRID"}, {"ITEMS", "TCOLUMN INTEGER"}},
     {"function  ADD: TColumn", "procedure LOADFROMFILE(const Filename: string)", "procedure LOADFROMSTREAM(S: TStream)", "procedure RESTOREDEFAULTS", "procedure REBUILDCOLUMNS", "procedure SAVETOFILE(const Filename: string)", "procedure SAVETOSTREAM(S: TStream)"}},
    {"TQivDBGridColumns", {}, {}},
    {"THackGrid", {}, {}},
    {"THackDBGrid", {}, {}},
    {"THackCollection", {}, {}},
    {"TQivDBGrid",
     {{"DEFCOLUMNS", "TQIVDBGRIDCOLUMNS"}, {"FINDMODE", "BOOLEAN", 1}, {"INCEDITOR", "TINCEDIT", 1}, {"INCSEARCHTEXT", "STRING"}, {"TITLEOFFSET", "BYTE", 1}, {"TITLESSTATE", "VARIANT INTEGER"}, {"COLAMOUNT", "INTEGER"}, {"ROWAMOUNT", "INTEGER"}, {"RECORDCOUNT", "INTEGER"}, {"GRIDLINEWIDTH", "INTEGER"}, {"INDICATOROFFSET", "BYTE"}, {"ROWCOUNT", "LONGINT"}, {"ROWHEIGHTS", "INTEGER LONGINT"}, {"COLWIDTHS", "INTEGER LONGINT"}, {"ALLOWINCSEARCH", "BOOLEAN"}, {"DEFAULTCOLUMNS", "BOOLEAN"}, {"DOCHANGEFOCUS", "BOOLEAN"}, {"DRAWINGELLIPSE", "BOOLEAN"}, {"DRAWREADONLY", "BOOLEAN"}, {"ENTERKEY", "TENTERKEYDOWN"}, {"FILLFIELDS", "BOOLEAN"}, {"FOOTERCOLOR", "TCOLOR"}, {"FOOTERFONT", "TFONT"}, {"FOOTERSTRING", "TCAPTION"}, {"FOOTERTYPE", "TFOOTERTYPE"}, {"IMAGELIST", "TIMAGELIST"}, {"INTERNALDRAG", "BOOLEAN"}, {"LONGCAPTION", "BOOLEAN"}, {"MULTICAPTION", "BOOLEAN"}, {"REALTITLEFONT", "TFONT"}, {"RUNTIMEPROPEDITOR", "BOOLEAN"}, {"SHOWCELLHINT", "BOOLEAN"}, {"SORTFIELDNAME", "STRING"}, {"TITLEBTN", "TTITLEBTNSTYLE"}, {"ONDRAWTITLE", "TONDRAWTITLEEVENT"}, {"ONGETCELLPARAMS", "TGETCELLPARAMSEVENT"}, {"ONGETICONINDEX", "TONGETICONINDEXEVENT"}, {"ONHIDEINCEDITOR", "TNOTIFYEVENT"}, {"ONHSCROLL", "TONSCROLLEVENT"}, {"ONINCSEARCH", "TINCSEARCHEVENT"}, {"ONPASTE", "TONPASTEEVENT"}, {"ONSHOWEDITOR", "TONSHOWEDITOREVENT"}, {"ONTITLEMOUSEDOWN", "TMOUSEEVENT"}, {"LINECOLOR", "TCOLOR"}, {"SELECTEDCOLOR", "TCOLOR"}, {"SELECTEDFONTCOLOR", "TCOLOR"}, {"SEEKCOLOR", "TCOLOR"}, {"SEEKFONTCOLOR", "TCOLOR"}, {"SELCOLUMCOLOR", "TCOLOR"}, {"SELCOLUMFONTCOLOR", "TCOLOR"}, {"FLAT", "BOOLEAN"}, {"TITLEIMAGES", "TCUSTOMIMAGELIST"}, {"CELLSPACING", "INTEGER"}, {"DEFAULTROWHEIGHT", "INTEGER"}, {"SHOWIMAGES", "BOOLEAN"}, {"SHOWMEMOTEXT", "BOOLEAN"}, {"ONLYTITLEHINT", "BOOLEAN"}, {"COLCOUNT", "LONGINT"}, {"FIXEDCOLS", "INTEGER"}, {"FIXEDROWS", "INTEGER"}},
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

const ClassBindings kBindings[] = {
    // The control grid and the data grid with its columns and cell information have no natives yet.
    {"TDBCtrlGrid", nullptr, {}},
    {"TQivColumn", nullptr, {}},
    {"TDBGridColumns", nullptr, {}},
    {"TQivDBGrid", nullptr, {}},
    {"TcellRcinfo", nullptr, {}},
    {"TmxXPButton", &TmxXPButton::staticMetaObject, {QIV_BIND(Constructor, "CREATE", component::create), QIV_CONTROL_EVENT("ONCLICK"),
      QIV_HELPERS("ACTION", control::action, control::setAction)}},
    {"TDBNavToolBtn",
     &TDBNavToolBtn::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::create), QIV_METHOD("CLICK", &TDBNavToolBtn::Click)}},
};

} // namespace

std::span<const ClassDecls> dbCtrlsAddDeclarations() { return kDeclarations; }
std::span<const ClassBindings> dbCtrlsAddBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportDBCtrlsAdd(qiv::pascal::ApiBuilder &x)
{
    qiv::scripting::declareArea(x, {}, qiv::scripting::dbCtrlsAddDeclarations());
}

void ExecImportDBCtrlsAdd(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::dbCtrlsAddBindings()); }
