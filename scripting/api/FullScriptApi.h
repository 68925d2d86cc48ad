#pragma once

#include <memory>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ScriptApi;
}

namespace qiv::scripting {

// The whole script API: the compile side (class tree, types, constants, every area's classes
// and members, the function libraries) and the run side (every area's run-time classes). Built
// once per process on first use and immutable after, shared by every compile of every cell.
// The compile side's classes TObject and Exception are the engine's own, so scripts create, raise
// and free objects with the engine's Create and Free where no area binds more.
struct FullScriptApi {
    std::shared_ptr<const pascal::ScriptApi> api;
    std::shared_ptr<const TIFPSRuntimeClassImporter> importer;
};

// A compile uses it as TIFPSPascalCompiler(fullScriptApi().api) and loads its program with
// TIFPSExec::LoadProgram(program, fullScriptApi().importer); a runner takes both at once:
// ScriptRunner::setApi(a.api, a.importer).
const FullScriptApi &fullScriptApi();

} // namespace qiv::scripting
