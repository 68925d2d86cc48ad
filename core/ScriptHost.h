#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

class TCustomDBCell;
class TDBTemplate;
class TEvent;
class TIFPS3CompExec;
class TIFPS3DebugCompExec;
class TIFPSPascalCompiler;
class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ScriptApi;
}

namespace qiv::core {

// What the cells need of the scripting library, which sits above them: the shared script API
// (compile side and run side) and the application functions registered on every compile. The
// program fills it once at start-up; until then cells compile against the engine's own library.
struct ScriptHost
{
    std::function<std::shared_ptr<const pascal::ScriptApi>()> api;
    std::function<std::shared_ptr<const TIFPSRuntimeClassImporter>()> importer;
    // Registers the application functions on a compiler that is compiling a cell's script.
    std::function<void(TCustomDBCell &, TIFPSPascalCompiler &)> registerAppFunctions;
    // Hands an event with breakpoints to the debugger window and returns when the window is
    // hidden again; the form is the cell's running form (none while it is being made), whose
    // closing ends the debugging. Without one, such an event runs like any other.
    std::function<void(TIFPS3DebugCompExec &, const TEvent &, TDBTemplate *form)> debugEvent;
};

ScriptHost &scriptHost();
void setScriptHost(ScriptHost host);

} // namespace qiv::core
