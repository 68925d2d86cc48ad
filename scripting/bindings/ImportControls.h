#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

#define QIV_CONTROL_LAYOUT_HELPERS                                                                   \
    QIV_HELPERS("ALIGN", ::qiv::scripting::control::align, ::qiv::scripting::control::setAlign),       \
        QIV_HELPERS("ANCHORS", ::qiv::scripting::control::anchors, ::qiv::scripting::control::setAnchors), \
        QIV_HELPERS("CONSTRAINTS", ::qiv::scripting::control::constraints, ::qiv::scripting::control::setConstraints)

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
struct NativeCall;
}

// The Controls area: the control base classes over every widget of a form, actions, drag images,
// size constraints and drag objects, after the area's type TWinControlClass.
namespace qiv::scripting {

std::span<const AreaTypeDecl> controlsTypes();
std::span<const ClassDecls> controlsDeclarations();
std::span<const ClassBindings> controlsBindings();

// TControl's helpers for Align, Anchors, Constraints and Action, for the classes that declare
// these properties again.
namespace control {
void align(pascal::NativeCall &c);
void setAlign(pascal::NativeCall &c);
void anchors(pascal::NativeCall &c);
void setAnchors(pascal::NativeCall &c);
void constraints(pascal::NativeCall &c);
void setConstraints(pascal::NativeCall &c);
void action(pascal::NativeCall &c);
void setAction(pascal::NativeCall &c);
// TControl.Dock, for the forms that declare it again.
void dock(pascal::NativeCall &c);
} // namespace control

} // namespace qiv::scripting

// The sixth compile-side entry and the fourth run-side entry.
void CompImportControls(qiv::pascal::ApiBuilder &x);
void ExecImportControls(TIFPSRuntimeClassImporter &x);
