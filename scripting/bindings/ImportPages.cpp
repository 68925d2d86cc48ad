#include "scripting/bindings/ImportPages.h"

#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "controls/TPageControles.h"
#include "controls/TPageControlesEditor.h"

namespace qiv::scripting {

namespace {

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

#define QIV_CREATES QIV_BIND(Constructor, "CREATE", component::create)

const ClassBindings kBindings[] = {
    {"TCustomTabSheetes", &TTabSheetes::staticMetaObject, {QIV_CREATES}},
    {"TTabSheetes", &TTabSheetes::staticMetaObject, {QIV_CREATES}},
    {"TCustomPageControles", &TPageControles::staticMetaObject, {QIV_CREATES}},
    {"TPageControlBles", nullptr, {}},
    {"TPageControles", &TPageControles::staticMetaObject, {QIV_CREATES}},
    {"TPageControlesEditor",
     &TPageControlesEditor::staticMetaObject,
     {QIV_METHOD("EXECUTEVERB", &TPageControlesEditor::ExecuteVerb), QIV_METHOD("GETVERB", &TPageControlesEditor::GetVerb),
      QIV_METHOD("GETVERBCOUNT", &TPageControlesEditor::GetVerbCount)}},
    // The shared bitmaps and their change links have no natives yet.
    {"TBitmapHolder", nullptr, {}},
    {"TLinkChange", nullptr, {}},
};

} // namespace

std::span<const ClassDecls> pagesDeclarations() { return kDeclarations; }
std::span<const ClassBindings> pagesBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportPages(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::pagesDeclarations()); }

void ExecImportPages(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::pagesBindings()); }
