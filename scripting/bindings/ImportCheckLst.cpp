/*
 * Makes the check list box available to Pascal scripts, with one table for the compile side and
 * one for the run side.
 */
#include "scripting/bindings/ImportCheckLst.h"

#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/std/TExtCtrls.h"

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// The second word of a type is the index: CHECKED, ITEMENABLED and STATE are read and written per
// list item.
const ClassDecls kDeclarations[] = {
    {"TCheckListBox",
     {{"ALLOWGRAYED", "Boolean"}, {"FLAT", "Boolean"}, {"OnClickCheck", "TNotifyEvent"}, {"CHECKED", "boolean Integer"},
      {"ITEMENABLED", "boolean Integer"}, {"STATE", "TCheckBoxState Integer"}},
     {"constructor Create(AOwner: TComponent)"}},
};

// Writing an indexed property delivers the value before the index, so the setters go through
// callIndexFirst to get the item number first. Reading has only the index and uses plain call.
const ClassBindings kBindings[] = {
    {"TCheckListBox",
     &TCheckListBox::staticMetaObject,
     {QIV_EVENT_OF("ONCLICKCHECK", &TCheckListBox::OnClickCheck),
      QIV_HELPERS("CHECKED", call<&TCheckListBox::Checked>, callIndexFirst<&TCheckListBox::SetChecked>),
      QIV_HELPERS("ITEMENABLED", call<&TCheckListBox::ItemEnabled>, callIndexFirst<&TCheckListBox::SetItemEnabled>),
      QIV_HELPERS("STATE", call<&TCheckListBox::State>, callIndexFirst<&TCheckListBox::SetState>),
      QIV_BIND(Constructor, "CREATE", component::create)}},
};

} // namespace

std::span<const ClassDecls> checkLstDeclarations() { return kDeclarations; }
std::span<const ClassBindings> checkLstBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportCheckLst(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::checkLstDeclarations()); }

void ExecImportCheckLst(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::checkLstBindings()); }
