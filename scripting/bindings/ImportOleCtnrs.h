#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The OleCtnrs area: the OLE container and the media player.
namespace qiv::scripting {

std::span<const ClassDecls> oleCtnrsDeclarations();
std::span<const ClassBindings> oleCtnrsBindings();

} // namespace qiv::scripting

// The twenty-fourth compile-side entry and the twenty-fifth run-side entry.
void CompImportOleCtnrs(qiv::pascal::ApiBuilder &x);
void ExecImportOleCtnrs(TIFPSRuntimeClassImporter &x);
