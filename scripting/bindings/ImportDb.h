#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

namespace qiv::scripting {

// The Db area: datasets, fields, data sources, parameters, field and index definitions, the
// collections and the two exception classes, in the area's order.
std::span<const ClassDecls> dbDeclarations();
std::span<const ClassBindings> dbBindings();

} // namespace qiv::scripting

// The twelfth compile-side entry and the tenth run-side entry.
void CompImportDb(qiv::pascal::ApiBuilder &x);
void ExecImportDb(TIFPSRuntimeClassImporter &x);
