#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The Menus area: main and pop-up menus, their items and the list of pop-up menus.
namespace qiv::scripting {

std::span<const ClassDecls> menusDeclarations();
std::span<const ClassBindings> menusBindings();

} // namespace qiv::scripting

// The fifteenth compile-side entry and the thirteenth run-side entry.
void CompImportMenus(qiv::pascal::ApiBuilder &x);
void ExecImportMenus(TIFPSRuntimeClassImporter &x);
