// Compiles any bytes as a script against the whole script API, as an event script is compiled.
// Nothing runs.
#include "fuzz/FuzzSupport.h"

#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/text/Exception.h"
#include "scripting/api/FullScriptApi.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qiv::fuzz::initialize(argc, argv);
    // Built once, as the program does, so an input pays for its compile alone.
    qiv::scripting::fullScriptApi();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        TIFPSPascalCompiler compiler(qiv::scripting::fullScriptApi().api);
        compiler.Compile(qiv::fuzz::bytesOf(data, size));
    } catch (const Exception &) {
    }
    qiv::fuzz::settle();
    return 0;
}
