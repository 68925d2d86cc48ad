#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The Forms area: scroll bars and scrolling containers, the form classes, the application object
// and the monitor, after the area's type TComponentClass.
namespace qiv::scripting {

std::span<const AreaTypeDecl> formsTypes();
std::span<const ClassDecls> formsDeclarations();
std::span<const ClassBindings> formsBindings();

} // namespace qiv::scripting

// The ninth compile-side entry and the seventh run-side entry.
void CompImportForms(qiv::pascal::ApiBuilder &x);
void ExecImportForms(TIFPSRuntimeClassImporter &x);
