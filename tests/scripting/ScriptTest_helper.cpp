#include "ScriptTest_helper.h"

#include "scripting/FullScriptApi.h"

#include "platform/pascal/ScriptRunner.h"
#include "platform/text/Codec.h"

ScriptOutcome runScript(const QString &source)
{
    const qiv::scripting::FullScriptApi &full = qiv::scripting::fullScriptApi();
    qiv::pascal::ScriptRunner runner;
    runner.setApi(full.api, full.importer);
    ScriptOutcome out;
    runner.setOutput([&out](const QByteArray &bytes) { out.output += qiv::text::fromAnsi(bytes); });
    const qiv::pascal::ScriptRunner::Result r = runner.run(qiv::text::toAnsi(source));
    out.compiled = r.status != qiv::pascal::ScriptRunner::CompileFailed;
    out.ran = r.status == qiv::pascal::ScriptRunner::Ran;
    out.report = r.report.trimmed();
    return out;
}
