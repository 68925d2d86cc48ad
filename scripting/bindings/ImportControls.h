#pragma once

#include "scripting/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The Controls area: the control base classes over every widget of a form, actions, drag images,
// size constraints and drag objects, after the area's type TWinControlClass.
namespace qiv::scripting {

std::span<const AreaTypeDecl> controlsTypes();
std::span<const ClassDecls> controlsDeclarations();
std::span<const ClassBindings> controlsBindings();

} // namespace qiv::scripting

// The sixth compile-side entry and the fourth run-side entry.
void CompImportControls(qiv::pascal::ApiBuilder &x);
void ExecImportControls(TIFPSRuntimeClassImporter &x);
