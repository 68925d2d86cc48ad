#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

namespace qiv::scripting {

// The node-model classes of the DBMan area (cells, events, the run-form base and the cell
// datasets) in the area's order; the controls and the second node tree of the same area are
// added where they are built.
std::span<const ClassDecls> dbManDeclarations();
std::span<const ClassBindings> dbManBindings();

} // namespace qiv::scripting

// The last compile-side entry and the last run-side entry.
void CompImportDBMan(qiv::pascal::ApiBuilder &x);
void ExecImportDBMan(TIFPSRuntimeClassImporter &x);
