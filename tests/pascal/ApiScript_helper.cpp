/*
 * Takes a Pascal script through compile, load, variable binding and run, and returns at the first
 * step that fails, so the flags of the result show how far it got and error tells why.
 */
#include "tests/pascal/ApiScript_helper.h"

#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"
#include "platform/text/Codec.h"

ApiScriptRun runApiScript(const QByteArray &script, std::shared_ptr<const qiv::pascal::ScriptApi> api,
                          std::shared_ptr<const TIFPSRuntimeClassImporter> importer, const QByteArray &variable,
                          QObject *object)
{
    ApiScriptRun r;
    TIFPSPascalCompiler comp(std::move(api));
    comp.AllowWrite = true;
    r.compiled = comp.Compile(script);
    if (!r.compiled) {
        r.error = comp.MsgCount() ? comp.Msg(0).text : QString();
        return r;
    }
    TIFPSExec exec;
    // Captures r by reference: exec is declared after r and is gone before it.
    exec.OnWrite = [&r](const QByteArray &b) { r.output += qiv::text::fromAnsi(b); };
    r.loaded = exec.LoadProgram(comp.GetOutput(), std::move(importer));
    if (!r.loaded) {
        r.error = exec.ExceptionText();
        return r;
    }
    exec.SetVarToInstance(variable, object);
    r.ran = exec.RunScript();
    if (!r.ran)
        r.error = exec.ExceptionText();
    return r;
}
