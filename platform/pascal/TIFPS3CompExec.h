#pragma once

#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

// The compile-and-execute component a cell owns (three per cell). Every Compile starts afresh:
// the executor drops its program, a run-side importer layered over the shared one is made and
// OnExecImport fills it; the compiler raises OnCompImport and then OnCompile when the script's
// system unit opens; a compiled script is loaded at once, so a member without a binding fails
// the compile ("Cannot Import ..."). Execute raises OnExecute and runs the main block.
// Compiling while the script still runs is refused: the running code must not lose its program.
class TIFPS3CompExec
{
public:
    explicit TIFPS3CompExec(std::shared_ptr<const qiv::pascal::ScriptApi> api = {},
                            std::shared_ptr<const TIFPSRuntimeClassImporter> sharedImporter = {});
    virtual ~TIFPS3CompExec();
    TIFPS3CompExec(const TIFPS3CompExec &) = delete;
    TIFPS3CompExec &operator=(const TIFPS3CompExec &) = delete;

    QStringList Script;
    bool AllowWrite = false; // Write/WriteLn, for the command-line tool

    std::function<void(TIFPS3CompExec &, TIFPSPascalCompiler &)> OnCompImport;
    std::function<void(TIFPS3CompExec &, TIFPSPascalCompiler &)> OnCompile;
    std::function<void(TIFPS3CompExec &, TIFPSExec &, TIFPSRuntimeClassImporter &)> OnExecImport;
    std::function<void(TIFPS3CompExec &)> OnExecute;

    bool Compile();
    bool Execute();
    // Runs a script routine of the compiled program by name.
    bool ExecuteProc(const QByteArray &name, QVariantList &args, QVariant *result = nullptr);
    // False when nothing runs.
    bool Stop();
    bool Running() const { return m_exec.Running(); }
    // Compiles without producing code and keeps the compiler's symbol tables (read them on
    // Comp(), then call Comp().FreeSymbolTables()); the executor is left without a program.
    bool CompileForSymbols();

    TIFPSPascalCompiler &Comp() { return m_comp; }
    TIFPSExec &Exec() { return m_exec; }
    const TIFPSExec &Exec() const { return m_exec; }

    int CompilerMessageCount() const { return int(m_messages.size()); }
    const qiv::pascal::CompileMessage &CompilerMessage(int i) const { return m_messages[size_t(i)]; }
    QString CompilerErrorToStr(int i) const; // "[Error] (row:col): text"

    // The last run-time error: text ("No Error" when none), its procedure number and byte
    // position, its row and column.
    QString ExecErrorToString() const { return m_exec.ExceptionText(); }
    // The same error as the error boxes show it (TIFPSExec::errorMessage).
    QString execErrorMessage() const { return m_exec.exceptionMessage(); }
    int ExecErrorProcNo() const { return m_exec.ExceptionProcNo(); }
    int ExecErrorByteCodePosition() const { return m_exec.ExceptionPos(); }
    int ExecErrorRow() const { return m_exec.ExceptionRow(); }
    int ExecErrorCol() const { return m_exec.ExceptionCol(); }

protected:
    virtual void beforeRun() {}

private:
    bool prepare(bool forSymbols);

    std::shared_ptr<const TIFPSRuntimeClassImporter> m_shared;
    std::shared_ptr<TIFPSRuntimeClassImporter> m_importer;
    TIFPSPascalCompiler m_comp;
    TIFPSExec m_exec;
    std::vector<qiv::pascal::CompileMessage> m_messages;
};
