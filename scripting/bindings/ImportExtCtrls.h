#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The ExtCtrls area: shapes, paint boxes, images, bevels, timers, panels, notebooks and their
// pages, headers, radio groups, the picture classes, the design stage's settings, the control bar
// and the explorer-style button with its popup.
namespace qiv::scripting {

std::span<const AreaTypeDecl> extCtrlsTypes();
std::span<const ClassDecls> extCtrlsDeclarations();
std::span<const ClassBindings> extCtrlsBindings();

} // namespace qiv::scripting

// The eighth compile-side entry and the sixth run-side entry.
void CompImportExtCtrls(qiv::pascal::ApiBuilder &x);
void ExecImportExtCtrls(TIFPSRuntimeClassImporter &x);
