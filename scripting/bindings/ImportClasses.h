#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The Classes area: streams, string lists, bit sets, the parser, TComponent again, and the filers,
// after the area's seven method types.
namespace qiv::scripting {

std::span<const AreaTypeDecl> classesTypes();
std::span<const ClassDecls> classesDeclarations();
std::span<const ClassBindings> classesBindings();

} // namespace qiv::scripting

// The fourth compile-side entry and the second run-side entry.
void CompImportClasses(qiv::pascal::ApiBuilder &x);
void ExecImportClasses(TIFPSRuntimeClassImporter &x);
