#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The AppEvnts area: the application-events components.
namespace qiv::scripting {

std::span<const ClassDecls> appEvntsDeclarations();
std::span<const ClassBindings> appEvntsBindings();

} // namespace qiv::scripting

// The eighteenth compile-side entry and the sixteenth run-side entry.
void CompImportAppEvnts(qiv::pascal::ApiBuilder &x);
void ExecImportAppEvnts(TIFPSRuntimeClassImporter &x);
