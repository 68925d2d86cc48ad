#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The DBTables area: the database engine's datasets, database, session, batch move, update SQL,
// blob stream and parameter list, with the connection base, the lookup list and the blob field.
namespace qiv::scripting {

std::span<const AreaTypeDecl> dbTablesTypes();
std::span<const ClassDecls> dbTablesDeclarations();
std::span<const ClassBindings> dbTablesBindings();

} // namespace qiv::scripting

// The fourteenth compile-side entry and the twelfth run-side entry.
void CompImportDBTables(qiv::pascal::ApiBuilder &x);
void ExecImportDBTables(TIFPSRuntimeClassImporter &x);
