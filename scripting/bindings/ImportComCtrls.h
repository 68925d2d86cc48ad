#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The ComCtrls area: list views, tree views, rich edits, tab and page controls, status bars,
// progress bars, date-time pickers and up-down controls, with their items, nodes, columns, panels
// and text attributes, after the area's thirteen types.
namespace qiv::scripting {

std::span<const AreaTypeDecl> comCtrlsTypes();
std::span<const ClassDecls> comCtrlsDeclarations();
std::span<const ClassBindings> comCtrlsBindings();

} // namespace qiv::scripting

// The nineteenth compile-side entry and the seventeenth run-side entry.
void CompImportComCtrls(qiv::pascal::ApiBuilder &x);
void ExecImportComCtrls(TIFPSRuntimeClassImporter &x);
