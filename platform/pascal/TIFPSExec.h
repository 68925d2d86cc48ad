#pragma once

#include "platform/pascal/Program.h"
#include "platform/pascal/Value.h"

#include <QtCore/QByteArray>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <vector>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal::vm {
struct ScriptRaise;
}
namespace qiv::pascal {
// Shared with the handles native code keeps (event handlers), which see the executor's death.
struct ExecLife {
    TIFPSExec *exec;
};
}

// The script error codes of the dialect (scripts see them as constants er...).
enum class TIFError : uint8_t {
    erNoError,
    erCannotImport,
    erInvalidType,
    erInternalError,
    erInvalidHeader,
    erInvalidOpcode,
    erInvalidOpcodeParameter,
    erNoMainProc,
    erOutOfGlobalVarsRange,
    erOutOfProcRange,
    erOutOfRange,
    erOutOfStackRange,
    erTypeMismatch,
    erUnexpectedEof,
    erVersionError,
    erDivideByZero,
    erMathError,
    erCouldNotCallProc,
    erOutofRecordRange,
    erOutOfMemory,
    erException,
    erNullPointerException,
    erNullVariantError,
    erCustomError,
};

// The executor: loads a compiled program, binds its imports, runs its main block or a named
// routine, and reports the run-time error with its position. Re-entrant: a native routine may
// call back into the script (an event handler) while the script runs.
class TIFPSExec
{
public:
    TIFPSExec();
    ~TIFPSExec();
    TIFPSExec(const TIFPSExec &) = delete;
    TIFPSExec &operator=(const TIFPSExec &) = delete;

    enum class State { Loaded, Running, Paused, Empty };

    // Resolves the program's member imports against the importer; false with the error set to
    // "Cannot Import " and the import's name when one of them is neither bound nor published.
    bool LoadProgram(std::shared_ptr<const qiv::pascal::Program> program,
                     std::shared_ptr<const TIFPSRuntimeClassImporter> importer);
    void Clear();
    bool RunScript();
    // Runs a script routine by name with arguments converted from QVariant; the result, if any,
    // is stored in *result.
    bool RunProcByName(const QByteArray &name, const QVariantList &args = {}, QVariant *result = nullptr);
    // var parameters are written back into args. A call made while the executor runs (a native
    // calling an event handler) runs nested; its error then reaches the running script.
    bool RunProc(int routine, QVariantList &args, QVariant *result);
    void Stop();
    State ExecState() const { return m_state; }
    bool Running() const { return m_state == State::Running || m_state == State::Paused; }
    const qiv::pascal::Program *program() const { return m_program.get(); }
    std::weak_ptr<const qiv::pascal::Program> programRef() const { return m_program; }
    std::weak_ptr<qiv::pascal::ExecLife> life() const { return m_life; }

    // The last run-time error.
    TIFError ExceptionCode() const { return m_errCode; }
    QString ExceptionText() const;
    QString ExceptionParam() const { return m_errParam; }
    int ExceptionProcNo() const { return m_errProc; }
    int ExceptionPos() const { return m_errPos; }
    int ExceptionRow() const { return m_errRow; }
    int ExceptionCol() const { return m_errCol; }
    // The engine's text of an error, as ExceptionToString gives it to scripts.
    static QString ErrorToString(TIFError code, const QString &param);
    // An error in the words a person reads, as an exception's Message gives it: a native's
    // exception is its own text, without the engine's "Exception: " label.
    static QString errorMessage(TIFError code, const QString &param);
    QString exceptionMessage() const { return errorMessage(m_errCode, m_errParam); }
    // The error of the last nested run when that run was called from inside an event loop a native
    // started (a button's handler that failed while the script waits in ShowModal, a timer's in
    // ShowMessage): taken here, it is its caller's to tell at once, and the native returns its
    // result. False when there is none (left, it is raised when the native returns).
    bool TakeUnmetError(TIFError &code, QString &param, int &proc, int &pos);
    // Whether a run started now is refused because the runs on the stack (handlers raising events
    // that run handlers) have reached the bound of their nesting.
    static bool NestingFull();
    // Raises, naming the call, when a modal loop would start with the nesting full: no handler
    // could run in it (a timer's, a button's OnClick, an OnCloseQuery) to end it.
    static void RefuseModalLoopWhenNestingFull(const QString &call);

    // Globals, by index in declaration order.
    int GlobalCount() const;
    QByteArray GlobalName(int index) const;
    const qiv::pascal::Type *GlobalType(int index) const;
    qiv::pascal::Slot *GlobalSlot(int index);
    int FindGlobal(const QByteArray &upperName) const;
    // Binds a host variable (an object of the running form) by its upper-case name.
    bool SetVarToInstance(const QByteArray &upperName, QObject *object);
    QVariant GlobalValue(int index) const;
    // What natives keep for the loaded program apart from its variables (the memory blocks its
    // AllocMem made), one record under each key of theirs: it goes when the program does, as its
    // variables do, since nothing of the program can reach it after that (its handlers die with it).
    std::shared_ptr<void> &keptWithProgram(const void *key);

    // The sink of Write/WriteLn (the command-line tool's scripts only).
    std::function<void(const QByteArray &)> OnWrite;

    // Debugger support. With DebugEnabled, OnLineInfo is called before each new line runs. At a
    // breakpoint, after a step or on Pause the script pauses: the state is Paused and OnIdle is
    // called over and over (it processes the GUI's events) until Resume, StepInto, StepOver or
    // Stop. Without an OnIdle the script cannot pause and goes on. OnAfterExecute follows the
    // end of every outermost run, failed or not.
    std::function<void()> OnIdle;
    std::function<void(int proc, int pos, int row, int col)> OnLineInfo;
    std::function<void()> OnAfterExecute;
    void SetDebugEnabled(bool on);
    bool DebugEnabled() const { return m_debug; }
    void SetBreakPoint(int row) { m_breakpoints.insert(row); }
    void ClearBreakPoint(int row) { m_breakpoints.remove(row); }
    void ClearBreakPoints() { m_breakpoints.clear(); }
    bool HasBreakPoint(int row) const { return m_breakpoints.contains(row); }
    // Before a run these choose how it starts: StepInto/StepOver stop at its first line.
    void StepInto();
    void StepOver();
    void Resume();
    void Pause();
    // The place the paused (or failing) script stands on.
    int CurrentRow() const { return m_curRow; }
    int CurrentProc() const { return m_curProc; }
    // Calls a bound property read helper directly (the debugger's watches); false when the
    // helper raised.
    bool CallPropertyReader(qiv::pascal::NativeFn read, const qiv::pascal::Type *type, QObject *self,
                            QVariant *value);

    // The raise of a native routine: a script error at the script's position.
    [[noreturn]] static void raise(TIFError code, const QString &param = {});

    // Conversions at the native boundary.
    QVariant toVariant(const qiv::pascal::Slot &s, const qiv::pascal::Type *t) const;
    void fromVariant(const QVariant &v, const qiv::pascal::Type *t, qiv::pascal::Slot &dst) const;

    // The exception an except or finally block is handling (ExceptionType and friends).
    TIFError CurrentExceptionCode() const { return m_excCode; }
    QString CurrentExceptionParam() const { return m_excParam; }
    int CurrentExceptionProc() const { return m_excProc; }
    int CurrentExceptionPos() const { return m_excPos; }
    // The object of the exception being handled (made for the engine's own errors on first
    // request), or nil outside an except or finally block that handles one.
    void CurrentExceptionObject(qiv::pascal::Slot &dst);

    // For natives that call back into the script (event handlers).
    bool callRoutine(int routine, qiv::pascal::Slot *args, int argSlots);

private:
    struct CallInfo;
    struct Handler;
    friend struct VmAccess;

    void execute(size_t entryDepth, size_t entryHandlers);
    qiv::pascal::vm::ScriptRaise currentException() const;
    bool exceptionIs(const qiv::pascal::ClassDecl *cls) const;
    void exceptionObject(qiv::pascal::Slot &dst);
    void noteException(const qiv::pascal::vm::ScriptRaise &e, const qiv::pascal::Routine *cur,
                       const qiv::pascal::Instr *pc);
    void unwindTo(size_t depth);
    void releaseFrame(const qiv::pascal::Routine &r, qiv::pascal::Slot *base);
    // The words of a call refused because the script's stack is full, depth calls deep.
    static QString stackFullText(size_t depth);
    void releaseGlobals();
    void setError(TIFError code, const QString &param, int proc, int pos);
    void lineHook(const qiv::pascal::Instr *pc);
    void trapHook(const qiv::pascal::Instr *pc);

    std::shared_ptr<const qiv::pascal::Program> m_program;
    std::shared_ptr<const TIFPSRuntimeClassImporter> m_importer;
    // A native slot as the dispatch calls it: its entry point resolved, and what the call leaves
    // to be released after it as a mask (bit k: argument slot k + 1), so that the common call
    // tests one flag and walks no table.
    struct BoundNative {
        qiv::pascal::NativeFnPtr fn = nullptr;
        const void *data = nullptr;
        uint64_t release = 0;
        int argSlots = 0;
        bool prepare = false; // the result is cleared or object arguments are checked first
        bool wide = false; // more argument slots than the mask holds
    };
    BoundNative bindNative(const qiv::pascal::NativeSlot &n, qiv::pascal::NativeFn fn) const;
    std::vector<BoundNative> m_natives; // resolved per native slot
    std::vector<std::pair<const void *, std::shared_ptr<void>>> m_kept; // keptWithProgram
    qiv::pascal::Slot *m_stack = nullptr;
    qiv::pascal::Slot *m_stackEnd = nullptr;
    std::vector<CallInfo> m_calls;
    std::vector<Handler> m_handlers;
    qiv::pascal::Slot *m_top = nullptr; // first free slot above the running frames
    State m_state = State::Empty;
    bool m_trap = false;
    bool m_stopRequested = false;
    bool m_lineHooks = false;
    bool m_debug = false;
    enum class Step : uint8_t { Run, Into, Over, Pause };
    Step m_step = Step::Run;
    size_t m_stepDepth = 0;
    bool m_paused = false;
    QSet<int> m_breakpoints;
    int m_curRow = 0;
    int m_curProc = -1;
    void pauseHere();
    TIFError m_errCode = TIFError::erNoError;
    QString m_errParam;
    int m_errProc = -1;
    int m_errPos = -1;
    int m_errRow = 0;
    int m_errCol = 0;
    // The exception being handled by an except block.
    TIFError m_excCode = TIFError::erNoError;
    QString m_excParam;
    int m_excProc = -1, m_excPos = -1, m_excRow = 0, m_excCol = 0;
    qiv::pascal::Slot m_excObj{}; // the exception object, made on demand for engine errors
    int m_depth = 0; // nested runs
    int m_runLoopLevel = 0; // the event loops running when the innermost run started
    std::shared_ptr<qiv::pascal::ExecLife> m_life = std::make_shared<qiv::pascal::ExecLife>(qiv::pascal::ExecLife{this});
    // The error of a nested run, raised in the outer script when the native call returns.
    std::unique_ptr<qiv::pascal::vm::ScriptRaise> m_pending;
    void raisePending();
    // The exception each running finally block raises again at its end, with the handler count
    // at its entry.
    std::vector<std::pair<size_t, qiv::pascal::vm::ScriptRaise>> m_finallyExc;
    void dropFinallyExceptions(size_t handlersFrom);
};
