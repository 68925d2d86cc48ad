#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The Dialogs area: the common dialogs: open, save, picture, colour and font.
namespace qiv::scripting {

// The event type the area declares before its classes.
std::span<const AreaTypeDecl> dialogsTypes();
std::span<const ClassDecls> dialogsDeclarations();
std::span<const ClassBindings> dialogsBindings();

} // namespace qiv::scripting

// The tenth compile-side entry and the eighth run-side entry.
void CompImportDialogs(qiv::pascal::ApiBuilder &x);
void ExecImportDialogs(TIFPSRuntimeClassImporter &x);
