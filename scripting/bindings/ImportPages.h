#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The Pages area: the gradient page control and its sheets, the bitmap holder they share, its
// change link and the page control's component editor.
namespace qiv::scripting {

std::span<const ClassDecls> pagesDeclarations();
std::span<const ClassBindings> pagesBindings();

} // namespace qiv::scripting

// The twenty-sixth compile-side entry and the twenty-third run-side entry.
void CompImportPages(qiv::pascal::ApiBuilder &x);
void ExecImportPages(TIFPSRuntimeClassImporter &x);
