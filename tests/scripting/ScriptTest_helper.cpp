/*
 * Compiles and runs scripts for the tests and turns what happened into a ScriptOutcome. runScript
 * goes through the ScriptRunner, while the functions that take objects end in LiveScript::run,
 * which compiles, loads, binds the objects and then runs. Small helpers read back what a script
 * left in a database file or in its memory blocks.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "scripting/api/FullScriptApi.h"
#include "scripting/rtl/MemoryBlocks.h"

#include "platform/pascal/PublishedProperty.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/ScriptRunner.h"
#include "platform/text/Codec.h"
#include "platform/vcl/PublishedProperties.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtCore/QVariant>

void installScriptWiring() { qiv::pascal::PublishedProperty::install<qiv::vcl::ScriptPublishedProperties>(); }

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

ScriptOutcome runWithObject(const QString &source, const QByteArray &name, const QByteArray &cls, QObject *object)
{
    return runWithObjects(source, {{name, cls, object}});
}

ScriptOutcome runWithObjects(const QString &source, const QList<ScriptObject> &objects)
{
    // The executor ends with this function, so handlers the script assigned cannot run later. A
    // test that needs them keeps its own LiveScript.
    LiveScript script;
    return script.run(source, objects);
}

LiveScript::LiveScript() : m_exec(std::make_unique<TIFPSExec>()), m_output(std::make_shared<QString>()) {}

LiveScript::~LiveScript() = default;

QString LiveScript::lastError() const { return m_exec->ExceptionText(); }

ScriptOutcome LiveScript::run(const QString &source, const QList<ScriptObject> &objects)
{
    const qiv::scripting::FullScriptApi &full = qiv::scripting::fullScriptApi();
    TIFPSPascalCompiler comp(full.api);
    comp.AllowWrite = true;
    // The objects are declared while compiling, so the script can name them without a var section.
    comp.OnUses = [&](TIFPSPascalCompiler &c) {
        for (const ScriptObject &o : objects)
            c.DeclareVariable(o.name, o.cls);
    };
    ScriptOutcome out;
    if (!comp.Compile(qiv::text::toAnsi(source))) {
        for (int i = 0; i < comp.MsgCount(); ++i)
            out.report += comp.MsgToString(i) + QLatin1Char('\n');
        return out;
    }
    // The lambda holds its own share of the string, so handlers that write after run() has
    // returned still reach it through output().
    m_exec->OnWrite = [sink = m_output](const QByteArray &b) { *sink += qiv::text::fromAnsi(b); };
    // A script that compiles but does not load, for instance for a missing import, counts as not
    // compiled.
    out.compiled = m_exec->LoadProgram(comp.GetOutput(), full.importer);
    if (!out.compiled) {
        out.report = m_exec->ExceptionText();
        return out;
    }
    // Variables exist in the executor only after loading and must hold their objects before the
    // first statement runs.
    for (const ScriptObject &o : objects)
        m_exec->SetVarToInstance(o.name.toUpper(), o.object);
    out.ran = m_exec->RunScript();
    if (!out.ran)
        out.report = m_exec->ExceptionText();
    // Copied before clearing, so that output() afterwards holds just what handlers write later.
    out.output = *m_output;
    m_output->clear();
    return out;
}

ScriptOutcome runScriptWith(const QList<ScriptVariable> &variables, const QString &source)
{
    QList<ScriptObject> objects;
    for (const ScriptVariable &v : variables)
        objects.append({v.name, v.className, v.object});
    return runWithObjects(source, objects);
}

QString sqliteValue(const QString &file, const QString &sql)
{
    QString value;
    {
        // A named connection leaves the default one alone. The braces end db and q before the name
        // is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(sql);
        if (q.next())
            value = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return value;
}

qint64 nextScriptBlock()
{
    // Allocates an empty block just to learn the current number and releases it again. If the
    // probe gets 12, the script's first block is 13. Any allocation between this call and the
    // script would shift the numbers.
    const qint64 probe = qiv::scripting::MemoryBlocks::allocate(0);
    qiv::scripting::MemoryBlocks::release(probe, "test");
    return probe + 1;
}

QByteArray scriptBlock(qint64 number)
{
    return qiv::scripting::MemoryBlocks::isBlock(number) ? qiv::scripting::MemoryBlocks::block(number, "test") : QByteArray();
}
