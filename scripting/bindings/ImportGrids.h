#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The Grids area: the form library's grid of cells, its drawn grid and its grid of texts.
namespace qiv::scripting {

std::span<const ClassDecls> gridsDeclarations();
std::span<const ClassBindings> gridsBindings();

} // namespace qiv::scripting

// The seventeenth compile-side entry and the fifteenth run-side entry.
void CompImportGrids(qiv::pascal::ApiBuilder &x);
void ExecImportGrids(TIFPSRuntimeClassImporter &x);
