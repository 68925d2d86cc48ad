#include "scripting/bindings/ImportOleCtnrs.h"

namespace qiv::scripting {

namespace {

const ClassDecls kDeclarations[] = {
    {"TOleContainer",
     {{"ALLOWINPLACE", "BOOLEAN"}, {"ALLOWACTIVEDOC", "BOOLEAN"}, {"AUTOVERBMENU", "BOOLEAN"}, {"BORDERSTYLE", "TBORDERSTYLE"}, {"COPYONSAVE", "BOOLEAN"}, {"ICONIC", "BOOLEAN"}, {"OLDSTREAMFORMAT", "BOOLEAN"}, {"ONACTIVATE", "TNOTIFYEVENT"}, {"ONDEACTIVATE", "TNOTIFYEVENT"}, {"ONRESIZE", "TNOTIFYEVENT"}, {"ALIGN", "TALIGN"}, {"ANCHORS", "TANCHORS"}, {"CAPTION", "STRING"}, {"COLOR", "TCOLOR"}, {"CONSTRAINTS", "TSIZECONSTRAINTS"}, {"CTL3D", "BOOLEAN"}, {"DRAGCURSOR", "TCURSOR"}, {"DRAGMODE", "TDRAGMODE"}, {"ENABLED", "BOOLEAN"}, {"PARENTCTL3D", "BOOLEAN"}, {"PARENTSHOWHINT", "BOOLEAN"}, {"POPUPMENU", "TPOPUPMENU"}, {"SHOWHINT", "BOOLEAN"}, {"TABSTOP", "BOOLEAN"}, {"VISIBLE", "BOOLEAN"}, {"ONDRAGDROP", "TDRAGDROPEVENT"}, {"ONDRAGOVER", "TDRAGOVEREVENT"}, {"ONENDDRAG", "TENDDRAGEVENT"}, {"ONENTER", "TNOTIFYEVENT"}, {"ONEXIT", "TNOTIFYEVENT"}, {"ONMOUSEDOWN", "TMOUSEEVENT"}, {"ONMOUSEMOVE", "TMOUSEMOVEEVENT"}, {"ONMOUSEUP", "TMOUSEEVENT"}, {"ONKEYDOWN", "TKEYEVENT"}, {"ONKEYPRESS", "TKEYPRESSEVENT"}, {"ONKEYUP", "TKEYEVENT"}, {"ONSTARTDRAG", "TSTARTDRAGEVENT"}, {"CANPASTE", "BOOLEAN", 1}, {"LINKED", "BOOLEAN", 1}, {"MODIFIED", "BOOLEAN"}, {"NEWINSERTED", "BOOLEAN", 1}, {"OBJECTVERBS", "TSTRINGS", 1}, {"OLECLASSNAME", "STRING", 1}, {"OLEOBJECT", "VARIANT", 1}, {"PRIMARYVERB", "INTEGER", 1}, {"SOURCEDOC", "STRING", 1}, {"STATE", "TOBJECTSTATE", 1}},
     {"Constructor CREATE( AOWNER : TCOMPONENT)", "Function CHANGEICONDIALOG : BOOLEAN", "Procedure CLOSE", "Procedure COPY", "Procedure CREATELINKTOFILE( const FILENAME : STRING; ICONIC : BOOLEAN)", "Procedure CREATEOBJECT( const OLECLASSNAME : STRING; ICONIC : BOOLEAN)", "Procedure CREATEOBJECTFROMFILE( const FILENAME : STRING; ICONIC : BOOLEAN)", "Procedure DESTROYOBJECT", "Procedure DOVERB( VERB : INTEGER)", "Function INSERTOBJECTDIALOG : BOOLEAN", "Procedure LOADFROMFILE( const FILENAME : STRING)", "Procedure LOADFROMSTREAM( STREAM : TSTREAM)", "Function OBJECTPROPERTIESDIALOG : BOOLEAN", "Procedure PASTE", "Function PASTESPECIALDIALOG : BOOLEAN", "Procedure RUN", "Procedure SAVEASDOCUMENT( const FILENAME : STRING)", "Procedure SAVETOFILE( const FILENAME : STRING)", "Procedure SAVETOSTREAM( STREAM : TSTREAM)", "Procedure UPDATEOBJECT", "Procedure UPDATEVERBS"}},
    {"TMediaPlayer",
     {{"COLOREDBUTTONS", "TBUTTONSETS"}, {"ENABLED", "BOOLEAN"}, {"ENABLEDBUTTONS", "TBUTTONSETS"}, {"VISIBLEBUTTONS", "TBUTTONSETS"}, {"ANCHORS", "TANCHORS"}, {"AUTOENABLE", "BOOLEAN"}, {"AUTOOPEN", "BOOLEAN"}, {"AUTOREWIND", "BOOLEAN"}, {"CONSTRAINTS", "TSIZECONSTRAINTS"}, {"DEVICETYPE", "TMPDEVICETYPES"}, {"DISPLAY", "TWINCONTROL"}, {"FILENAME", "STRING"}, {"SHAREABLE", "BOOLEAN"}, {"VISIBLE", "BOOLEAN"}, {"PARENTSHOWHINT", "BOOLEAN"}, {"SHOWHINT", "BOOLEAN"}, {"POPUPMENU", "TPOPUPMENU"}, {"TABSTOP", "BOOLEAN"}, {"ONCLICK", "EMPNOTIFY"}, {"ONENTER", "TNOTIFYEVENT"}, {"ONEXIT", "TNOTIFYEVENT"}, {"ONPOSTCLICK", "EMPPOSTNOTIFY"}, {"ONNOTIFY", "TNOTIFYEVENT"}, {"TRACKLENGTH", "LONGINT INTEGER", 1}, {"TRACKPOSITION", "LONGINT INTEGER", 1}, {"CAPABILITIES", "TMPDEVCAPSSET", 1}, {"ERROR", "LONGINT", 1}, {"ERRORMESSAGE", "STRING", 1}, {"START", "LONGINT", 1}, {"LENGTH", "LONGINT", 1}, {"TRACKS", "LONGINT", 1}, {"FRAMES", "LONGINT"}, {"MODE", "TMPMODES", 1}, {"POSITION", "LONGINT"}, {"WAIT", "BOOLEAN"}, {"NOTIFY", "BOOLEAN"}, {"NOTIFYVALUE", "TMPNOTIFYVALUES", 1}, {"STARTPOS", "LONGINT"}, {"ENDPOS", "LONGINT"}, {"DEVICEID", "WORD", 1}, {"TIMEFORMAT", "TMPTIMEFORMATS"}, {"DISPLAYRECT", "TRECT"}},
     {"constructor Create(AOwner: TComponent)", "Procedure OPEN", "Procedure CLOSE", "Procedure PLAY", "Procedure STOP", "Procedure PAUSE", "Procedure STEP", "Procedure BACK", "Procedure PREVIOUS", "Procedure NEXT", "Procedure STARTRECORDING", "Procedure EJECT", "Procedure SAVE", "Procedure PAUSEONLY", "Procedure RESUME", "Procedure REWIND"}},
};

// The OLE container and the media player have no natives yet: their members compile and a
// script that uses one is refused when it loads.
const ClassBindings kBindings[] = {
    {"TOleContainer", nullptr, {}},
    {"TMediaPlayer", nullptr, {}},
};

} // namespace

std::span<const ClassDecls> oleCtnrsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> oleCtnrsBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportOleCtnrs(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::oleCtnrsDeclarations()); }

void ExecImportOleCtnrs(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::oleCtnrsBindings()); }
