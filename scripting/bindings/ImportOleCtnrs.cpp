/*
 * Lets scripts use an OLE container and a media player on a platform without OLE or the Windows
 * media devices. Every member of the original Pascal interface stays declared, so existing scripts
 * compile. At run time a member either calls the control, gives a fixed answer that fits the
 * missing feature, or reports by name that it cannot be done. The declaration table serves the
 * compiler and the binding table the running script, and the two entry points at the end register
 * one each. A member added to one table has to be added to the other unless the control's own
 * properties supply it.
 */
#include "scripting/bindings/ImportOleCtnrs.h"

#include "scripting/bindings/ControlEvents.h"
#include "scripting/bindings/ControlLook.h"
#include "scripting/bindings/ImportControls.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/std/TMediaPlayer.h"
#include "platform/widgets/std/TOleContainer.h"
#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/TStrings.h"

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// Members that need the OLE object, and what the media player cannot do: the datum is the member's name.
void needsOle(NativeCall &c)
{
    // The pointer is not used. The receiver is still resolved first, as in the members that work,
    // so a problem self finds with it comes before the message about OLE.
    self<TOleContainer>(c);
    // The datum arrives as an untyped pointer, and the cast holds because QIV_NEEDS_OLE stores a
    // string literal there. An entry that binds this helper with any other datum would break it.
    TOleContainer::needsOle(static_cast<const char *>(c.data));
}
void unsupported(NativeCall &c)
{
    // Resolves the receiver ahead of the message, for the same reason as in needsOle.
    self<TMediaPlayer>(c);
    TMediaPlayer::unsupported(static_cast<const char *>(c.data));
}
// The name is used twice, as the key the script calls and as the datum for the message, so the two
// cannot differ. It must be a string literal, since the entry keeps the pointer and not a copy of
// the text.
#define QIV_NEEDS_OLE(name) {BindKind::Method, name, {needsOle, name}}
// Used for STARTRECORDING, EJECT and SAVE. This agrees with playerCapabilities, which leaves
// mpCanEject and mpCanRecord out of its set.
#define QIV_UNSUPPORTED(name) {BindKind::Method, name, {unsupported, name}}

// The state of the medium, as the player's device reports it. Positions and lengths are in
// milliseconds (tfMilliseconds, the only time format here); the medium is one track; a failure
// raises at once, so no error code is ever left to read.
TMediaPlayer *player(NativeCall &c) { return self<TMediaPlayer>(c); }
void playerLength(NativeCall &c) { c.result().i = player(c)->LengthMs(); }
void playerPosition(NativeCall &c) { c.result().i = player(c)->PositionMs(); }
void playerSetPosition(NativeCall &c) { player(c)->SetPositionMs(c.arg(1).i); }
// The fixed answer for ERROR, START and NOTIFYVALUE, and through playerTimeFormat for TIMEFORMAT.
// For the enumerated types, 0 is the first value, which for the time format is tfMilliseconds.
void playerZero(NativeCall &c)
{
    player(c);
    c.result().i = 0;
}
// The text that goes with an ERROR of 0: it always says that the command was carried out, whatever
// was called before.
void playerNoError(NativeCall &c)
{
    player(c);
    putString(c.result(), QStringLiteral("命令已执行。"));
}
// A closed player has no tracks, an open one has exactly one, which is the number requireTrack
// accepts.
void playerTracks(NativeCall &c) { c.result().i = player(c)->IsOpen() ? 1 : 0; }
void playerDeviceId(NativeCall &c) { c.result().i = player(c)->IsOpen() ? 1 : 0; }
// Track numbers start at 1, so 0 and 2 both raise. The check looks at the number alone and not at
// whether a medium is open.
void requireTrack(NativeCall &c)
{
    if (c.arg(1).i != 1)
        throw EInvalidOperation(QStringLiteral("媒体只有一个音轨，没有第 %1 个").arg(c.arg(1).i));
}
void playerTrackLength(NativeCall &c)
{
    // The track number is checked before the player is asked, so a wrong index raises even when
    // the length could be read.
    requireTrack(c);
    // With a single track, the length of track 1 is the length of the whole medium.
    c.result().i = player(c)->LengthMs();
}
void playerTrackPosition(NativeCall &c)
{
    requireTrack(c);
    // The only track begins where the medium begins, so its position is 0 milliseconds.
    c.result().i = 0;
}
// TMPDevCapsSet: mpCanEject, mpCanPlay, mpCanRecord, mpCanStep, mpUsesWindow.
void playerCapabilities(NativeCall &c)
{
    const TMediaPlayer *p = player(c);
    // Each bit is the element's place in the list above, counted from 0. An open sound file gives
    // mpCanPlay and mpCanStep, 2 + 8 = 10, and a video adds mpUsesWindow for 26. A closed player
    // gives the empty set.
    putSetBits(c.result(), p->IsOpen() ? (1u << 1) | (1u << 3) | (p->HasVideo() ? 1u << 4 : 0u) : 0u);
}
// TMPModes: mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen.
void playerMode(NativeCall &c)
{
    const TMediaPlayer *p = player(c);
    // The result is the ordinal in the list above, and the order of the tests matters: openness
    // comes first, and an open medium neither playing nor paused counts as stopped, 1. A paused
    // medium gives 5. The values for recording, seeking and mpOpen are not reported.
    c.result().i = !p->IsOpen() ? 0 : p->IsPlaying() ? 2 : p->IsPaused() ? 5 : 1;
}
void playerFrames(NativeCall &c) { c.result().i = player(c)->Frames(); }
void playerSetFrames(NativeCall &c) { player(c)->SetFrames(int(c.arg(1).i)); }
void playerTimeFormat(NativeCall &c) { playerZero(c); }
void playerSetTimeFormat(NativeCall &c)
{
    player(c);
    // Setting tfMilliseconds, ordinal 0, is accepted and changes nothing, so a script may write
    // back the value it read. Any other format raises instead of being ignored, because later
    // positions would be in the wrong unit.
    if (c.arg(1).i != 0)
        throw EInvalidOperation(QStringLiteral("媒体播放器只按毫秒计时，TimeFormat 只能是 tfMilliseconds"));
}
// The position the next Play starts from: set, the medium moves there.
void playerSetStartPos(NativeCall &c)
{
    // The move comes before the value is kept. If it raises, the earlier STARTPOS stays as it was.
    player(c)->SetPositionMs(c.arg(1).i);
    // Keeps the value so that reading STARTPOS gives what was set, not the current position. The
    // reading and writing halves of the binding carry the same datum, "STARTPOS", and must go on
    // doing so.
    writeKept(c);
}
void playerDisplayRect(NativeCall &c) { putRect(c, c.result(), player(c)->DisplayRect()); }
void playerSetDisplayRect(NativeCall &c) { player(c)->SetDisplayRect(toRect(c.arg(1))); }

using PlayerClickHandler = EventHandler<QObject *, int, bool &>;
using PlayerPostClickHandler = EventHandler<QObject *, int>;

TOleContainer *container(NativeCall &c) { return self<TOleContainer>(c); }
void oleLoadFromStream(NativeCall &c) { container(c)->LoadFromStream(take<TStream *>(c, c.arg(1))); }
void oleSaveToStream(NativeCall &c) { container(c)->SaveToStream(take<TStream *>(c, c.arg(1))); }
// Without OLE an object is never running or linked, has no verbs and nothing can be pasted.
void oleFalse(NativeCall &c)
{
    // Answers CANPASTE, LINKED and NEWINSERTED as False and PRIMARYVERB as 0. One helper is enough
    // because Boolean and Integer results share the integer slot.
    container(c);
    c.result().i = 0;
}
void oleEmptyText(NativeCall &c)
{
    // Serves OLECLASSNAME and SOURCEDOC, which have nothing to name without an OLE object.
    container(c);
    putString(c.result(), QString());
}
void oleObjectVerbs(NativeCall &c)
{
    container(c);
    // Each read makes a new empty list that the script owns, as the last argument says. Strings
    // added to it do not reach the container and are not there on the next read.
    putObject(c.result(), new TStringList, true);
}
void oleObject(NativeCall &c)
{
    container(c);
    // The name is written out because the QIV_HELPERS entry passes no datum that needsOle could
    // read.
    TOleContainer::needsOle("OLEOBJECT");
}
void oleState(NativeCall &c) { c.result().i = container(c)->State(); }
// Refreshing the object from its server needs OLE; an empty container has nothing to refresh.
void oleUpdateObject(NativeCall &c)
{
    // On an empty container the call returns quietly, so scripts that refresh as a matter of
    // routine keep running. With something loaded it reports the missing OLE support.
    if (container(c)->State() != TOleContainer::osEmpty)
        TOleContainer::needsOle("UPDATEOBJECT");
}

// A trailing 1 marks a property as read-only, and its binding then has an empty setter. Where two
// types are given, as in "LONGINT INTEGER" for TRACKLENGTH, the first is the value and the second
// the index, which reaches the helper as argument 1.
const ClassDecls kDeclarations[] = {
    {"TOleContainer",
     {{"ALLOWINPLACE", "BOOLEAN"}, {"ALLOWACTIVEDOC", "BOOLEAN"}, {"AUTOVERBMENU", "BOOLEAN"}, {"BORDERSTYLE", "TBORDERSTYLE"}, {"COPYONSAVE", "BOOLEAN"}, {"ICONIC", "BOOLEAN"}, {"OLDSTREAMFORMAT", "BOOLEAN"}, {"ONACTIVATE", "TNOTIFYEVENT"}, {"ONDEACTIVATE", "TNOTIFYEVENT"}, {"ONRESIZE", "TNOTIFYEVENT"}, {"ALIGN", "TALIGN"}, {"ANCHORS", "TANCHORS"}, {"CAPTION", "STRING"}, {"COLOR", "TCOLOR"}, {"CONSTRAINTS", "TSIZECONSTRAINTS"}, {"CTL3D", "BOOLEAN"}, {"DRAGCURSOR", "TCURSOR"}, {"DRAGMODE", "TDRAGMODE"}, {"ENABLED", "BOOLEAN"}, {"PARENTCTL3D", "BOOLEAN"}, {"PARENTSHOWHINT", "BOOLEAN"}, {"POPUPMENU", "TPOPUPMENU"}, {"SHOWHINT", "BOOLEAN"}, {"TABSTOP", "BOOLEAN"}, {"VISIBLE", "BOOLEAN"}, {"ONDRAGDROP", "TDRAGDROPEVENT"}, {"ONDRAGOVER", "TDRAGOVEREVENT"}, {"ONENDDRAG", "TENDDRAGEVENT"}, {"ONENTER", "TNOTIFYEVENT"}, {"ONEXIT", "TNOTIFYEVENT"}, {"ONMOUSEDOWN", "TMOUSEEVENT"}, {"ONMOUSEMOVE", "TMOUSEMOVEEVENT"}, {"ONMOUSEUP", "TMOUSEEVENT"}, {"ONKEYDOWN", "TKEYEVENT"}, {"ONKEYPRESS", "TKEYPRESSEVENT"}, {"ONKEYUP", "TKEYEVENT"}, {"ONSTARTDRAG", "TSTARTDRAGEVENT"}, {"CANPASTE", "BOOLEAN", 1}, {"LINKED", "BOOLEAN", 1}, {"MODIFIED", "BOOLEAN"}, {"NEWINSERTED", "BOOLEAN", 1}, {"OBJECTVERBS", "TSTRINGS", 1}, {"OLECLASSNAME", "STRING", 1}, {"OLEOBJECT", "VARIANT", 1}, {"PRIMARYVERB", "INTEGER", 1}, {"SOURCEDOC", "STRING", 1}, {"STATE", "TOBJECTSTATE", 1}},
     {"Constructor CREATE( AOWNER : TCOMPONENT)", "Function CHANGEICONDIALOG : BOOLEAN", "Procedure CLOSE", "Procedure COPY", "Procedure CREATELINKTOFILE( const FILENAME : STRING; ICONIC : BOOLEAN)", "Procedure CREATEOBJECT( const OLECLASSNAME : STRING; ICONIC : BOOLEAN)", "Procedure CREATEOBJECTFROMFILE( const FILENAME : STRING; ICONIC : BOOLEAN)", "Procedure DESTROYOBJECT", "Procedure DOVERB( VERB : INTEGER)", "Function INSERTOBJECTDIALOG : BOOLEAN", "Procedure LOADFROMFILE( const FILENAME : STRING)", "Procedure LOADFROMSTREAM( STREAM : TSTREAM)", "Function OBJECTPROPERTIESDIALOG : BOOLEAN", "Procedure PASTE", "Function PASTESPECIALDIALOG : BOOLEAN", "Procedure RUN", "Procedure SAVEASDOCUMENT( const FILENAME : STRING)", "Procedure SAVETOFILE( const FILENAME : STRING)", "Procedure SAVETOSTREAM( STREAM : TSTREAM)", "Procedure UPDATEOBJECT", "Procedure UPDATEVERBS"}},
    {"TMediaPlayer",
     {{"COLOREDBUTTONS", "TBUTTONSETS"}, {"ENABLED", "BOOLEAN"}, {"ENABLEDBUTTONS", "TBUTTONSETS"}, {"VISIBLEBUTTONS", "TBUTTONSETS"}, {"ANCHORS", "TANCHORS"}, {"AUTOENABLE", "BOOLEAN"}, {"AUTOOPEN", "BOOLEAN"}, {"AUTOREWIND", "BOOLEAN"}, {"CONSTRAINTS", "TSIZECONSTRAINTS"}, {"DEVICETYPE", "TMPDEVICETYPES"}, {"DISPLAY", "TWINCONTROL"}, {"FILENAME", "STRING"}, {"SHAREABLE", "BOOLEAN"}, {"VISIBLE", "BOOLEAN"}, {"PARENTSHOWHINT", "BOOLEAN"}, {"SHOWHINT", "BOOLEAN"}, {"POPUPMENU", "TPOPUPMENU"}, {"TABSTOP", "BOOLEAN"}, {"ONCLICK", "EMPNOTIFY"}, {"ONENTER", "TNOTIFYEVENT"}, {"ONEXIT", "TNOTIFYEVENT"}, {"ONPOSTCLICK", "EMPPOSTNOTIFY"}, {"ONNOTIFY", "TNOTIFYEVENT"}, {"TRACKLENGTH", "LONGINT INTEGER", 1}, {"TRACKPOSITION", "LONGINT INTEGER", 1}, {"CAPABILITIES", "TMPDEVCAPSSET", 1}, {"ERROR", "LONGINT", 1}, {"ERRORMESSAGE", "STRING", 1}, {"START", "LONGINT", 1}, {"LENGTH", "LONGINT", 1}, {"TRACKS", "LONGINT", 1}, {"FRAMES", "LONGINT"}, {"MODE", "TMPMODES", 1}, {"POSITION", "LONGINT"}, {"WAIT", "BOOLEAN"}, {"NOTIFY", "BOOLEAN"}, {"NOTIFYVALUE", "TMPNOTIFYVALUES", 1}, {"STARTPOS", "LONGINT"}, {"ENDPOS", "LONGINT"}, {"DEVICEID", "WORD", 1}, {"TIMEFORMAT", "TMPTIMEFORMATS"}, {"DISPLAYRECT", "TRECT"}},
     {"constructor Create(AOwner: TComponent)", "Procedure OPEN", "Procedure CLOSE", "Procedure PLAY", "Procedure STOP", "Procedure PAUSE", "Procedure STEP", "Procedure BACK", "Procedure PREVIOUS", "Procedure NEXT", "Procedure STARTRECORDING", "Procedure EJECT", "Procedure SAVE", "Procedure PAUSEONLY", "Procedure RESUME", "Procedure REWIND"}},
};

// Declared members with no entry, such as FILENAME and AUTOOPEN, are left to the properties of the
// class's meta object. WAIT, NOTIFY and ENDPOS are merely kept for the script to read back, so
// setting them calls nothing on the player from here.
const ClassBindings kBindings[] = {
    {"TOleContainer",
     &TOleContainer::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::create), QIV_NEEDS_OLE("CHANGEICONDIALOG"),
      QIV_METHOD("CLOSE", &TOleContainer::Close), QIV_NEEDS_OLE("COPY"), QIV_NEEDS_OLE("CREATELINKTOFILE"),
      QIV_NEEDS_OLE("CREATEOBJECT"), QIV_NEEDS_OLE("CREATEOBJECTFROMFILE"),
      QIV_METHOD("DESTROYOBJECT", &TOleContainer::DestroyObject), QIV_NEEDS_OLE("DOVERB"),
      QIV_NEEDS_OLE("INSERTOBJECTDIALOG"), QIV_METHOD("LOADFROMFILE", &TOleContainer::LoadFromFile),
      QIV_BIND(Method, "LOADFROMSTREAM", oleLoadFromStream), QIV_NEEDS_OLE("OBJECTPROPERTIESDIALOG"),
      QIV_NEEDS_OLE("PASTE"), QIV_NEEDS_OLE("PASTESPECIALDIALOG"), QIV_NEEDS_OLE("RUN"),
      QIV_NEEDS_OLE("SAVEASDOCUMENT"), QIV_METHOD("SAVETOFILE", &TOleContainer::SaveToFile),
      QIV_BIND(Method, "SAVETOSTREAM", oleSaveToStream), QIV_BIND(Method, "UPDATEOBJECT", oleUpdateObject),
      QIV_METHOD("UPDATEVERBS", &TOleContainer::UpdateVerbs), QIV_HELPERS("CANPASTE", oleFalse, {}),
      QIV_HELPERS("LINKED", oleFalse, {}), QIV_PROP("MODIFIED", &TOleContainer::Modified, &TOleContainer::SetModified),
      QIV_HELPERS("NEWINSERTED", oleFalse, {}), QIV_HELPERS("OBJECTVERBS", oleObjectVerbs, {}),
      QIV_HELPERS("OLECLASSNAME", oleEmptyText, {}), QIV_HELPERS("OLEOBJECT", oleObject, {}),
      QIV_HELPERS("PRIMARYVERB", oleFalse, {}), QIV_HELPERS("SOURCEDOC", oleEmptyText, {}),
      QIV_HELPERS("STATE", oleState, {}), QIV_CONTROL_EVENT("ONACTIVATE"), QIV_CONTROL_EVENT("ONDEACTIVATE"),
      QIV_CONTROL_EVENT("ONRESIZE"), QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS, QIV_FOCUS_EVENTS, QIV_MOUSE_EVENTS, QIV_KEY_EVENTS,
      QIV_CONTROL_LAYOUT_HELPERS}},
    {"TMediaPlayer",
     &TMediaPlayer::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::create),
      QIV_HELPERS("PARENTSHOWHINT", look::parentShowHint, look::setParentShowHint), QIV_METHOD("OPEN", &TMediaPlayer::Open),
      QIV_METHOD("CLOSE", &TMediaPlayer::Close), QIV_METHOD("PLAY", &TMediaPlayer::Play), QIV_METHOD("STOP", &TMediaPlayer::Stop),
      QIV_METHOD("PAUSE", &TMediaPlayer::Pause), QIV_METHOD("STEP", &TMediaPlayer::Step), QIV_METHOD("BACK", &TMediaPlayer::Back),
      QIV_METHOD("PREVIOUS", &TMediaPlayer::Previous), QIV_METHOD("NEXT", &TMediaPlayer::Next),
      QIV_UNSUPPORTED("STARTRECORDING"), QIV_UNSUPPORTED("EJECT"), QIV_UNSUPPORTED("SAVE"),
      QIV_METHOD("PAUSEONLY", &TMediaPlayer::PauseOnly), QIV_METHOD("RESUME", &TMediaPlayer::Resume),
      QIV_METHOD("REWIND", &TMediaPlayer::Rewind),
      QIV_FOCUS_EVENTS, QIV_HELPERS("ANCHORS", control::anchors, control::setAnchors),
      QIV_HELPERS("CONSTRAINTS", control::constraints, control::setConstraints),
      QIV_TYPED_EVENT("ONCLICK", PlayerClickHandler, &TMediaPlayer::OnClick),
      QIV_TYPED_EVENT("ONPOSTCLICK", PlayerPostClickHandler, &TMediaPlayer::OnPostClick),
      QIV_EVENT_OF("ONNOTIFY", &TMediaPlayer::OnNotify), QIV_HELPERS("TRACKLENGTH", playerTrackLength, {}),
      QIV_HELPERS("TRACKPOSITION", playerTrackPosition, {}), QIV_HELPERS("CAPABILITIES", playerCapabilities, {}),
      QIV_HELPERS("ERROR", playerZero, {}), QIV_HELPERS("ERRORMESSAGE", playerNoError, {}),
      QIV_HELPERS("START", playerZero, {}), QIV_HELPERS("LENGTH", playerLength, {}), QIV_HELPERS("TRACKS", playerTracks, {}),
      QIV_HELPERS("FRAMES", playerFrames, playerSetFrames), QIV_HELPERS("MODE", playerMode, {}),
      QIV_HELPERS("POSITION", playerPosition, playerSetPosition), QIV_KEPT("WAIT"), QIV_KEPT("NOTIFY"),
      QIV_HELPERS("NOTIFYVALUE", playerZero, {}),
      {BindKind::Property, "STARTPOS", {readKept, "STARTPOS"}, {playerSetStartPos, "STARTPOS"}}, QIV_KEPT("ENDPOS"),
      QIV_HELPERS("DEVICEID", playerDeviceId, {}), QIV_HELPERS("TIMEFORMAT", playerTimeFormat, playerSetTimeFormat),
      QIV_HELPERS("DISPLAYRECT", playerDisplayRect, playerSetDisplayRect)}},
};

} // namespace

std::span<const ClassDecls> oleCtnrsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> oleCtnrsBindings() { return kBindings; }

} // namespace qiv::scripting

// The empty list means this area declares no types of its own. Types its members name, such as
// TMPMODES, TBUTTONSETS and EMPNOTIFY, have to be known to the compiler from elsewhere.
void CompImportOleCtnrs(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::oleCtnrsDeclarations()); }

// The run-side half of the pair, which gives the declared names their native code. A script
// compiled with CompImportOleCtnrs needs this registered in the importer it runs with.
void ExecImportOleCtnrs(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::oleCtnrsBindings()); }
