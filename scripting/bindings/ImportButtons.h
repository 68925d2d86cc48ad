#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The Buttons area: the speed button and the bitmap button.
namespace qiv::scripting {

std::span<const ClassDecls> buttonsDeclarations();
std::span<const ClassBindings> buttonsBindings();

} // namespace qiv::scripting

// The twenty-third compile-side entry and the twenty-first run-side entry.
void CompImportButtons(qiv::pascal::ApiBuilder &x);
void ExecImportButtons(TIFPSRuntimeClassImporter &x);
