#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The CheckLst area: the check list box.
namespace qiv::scripting {

std::span<const ClassDecls> checkLstDeclarations();
std::span<const ClassBindings> checkLstBindings();

} // namespace qiv::scripting

// The eleventh compile-side entry and the ninth run-side entry.
void CompImportCheckLst(qiv::pascal::ApiBuilder &x);
void ExecImportCheckLst(TIFPSRuntimeClassImporter &x);
