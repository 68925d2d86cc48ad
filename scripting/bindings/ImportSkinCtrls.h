#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The SkinCtrls area: the skinned controls and their bases, the skin engine with its skin source
// and skin objects, the skinned form frame, menus, message boxes, the pack's bitmaps, and the one
// member of the image list that the image-list area does not declare.
namespace qiv::scripting {

std::span<const ClassDecls> skinCtrlsDeclarations();
std::span<const ClassBindings> skinCtrlsBindings();

} // namespace qiv::scripting

// The twenty-first compile-side entry and the nineteenth run-side entry.
void CompImportSkinCtrls(qiv::pascal::ApiBuilder &x);
void ExecImportSkinCtrls(TIFPSRuntimeClassImporter &x);
