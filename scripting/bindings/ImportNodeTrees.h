#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

namespace qiv::scripting {

// The data-bound node trees as scripts see them. The DBCtrls area (ImportDBCtrls) declares and
// binds the SQL-bound tree, its base and its node among its classes; the DBMan area adds the
// simple data-bound tree and its base after its own classes.
std::span<const AreaTypeDecl> dbCtrlsTypes();
std::span<const ClassDecls> sqlTreeDeclarations();
std::span<const ClassBindings> sqlTreeBindings();
std::span<const ClassDecls> woxTreeDeclarations();
std::span<const ClassBindings> woxTreeBindings();

} // namespace qiv::scripting
