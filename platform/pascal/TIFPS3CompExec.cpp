/*
 * Carries a script from source text to a run. The lines of Script are joined and compiled, and the
 * compiler's output is loaded into the executor with the importer made for that compile. Compiler
 * messages and a load failure end up in one list, while run-time errors stay in the executor.
 */
#include "platform/pascal/TIFPS3CompExec.h"

using namespace qiv::pascal;

TIFPS3CompExec::TIFPS3CompExec(std::shared_ptr<const ScriptApi> api,
                               std::shared_ptr<const TIFPSRuntimeClassImporter> sharedImporter)
    : m_shared(std::move(sharedImporter)), m_comp(std::move(api))
{
    m_comp.OnUses = [this](TIFPSPascalCompiler &c) {
        if (OnCompImport)
            OnCompImport(*this, c);
        if (OnCompile)
            OnCompile(*this, c);
    };
}

TIFPS3CompExec::~TIFPS3CompExec() = default;

bool TIFPS3CompExec::prepare(bool forSymbols)
{
    m_messages.clear();
    // Tested before Clear, which does nothing during a run and would leave the old program loaded.
    if (m_exec.Running()) {
        m_messages.push_back({CompileMessage::Error, QStringLiteral("Script is running"), 0, 0});
        return false;
    }
    m_exec.Clear();
    m_importer = std::make_shared<TIFPSRuntimeClassImporter>(m_shared);
    if (OnExecImport)
        OnExecImport(*this, m_exec, *m_importer);
    m_comp.AllowWrite = AllowWrite;
    const QString text = Script.join(QLatin1Char('\n'));
    const bool ok = forSymbols ? m_comp.CompileKeepingSymbols(text) : m_comp.Compile(text);
    for (int i = 0; i < m_comp.MsgCount(); ++i)
        m_messages.push_back(m_comp.Msg(i));
    return ok;
}

bool TIFPS3CompExec::Compile()
{
    if (!prepare(false))
        return false;
    if (!m_exec.LoadProgram(m_comp.GetOutput(), m_importer)) {
        m_messages.push_back({CompileMessage::Error, m_exec.ExceptionText(), 0, 0});
        return false;
    }
    return true;
}

bool TIFPS3CompExec::CompileForSymbols() { return prepare(true); }

bool TIFPS3CompExec::Execute()
{
    if (OnExecute)
        OnExecute(*this);
    // Comes after OnExecute, so breakpoints that handler adds to a debug component's list still
    // reach this run.
    beforeRun();
    return m_exec.RunScript();
}

bool TIFPS3CompExec::ExecuteProc(const QByteArray &name, QVariantList &args, QVariant *result)
{
    // Found here and run by index because RunProcByName works on a copy of the arguments, which
    // would lose the values of var parameters.
    const int routine = m_exec.program() ? m_exec.program()->findRoutine(name.toUpper()) : -1;
    if (routine < 0)
        return m_exec.RunProcByName(name, args, result); // sets the engine's error
    beforeRun();
    return m_exec.RunProc(routine, args, result);
}

bool TIFPS3CompExec::Stop()
{
    if (!m_exec.Running())
        return false;
    m_exec.Stop();
    return true;
}

// The index is not checked: i must be from 0 to CompilerMessageCount() - 1.
QString TIFPS3CompExec::CompilerErrorToStr(int i) const { return m_messages[size_t(i)].toString(); }
