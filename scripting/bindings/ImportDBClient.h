#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The DBClient area: the in-memory client dataset, its aggregates and the remote-server base.
namespace qiv::scripting {

std::span<const ClassDecls> dbClientDeclarations();
std::span<const ClassBindings> dbClientBindings();

} // namespace qiv::scripting

// The twentieth compile-side entry and the eighteenth run-side entry.
void CompImportDBClient(qiv::pascal::ApiBuilder &x);
void ExecImportDBClient(TIFPSRuntimeClassImporter &x);
