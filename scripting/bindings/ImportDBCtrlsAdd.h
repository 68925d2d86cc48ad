#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The DBCtrlsAdd area: the control grid, the program's data grid with its columns and cell
// information, the XP-style button and the navigator button.
namespace qiv::scripting {

std::span<const ClassDecls> dbCtrlsAddDeclarations();
std::span<const ClassBindings> dbCtrlsAddBindings();

} // namespace qiv::scripting

// The twenty-fifth compile-side entry and the twenty-second run-side entry.
void CompImportDBCtrlsAdd(qiv::pascal::ApiBuilder &x);
void ExecImportDBCtrlsAdd(TIFPSRuntimeClassImporter &x);
