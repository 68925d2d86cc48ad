#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The ImgList area: image lists and the links that hear of their changes.
namespace qiv::scripting {

std::span<const ClassDecls> imgListDeclarations();
std::span<const ClassBindings> imgListBindings();

} // namespace qiv::scripting

// The twenty-second compile-side entry and the twentieth run-side entry.
void CompImportImgList(qiv::pascal::ApiBuilder &x);
void ExecImportImgList(TIFPSRuntimeClassImporter &x);
