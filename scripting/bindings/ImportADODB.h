#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The ADODB area: the connection, parameters, command, the ADO datasets and the blob stream, over
// the data layer's datasets (SQLite and PostgreSQL alike).
namespace qiv::scripting {

std::span<const ClassDecls> adodbDeclarations();
std::span<const ClassBindings> adodbBindings();

} // namespace qiv::scripting

// The thirteenth compile-side entry and the eleventh run-side entry.
void CompImportADODB(qiv::pascal::ApiBuilder &x);
void ExecImportADODB(TIFPSRuntimeClassImporter &x);
