#pragma once

#include "scripting/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

namespace qiv::scripting {

// The data-bound node trees as scripts see them. The DBCtrls area declares and binds the SQL-bound
// tree, its base and its node (its other classes join the area where they are built); the DBMan
// area adds the simple data-bound tree and its base after its own classes.
std::span<const AreaTypeDecl> dbCtrlsTypes();
std::span<const ClassDecls> sqlTreeDeclarations();
std::span<const ClassBindings> sqlTreeBindings();
std::span<const ClassDecls> woxTreeDeclarations();
std::span<const ClassBindings> woxTreeBindings();

} // namespace qiv::scripting

// The sixteenth compile-side entry and the fourteenth run-side entry.
void CompImportDBCtrls(qiv::pascal::ApiBuilder &x);
void ExecImportDBCtrls(TIFPSRuntimeClassImporter &x);
