#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The IniFiles area: TCustomIniFile, TIniFile and TMemIniFile.
namespace qiv::scripting {

std::span<const ClassDecls> iniFilesDeclarations();
std::span<const ClassBindings> iniFilesBindings();

} // namespace qiv::scripting

// The twenty-seventh compile-side entry and the twenty-fourth run-side entry.
void CompImportIniFiles(qiv::pascal::ApiBuilder &x);
void ExecImportIniFiles(TIFPSRuntimeClassImporter &x);
