#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The DBCtrls area: the data-aware controls and data links, the browse-grid family with its
// columns, footers and sum lists, the program's own editors, navigator and SQL-bound node tree
// (whose tables ImportNodeTrees keeps), the mask edit and the data grid. The tables list the
// classes in the area's order; the tree's three classes stand between the button editor and the
// mask edit.
namespace qiv::scripting {

std::span<const ClassDecls> dbCtrlsDeclarations();     // before the node tree
std::span<const ClassDecls> dbCtrlsDeclarationsTail(); // after it
std::span<const ClassBindings> dbCtrlsBindings();
std::span<const ClassBindings> dbCtrlsBindingsTail();

} // namespace qiv::scripting

// The sixteenth compile-side entry and the fourteenth run-side entry.
void CompImportDBCtrls(qiv::pascal::ApiBuilder &x);
void ExecImportDBCtrls(TIFPSRuntimeClassImporter &x);
