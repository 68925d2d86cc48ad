/*
 * Makes a page control, its sheets, their bitmap holder, its change link and a component editor
 * usable from scripts. One table holds the script headings as text, the other pairs upper-case
 * member names with native code, and the two entry points at the end hand them to declareArea and
 * bindArea. A bound function receives a NativeCall, gets its object with self, reads arguments
 * from arg(1) up and puts the answer in result(). Adapters stand where a record, canvas or bitmap
 * has to be converted; plain members are bound straight to the native method.
 */
#include "scripting/bindings/ImportPages.h"

#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TBitmapHolder.h"
#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/widgets/std/TPageControlesEditor.h"

namespace qiv::scripting {

namespace {

using namespace binding;
using pascal::NativeCall;

// Assigning a bitmap copies its picture (nil empties the own one), as the controls' setters do.
template <class T>
void readBitmap(NativeCall &c)
{
    // Instantiated for the sheet, the page control and the holder, so T has to offer both Bitmap()
    // and SetBitmap().
    putObject(c.result(), self<T>(c)->Bitmap());
}
template <class T>
void writeBitmap(NativeCall &c)
{
    self<T>(c)->SetBitmap(take<TBitmap *>(c, c.arg(1)));
}
// TABBITMAP belongs to the page control alone, so this pair names its class instead of being a
// template.
void readTabBitmap(NativeCall &c) { putObject(c.result(), self<TPageControles>(c)->TabBitmap()); }
void writeTabBitmap(NativeCall &c) { self<TPageControles>(c)->SetTabBitmap(take<TBitmap *>(c, c.arg(1))); }

// The drawing methods take the TRect record as given: Left and Top place the picture, Right and
// Bottom are the size (DrawOn, StretchOn) or the far edges (TiledOn).
QRect record(const pascal::Slot &s)
{
    // QRect::right() is left plus width minus 1. Pushing the far edges out by one makes right()
    // and bottom() read as the record's Right and Bottom: a rect with left 10 and width 40 has
    // right() 49, and 50 after the adjustment.
    return toRect(s).adjusted(0, 0, 1, 1);
}
// A device handle here names a canvas (TCanvas.Handle); any other number draws nothing.
TCanvas *canvasOf(NativeCall &c, int arg)
{
    // Shared by the three methods whose names end in H; for them the handle is argument 2.
    return TCanvas::fromHandle(c.arg(arg).i);
}
void drawOnH(NativeCall &c)
{
    self<TBitmapHolder>(c)->DrawOn(record(c.arg(1)), canvasOf(c, 2), int(c.arg(3).i), int(c.arg(4).i));
}
void tiledOnH(NativeCall &c) { self<TBitmapHolder>(c)->TiledOn(record(c.arg(1)), canvasOf(c, 2)); }
void stretchOnH(NativeCall &c) { self<TBitmapHolder>(c)->StretchOn(record(c.arg(1)), canvasOf(c, 2)); }
// Same drawing as drawOnH, with the target given as a TCanvas object, so no handle has to be
// looked up.
void drawOn(NativeCall &c)
{
    self<TBitmapHolder>(c)->DrawOn(record(c.arg(1)), take<TCanvas *>(c, c.arg(2)), int(c.arg(3).i), int(c.arg(4).i));
}
void tiledOn(NativeCall &c) { self<TBitmapHolder>(c)->TiledOn(record(c.arg(1)), take<TCanvas *>(c, c.arg(2))); }
void stretchOn(NativeCall &c) { self<TBitmapHolder>(c)->StretchOn(record(c.arg(1)), take<TCanvas *>(c, c.arg(2))); }

void linkSender(NativeCall &c) { putObject(c.result(), self<TLinkChange>(c)->Sender()); }
void setLinkSender(NativeCall &c) { self<TLinkChange>(c)->SetSender(take<TBitmapHolder *>(c, c.arg(1))); }

using ChangingToTabHandler = EventHandler<QObject *, int, bool &>;

// Property entries pair a name with a type name, method entries are full headings. The names have
// to agree with kBindings, which carries the code; some properties, such as COLOR, have no entry
// of their own there and just their class's meta-object is listed.
const ClassDecls kDeclarations[] = {
    {"TCustomTabSheetes",
     {{"TABCOLOR", "TCOLOR"}, {"TABENDCOLOR", "TCOLOR"}, {"TABFONTCOLOR", "TCOLOR"}},
     {"Constructor CREATE( AOWNER : TCOMPONENT)"}},
    {"TTabSheetes",
     {{"BEVELWIDTH", "TBEVELWIDTH"}, {"BITMAP", "TBITMAP"}, {"BITMAPHOLDER", "TBITMAPHOLDER"}, {"BORDERWIDTH", "INTEGER"}, {"COLOR", "TCOLOR"}, {"PARENTCOLOR", "BOOLEAN"}},
     {"Constructor CREATE( AOWNER : TCOMPONENT)"}},
    {"TCustomPageControles",
     {{"TABFILLGRADIENT", "BOOLEAN"}, {"ONCHANGINGTOTAB", "TTOTABCHANGINGEVENT"}},
     {"Constructor CREATE( AOWNER : TCOMPONENT)"}},
    {"TPageControlBles", {}, {}},
    {"TPageControles",
     {{"COLOR", "TCOLOR"}, {"BITMAP", "TBITMAP"}, {"TABBITMAP", "TBITMAP"}, {"BITMAPHOLDER", "TBITMAPHOLDER"}, {"BEVELWIDTH", "TBEVELWIDTH"}, {"BORDERINVISIBLE", "BOOLEAN"}},
     {"Constructor CREATE( AOWNER : TCOMPONENT)"}},
    {"TPageControlesEditor",
     {},
     {"Procedure EXECUTEVERB( INDEX : INTEGER)", "Function GETVERB( INDEX : INTEGER) : STRING", "Function GETVERBCOUNT : INTEGER"}},
    {"TBitmapHolder",
     {{"BITMAP", "TBITMAP"}},
     {"Constructor CREATE( AOWNER : TCOMPONENT)", "procedure REGISTERCHANGES(Value: TLinkChange)", "procedure UNREGISTERCHANGES(Value: TLinkChange)", "procedure DRAWONH(Dest: TRect ; handle: THandle ; Xsrc, Ysrc : Integer)", "procedure TILEDONH(Dest: TRect ; handle: THandle)", "procedure STRETCHONH(Dest: TRect ; handle: THandle)", "procedure DRAWON(Dest: TRect ; Canevas: TCanvas ; Xsrc, Ysrc : Integer)", "procedure TILEDON(Dest: TRect ; Canevas: TCanvas);", "procedure STRETCHON(Dest: TRect ; Canevas: TCanvas)", "function ISEMPTY : Boolean"}},
    {"TLinkChange",
     {{"ONCHANGE", "TNOTIFYEVENT"}, {"SENDER", "TBITMAPHOLDER"}},
     {"procedure CHANGE"}},
};

// One shared helper serves CREATE for the sheet and page control classes; the bitmap holder uses
// QIV_CREATE with its own type.
#define QIV_CREATES QIV_BIND(Constructor, "CREATE", component::create)

// The two TCustom names are backed by the meta-objects of the concrete sheet and page control.
// TPageControlBles has a null meta-object and no members: the name is there for scripts and
// nothing is bound to it.
const ClassBindings kBindings[] = {
    {"TCustomTabSheetes", &TTabSheetes::staticMetaObject, {QIV_CREATES}},
    {"TTabSheetes",
     &TTabSheetes::staticMetaObject,
     {QIV_CREATES, QIV_HELPERS("BITMAP", readBitmap<TTabSheetes>, writeBitmap<TTabSheetes>)}},
    {"TCustomPageControles",
     &TPageControles::staticMetaObject,
     {QIV_CREATES, QIV_TYPED_EVENT("ONCHANGINGTOTAB", ChangingToTabHandler, &TPageControles::OnChangingToTab)}},
    {"TPageControlBles", nullptr, {}},
    {"TPageControles",
     &TPageControles::staticMetaObject,
     {QIV_CREATES, QIV_HELPERS("BITMAP", readBitmap<TPageControles>, writeBitmap<TPageControles>),
      QIV_HELPERS("TABBITMAP", readTabBitmap, writeTabBitmap)}},
    {"TPageControlesEditor",
     &TPageControlesEditor::staticMetaObject,
     {QIV_METHOD("EXECUTEVERB", &TPageControlesEditor::ExecuteVerb), QIV_METHOD("GETVERB", &TPageControlesEditor::GetVerb),
      QIV_METHOD("GETVERBCOUNT", &TPageControlesEditor::GetVerbCount)}},
    {"TBitmapHolder",
     &TBitmapHolder::staticMetaObject,
     {QIV_CREATE(TBitmapHolder), QIV_METHOD("REGISTERCHANGES", &TBitmapHolder::RegisterChanges),
      QIV_METHOD("UNREGISTERCHANGES", &TBitmapHolder::UnRegisterChanges), QIV_BIND(Method, "DRAWONH", drawOnH),
      QIV_BIND(Method, "TILEDONH", tiledOnH), QIV_BIND(Method, "STRETCHONH", stretchOnH),
      QIV_BIND(Method, "DRAWON", drawOn), QIV_BIND(Method, "TILEDON", tiledOn), QIV_BIND(Method, "STRETCHON", stretchOn),
      QIV_METHOD("ISEMPTY", &TBitmapHolder::IsEmpty),
      QIV_HELPERS("BITMAP", readBitmap<TBitmapHolder>, writeBitmap<TBitmapHolder>)}},
    // CHANGE tells the link's OnChange what its holder tells it.
    {"TLinkChange",
     &TLinkChange::staticMetaObject,
     {QIV_METHOD("CHANGE", &TLinkChange::Change),
      QIV_HELPERS("ONCHANGE", (readEvent<&TLinkChange::OnChange>), (writeEvent<&TLinkChange::OnChange>)),
      QIV_HELPERS("SENDER", linkSender, setLinkSender)}},
};

} // namespace

// The tables are static arrays, so the spans stay valid for the whole run.
std::span<const ClassDecls> pagesDeclarations() { return kDeclarations; }
std::span<const ClassBindings> pagesBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportPages(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::pagesDeclarations()); }

void ExecImportPages(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::pagesBindings()); }
