#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The StdCtrls area: the standard controls with their abstract bases, and the pointer list.
namespace qiv::scripting {

std::span<const ClassDecls> stdCtrlsDeclarations();
std::span<const ClassBindings> stdCtrlsBindings();

} // namespace qiv::scripting

// The seventh compile-side entry and the fifth run-side entry.
void CompImportStdCtrls(qiv::pascal::ApiBuilder &x);
void ExecImportStdCtrls(TIFPSRuntimeClassImporter &x);
