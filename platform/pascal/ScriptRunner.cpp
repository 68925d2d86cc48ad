/*
 * Compiles a script, loads the result into a new executor and, for run(), executes its main block.
 * Each stage ends the work on failure and leaves its text in the report; run() and check() differ
 * only in the last stage. The API and the importer come from setApi(), which therefore has to be
 * called first.
 */
#include "platform/pascal/ScriptRunner.h"

#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"

#include "platform/text/Codec.h"

namespace qiv::pascal {

QByteArray ScriptRunner::fileToAnsi(const QByteArray &file)
{
    return text::fileToAnsi(file);
}

void ScriptRunner::setApi(std::shared_ptr<const ScriptApi> api, std::shared_ptr<const TIFPSRuntimeClassImporter> importer)
{
    m_api = std::move(api);
    m_importer = std::move(importer);
}

ScriptRunner::Result ScriptRunner::execute(const QByteArray &ansiSource, bool runMainBlock)
{
    Result r;
    TIFPSPascalCompiler compiler(m_api);
    compiler.AllowWrite = true;
    if (!compiler.Compile(ansiSource)) {
        r.status = CompileFailed;
        for (int i = 0; i < compiler.MsgCount(); ++i)
            r.report += compiler.MsgToString(i) + QLatin1Char('\n');
        return r;
    }
    TIFPSExec exec;
    exec.OnWrite = m_output;
    // A load failure, such as an import that has no native, gets the same status as a compile
    // error.
    if (!exec.LoadProgram(compiler.GetOutput(), m_importer)) {
        r.status = CompileFailed;
        r.report = exec.ExceptionText() + QLatin1Char('\n');
        return r;
    }
    if (!runMainBlock) {
        r.report = QStringLiteral("OK\n");
        return r;
    }
    // A false return without an error code still counts as Ran.
    if (!exec.RunScript() && exec.ExceptionCode() != TIFError::erNoError) {
        r.status = RunFailed;
        // One multi-argument arg(): a "%1" inside the error text must stay as it is.
        r.report = QStringLiteral("Runtime Error: %1 at [%2:%3]\n")
                       .arg(exec.ExceptionText(), QString::number(exec.ExceptionRow()),
                            QString::number(exec.ExceptionCol()));
    }
    return r;
}

ScriptRunner::Result ScriptRunner::run(const QByteArray &ansiSource)
{
    return execute(ansiSource, true);
}

ScriptRunner::Result ScriptRunner::check(const QByteArray &ansiSource)
{
    return execute(ansiSource, false);
}

} // namespace qiv::pascal
