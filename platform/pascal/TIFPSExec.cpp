#include "platform/pascal/TIFPSExec.h"

#include "platform/pascal/ScriptException.h"
#include "platform/pascal/StdLib.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"
#include "platform/pascal/VmHelpers.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QThread>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>
#include <sys/mman.h>

using namespace qiv::pascal;

namespace {
// Slots of one executor's stack. Frames never move (pointers into them stay valid), so the
// stack is reserved once; untouched pages cost no memory.
constexpr size_t kStackSlots = 1 << 20;
constexpr size_t kStackBytes = kStackSlots * sizeof(Slot);

// The stack's pages straight from the system, zero and taken only when first touched. calloc
// gives that only while the allocator maps so large a block by itself: once one executor's stack
// is freed, glibc raises its mapping threshold above the stack's size, and every later executor
// had its stack cleared byte by byte from the heap (a script run paid 1.6 ms before its first
// instruction).
//
// A freed executor's stack is kept for the next one, its pages handed back to the system (they
// read as zero again): mapping and unmapping a stack per executor cost more than a cell's empty
// compile and load together. A few are kept, shared by every thread; they are never destroyed,
// so that an executor that outlives the others at the program's end still finds them.
constexpr int kKeptStacks = 4;
std::mutex g_keptLock;
Slot *g_kept[kKeptStacks] = {};
int g_keptCount = 0;

Slot *mapStack()
{
    {
        const std::lock_guard<std::mutex> lock(g_keptLock);
        if (g_keptCount > 0)
            return g_kept[--g_keptCount];
    }
    void *pages = mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<Slot *>(pages);
}

void unmapStack(Slot *stack)
{
    const std::lock_guard<std::mutex> lock(g_keptLock);
    if (g_keptCount < kKeptStacks && madvise(stack, kStackBytes, MADV_DONTNEED) == 0) {
        g_kept[g_keptCount++] = stack;
        return;
    }
    munmap(stack, kStackBytes);
}

// Every event runs its handler nested in the native code that raised it, on the C stack: a handler
// that raises its own event again (an OnChange setting its own Text, a cell's event running a new
// cell's) would exhaust that stack long before the script's own. The count spans every executor,
// since one engine's handler may raise another's events, and every run, whichever road native
// code took into the engine; the outermost run is no event.
constexpr int kMaxEventNesting = 64;
int g_runs = 0; // runs on the stack, over every executor

// A handler that raises its own event twice (an OnChange setting two values) doubles at every
// level, and the nesting bound alone lets 2^64 runs through. What one action starts (the handler
// the user's click ran, or a handler a script's statement ran) may run a handler inside itself
// (or inside another handler of the same action) this many times; past it every handler of the
// action is refused in words, so that what still branches ends at once. Runs of other handlers are
// not counted: an OnClick walking many records runs their events as often as it needs.
constexpr int kMaxReentries = 100000;
struct ActiveRun {
    const TIFPSExec *exec;
    int routine;
};
std::vector<ActiveRun> g_active; // the handlers' runs on the stack, outermost first
int g_reentries = 0; // handlers run inside themselves since the action began
} // namespace


TIFPSExec::TIFPSExec() = default;

TIFPSExec::~TIFPSExec()
{
    Clear();
    clearRep(m_excObj);
    if (m_stack)
        unmapStack(m_stack);
}

void TIFPSExec::raise(TIFError code, const QString &param) { throw vm::ScriptRaise{code, param}; }

void TIFPSExec::Clear()
{
    if (Running())
        return; // never pull the program from under a running script
    releaseGlobals();
    // Dropped once the executor is empty: what a record releases may not reach the program.
    const auto kept = std::exchange(m_kept, {});
    m_program.reset();
    m_importer.reset();
    m_natives.clear();
    m_state = State::Empty;
}

std::shared_ptr<void> &TIFPSExec::keptWithProgram(const void *key)
{
    for (auto &[k, record] : m_kept)
        if (k == key)
            return record;
    return m_kept.emplace_back(key, nullptr).second;
}

void TIFPSExec::releaseGlobals()
{
    if (!m_program || !m_stack)
        return;
    for (size_t g = 0; g < m_program->globals.size(); ++g) {
        if (m_program->globals[g].type->isManaged())
            clearRep(m_stack[g]);
        else
            m_stack[g].i = 0;
    }
}

bool TIFPSExec::LoadProgram(std::shared_ptr<const Program> program,
                            std::shared_ptr<const TIFPSRuntimeClassImporter> importer)
{
    if (Running())
        return false;
    Clear();
    m_errCode = TIFError::erNoError;
    m_errParam.clear();
    m_errProc = m_errPos = -1;
    m_errRow = m_errCol = 0;
    if (!m_stack) {
        m_stack = mapStack();
        if (!m_stack) {
            setError(TIFError::erOutOfMemory, {}, -1, -1);
            return false;
        }
        m_stackEnd = m_stack + kStackSlots;
    }
    if (program->globals.size() + size_t(program->routines[0].frameSize) >= kStackSlots / 2) {
        setError(TIFError::erOutOfGlobalVarsRange, {}, -1, -1);
        return false;
    }
    // Resolve what the script uses of the native classes; members it never uses stay unresolved.
    m_natives.clear();
    m_natives.reserve(program->natives.size());
    for (const NativeSlot &n : program->natives) {
        if (n.import < 0) {
            m_natives.push_back(bindNative(n, n.fn));
            continue;
        }
        const MemberImport &imp = program->imports[size_t(n.import)];
        NativeFn fn = StdLib::ownsClass(imp.cls) ? StdLib::importer().resolve(imp)
            : importer                           ? importer->resolve(imp)
                                                 : NativeFn{};
        if (!fn) {
            setError(TIFError::erCannotImport, QString::fromLatin1(imp.name()), -1, -1);
            m_natives.clear();
            return false;
        }
        m_natives.push_back(bindNative(n, fn));
    }
    m_program = std::move(program);
    m_importer = std::move(importer);
    std::memset(static_cast<void *>(m_stack), 0, sizeof(Slot) * m_program->globals.size());
    m_state = State::Loaded;
    return true;
}

void TIFPSExec::setError(TIFError code, const QString &param, int proc, int pos)
{
    m_errCode = code;
    m_errParam = param;
    m_errProc = proc;
    m_errPos = pos;
    m_errRow = m_errCol = 0;
}

bool TIFPSExec::NestingFull() { return g_runs > kMaxEventNesting; }

void TIFPSExec::RefuseModalLoopWhenNestingFull(const QString &call)
{
    if (NestingFull())
        throw Exception(QStringLiteral("%1 被拒绝：事件嵌套已达 %2 层，模态窗口中的事件处理程序都不能再运行，窗口将无法关闭")
                            .arg(call)
                            .arg(kMaxEventNesting));
}

QString TIFPSExec::ErrorToString(TIFError code, const QString &param)
{
    switch (code) {
    case TIFError::erNoError: return QStringLiteral("No Error");
    case TIFError::erCannotImport: return QStringLiteral("Cannot Import ") + param;
    case TIFError::erInvalidType: return QStringLiteral("Invalid Type");
    case TIFError::erInternalError: return QStringLiteral("Internal error");
    case TIFError::erInvalidHeader: return QStringLiteral("Invalid Header");
    case TIFError::erInvalidOpcode: return QStringLiteral("Invalid Opcode");
    case TIFError::erInvalidOpcodeParameter: return QStringLiteral("Invalid Opcode Parameter");
    case TIFError::erNoMainProc: return QStringLiteral("no Main Proc");
    case TIFError::erOutOfGlobalVarsRange: return QStringLiteral("Out of Global Vars range");
    case TIFError::erOutOfProcRange: return QStringLiteral("Out of Proc Range");
    case TIFError::erOutOfRange: return param.isEmpty() ? QStringLiteral("Out Of Range") : param;
    case TIFError::erOutOfStackRange: return QStringLiteral("Out Of Stack Range");
    case TIFError::erTypeMismatch: return param.isEmpty() ? QStringLiteral("Type Mismatch") : param;
    case TIFError::erUnexpectedEof: return QStringLiteral("Unexpected End Of File");
    case TIFError::erVersionError: return QStringLiteral("Version error");
    case TIFError::erDivideByZero: return QStringLiteral("divide by Zero");
    case TIFError::erMathError: return param.isEmpty() ? QStringLiteral("Math error") : param;
    case TIFError::erCouldNotCallProc: return QStringLiteral("Could not call proc");
    case TIFError::erOutofRecordRange: return QStringLiteral("Out of Record Fields Range");
    case TIFError::erOutOfMemory: return QStringLiteral("Out Of Memory");
    case TIFError::erException: return QStringLiteral("Exception: ") + param;
    case TIFError::erNullPointerException: return param.isEmpty() ? QStringLiteral("Null Pointer Exception") : param;
    case TIFError::erNullVariantError: return param.isEmpty() ? QStringLiteral("Null variant error") : param;
    case TIFError::erCustomError: return param;
    }
    return QStringLiteral("Unknown error");
}

QString TIFPSExec::stackFullText(size_t depth)
{
    return QStringLiteral("过程调用嵌套 %1 层，脚本栈的 %2 个存储单元已用尽（递归没有终止？）").arg(depth).arg(kStackSlots);
}

QString TIFPSExec::errorMessage(TIFError code, const QString &param)
{
    return code == TIFError::erException ? param : ErrorToString(code, param);
}

QString TIFPSExec::ExceptionText() const { return ErrorToString(m_errCode, m_errParam); }

void TIFPSExec::releaseFrame(const Routine &r, Slot *base)
{
    for (uint16_t reg : r.managed)
        clearRep(base[reg]);
}

void TIFPSExec::unwindTo(size_t depth)
{
    while (m_calls.size() > depth) {
        releaseFrame(*m_calls.back().r, m_calls.back().base);
        // The entry frame's result belongs to the caller of the run.
        if (m_calls.size() == depth + 1 && m_calls.back().r->resultManaged)
            clearRep(m_calls.back().base[0]);
        m_calls.pop_back();
    }
}

vm::ScriptRaise TIFPSExec::currentException() const
{
    vm::ScriptRaise e{m_excCode, m_excParam, m_excProc, m_excPos, m_excRow, m_excCol, true};
    e.obj = vm::RepRef(m_excObj.r);
    return e;
}

bool TIFPSExec::exceptionIs(const ClassDecl *cls) const
{
    if (m_excObj.r)
        return vm::objIs(*m_program, m_excObj, cls);
    // The engine's own errors are instances of Exception.
    const ClassDecl *exception = vm::findClassDecl(*m_program, "EXCEPTION");
    return exception ? exception->inheritsFrom(cls) : cls->key == "EXCEPTION";
}

void TIFPSExec::exceptionObject(Slot &dst)
{
    if (!m_excObj.r) {
        // A native's exception carries its own text as the message, as a script's does.
        m_excObj.r = newObj(new ScriptException("EXCEPTION", errorMessage(m_excCode, m_excParam)), true);
    }
    assignRep(dst, m_excObj.r);
}

void TIFPSExec::CurrentExceptionObject(Slot &dst)
{
    if (m_excCode == TIFError::erNoError && !m_excObj.r)
        clearRep(dst);
    else
        exceptionObject(dst);
}

void TIFPSExec::noteException(const vm::ScriptRaise &raised, const Routine *cur, const Instr *pc)
{
    // A native that fails because a handler it ran failed (a dataset's Post after its BeforePost
    // raised) throws only to stop itself: the handler's error is the one the script meets, in
    // its except block and not later at some unrelated call.
    std::unique_ptr<vm::ScriptRaise> pending = std::move(m_pending);
    const vm::ScriptRaise &e = pending ? *pending : raised;
    m_excCode = e.code;
    m_excParam = e.param;
    assignRep(m_excObj, e.obj.r);
    if (e.positioned) {
        m_excProc = e.proc;
        m_excPos = e.pos;
        m_excRow = e.row;
        m_excCol = e.col;
        return;
    }
    const size_t index = size_t(pc - 1 - cur->code.data());
    m_excProc = int(cur - m_program->routines.data());
    m_excPos = int(index * sizeof(Instr));
    m_excRow = index < cur->pos.size() ? cur->pos[index].row : 0;
    m_excCol = index < cur->pos.size() ? cur->pos[index].col : 0;
}

bool TIFPSExec::callRoutine(int routine, Slot *args, int argSlots)
{
    const Routine &r = m_program->routines[size_t(routine)];
    Slot *base;
    if (m_calls.empty())
        base = m_stack + (routine == 0 ? 0 : m_program->globals.size());
    else
        base = m_calls.back().base + m_calls.back().r->frameSize;
    const State before = m_state;
    // An error an earlier nested run left for the native that runs the loop this run is called
    // from (a handler that failed while a modal form shows) waits for that native to return: this
    // run does not meet it at its first call.
    std::unique_ptr<vm::ScriptRaise> outerPending = std::move(m_pending);
    // A nested run called from a loop that started since the run around it (a native's modal
    // form) has nobody on the stack to meet its error.
    const int loopLevel = QThread::currentThread()->loopLevel();
    const bool unmet = m_depth > 0 && loopLevel > m_runLoopLevel;
    const QScopedValueRollback runLoopLevel(m_runLoopLevel, loopLevel);
    // Ends this run: a nested run hands its error to the script it runs in (when the native
    // that called it returns); the outermost one keeps it and tells the debugger.
    auto finish = [&](const vm::ScriptRaise *error) {
        m_state = m_depth > 0 ? before : State::Loaded;
        if (m_depth > 0) {
            // The first error is the one the script meets.
            if (outerPending)
                m_pending = std::move(outerPending);
            else if (error) {
                m_pending = std::make_unique<vm::ScriptRaise>(*error);
                m_pending->unmet = unmet;
            }
            return;
        }
        if (error) {
            m_errCode = error->code;
            m_errParam = error->param;
            m_errProc = error->proc;
            m_errPos = error->pos;
            m_errRow = error->row;
            m_errCol = error->col;
        }
        m_stopRequested = false;
        m_step = Step::Run;
        m_paused = false;
        SetDebugEnabled(m_debug);
        if (OnAfterExecute)
            OnAfterExecute();
    };
    const int64_t held = (m_calls.empty() ? 0 : m_calls.back().held) + r.localSlots;
    if (base + r.frameSize > m_stackEnd || m_stackEnd - (base + r.frameSize) < held) {
        const vm::ScriptRaise overflow{TIFError::erOutOfStackRange, stackFullText(m_calls.size())};
        finish(&overflow);
        return false;
    }
    // A handler run with none on the stack begins an action.
    const bool handler = routine != 0;
    if (handler && g_active.empty())
        g_reentries = 0;
    else if (handler && std::any_of(g_active.begin(), g_active.end(),
                                    [&](const ActiveRun &a) { return a.exec == this && a.routine == routine; }))
        ++g_reentries;
    if (handler && g_reentries > kMaxReentries) {
        const vm::ScriptRaise branching{
            TIFError::erCustomError,
            QStringLiteral("事件处理程序在一次操作中引发自身超过 %1 次，已停止：事件处理程序一再引发同一事件（或几个事件互相引发）")
                .arg(kMaxReentries)};
        finish(&branching);
        return false;
    }
    if (g_runs > kMaxEventNesting) {
        const vm::ScriptRaise tooDeep{
            TIFError::erCustomError,
            QStringLiteral("事件嵌套超过 %1 层，已停止：事件处理程序又引发了同一事件（或几个事件互相引发）")
                .arg(kMaxEventNesting)};
        finish(&tooDeep);
        return false;
    }
    std::memcpy(static_cast<void *>(base + 1), args + 1, sizeof(Slot) * size_t(argSlots));
    std::memset(static_cast<void *>(args + 1), 0, sizeof(Slot) * size_t(argSlots));
    if (routine != 0) {
        base[0].i = 0;
        for (uint16_t z : r.zeroOnEntry)
            base[z].r = nullptr;
    } else {
        for (int k = int(m_program->globals.size()); k < r.frameSize; ++k)
            base[k].i = 0;
    }
    const size_t entryDepth = m_calls.size();
    const size_t entryHandlers = m_handlers.size();
    m_calls.push_back({&r, base, r.code.data(), -1, held});
    m_state = State::Running;
    std::optional<vm::ScriptRaise> error;
    bool ran = false;
    {
        // This run counts as nested until it ends, however it ends.
        const QScopedValueRollback depth(m_depth, m_depth + 1);
        const QScopedValueRollback runs(g_runs, g_runs + 1);
        if (handler)
            g_active.push_back({this, routine});
        const auto leaving = qScopeGuard([handler] {
            if (handler)
                g_active.pop_back();
        });
        try {
            execute(entryDepth, entryHandlers);
            if (r.resultManaged || routine != 0)
                args[0] = base[0];
            ran = true;
        } catch (const vm::ScriptRaise &e) {
            m_handlers.resize(entryHandlers);
            error = e;
        } catch (const vm::ScriptStop &) {
            // A nested run keeps the stop request: the outer script stops at its next test.
            m_handlers.resize(entryHandlers);
        }
    }
    finish(error ? &*error : nullptr);
    return ran;
}

void TIFPSExec::dropFinallyExceptions(size_t handlersFrom)
{
    while (!m_finallyExc.empty() && m_finallyExc.back().first >= handlersFrom)
        m_finallyExc.pop_back();
}

bool TIFPSExec::TakeUnmetError(TIFError &code, QString &param, int &proc, int &pos)
{
    if (!m_pending || !m_pending->unmet)
        return false;
    code = m_pending->code;
    param = m_pending->param;
    proc = m_pending->proc;
    pos = m_pending->pos;
    m_pending.reset();
    return true;
}

void TIFPSExec::raisePending()
{
    const vm::ScriptRaise e = *m_pending;
    m_pending.reset();
    throw e;
}

bool TIFPSExec::RunScript()
{
    if (!m_program) {
        setError(TIFError::erNoMainProc, {}, -1, -1);
        return false;
    }
    // The main block's registers are the globals: it cannot run a second time inside itself.
    if (m_depth > 0) {
        setError(TIFError::erCustomError, QStringLiteral("Script is already running"), -1, -1);
        return false;
    }
    if (m_depth == 0) {
        m_errCode = TIFError::erNoError;
        m_errParam.clear();
        m_stopRequested = false;
        SetDebugEnabled(m_debug);
    }
    Slot args[1] = {};
    return callRoutine(0, args, 0);
}

bool TIFPSExec::RunProcByName(const QByteArray &name, const QVariantList &constArgs, QVariant *result)
{
    QVariantList args = constArgs;
    const int r = m_program ? m_program->findRoutine(name.toUpper()) : -1;
    if (r < 0) {
        setError(TIFError::erCouldNotCallProc, QString::fromLatin1(name), -1, -1);
        return false;
    }
    return RunProc(r, args, result);
}

bool TIFPSExec::RunProc(int routine, QVariantList &args, QVariant *result)
{
    if (!m_program || routine <= 0 || size_t(routine) >= m_program->routines.size()) {
        setError(TIFError::erOutOfProcRange, {}, -1, -1);
        return false;
    }
    const Routine &r = m_program->routines[size_t(routine)];
    const Signature &sig = *r.sig;
    if (args.size() != qsizetype(sig.params.size())) {
        setError(TIFError::erCouldNotCallProc, QString::fromLatin1(r.name), -1, -1);
        return false;
    }
    // An event's sender is the object the native code raising it works on: kept until that code
    // returns, whatever the handler frees. A freed object's events no longer run.
    QObject *sender = args.isEmpty() ? nullptr : args.first().value<QObject *>();
    if (sender && ObjectLife::isFreed(sender))
        return true;
    const ObjectLife::InUse senderInUse(sender, true);
    if (m_depth == 0) {
        m_errCode = TIFError::erNoError;
        m_errParam.clear();
        m_stopRequested = false;
        m_trap = m_lineHooks;
    }
    std::vector<Slot> frame(sig.params.size() + 1);
    std::vector<Slot> byRefValues(sig.params.size());
    for (size_t k = 0; k < sig.params.size(); ++k) {
        const Param &p = sig.params[k];
        if (p.mode == ParamMode::Var) {
            fromVariant(args[qsizetype(k)], p.type, byRefValues[k]);
            frame[k + 1].p = &byRefValues[k];
        } else {
            fromVariant(args[qsizetype(k)], p.type, frame[k + 1]);
        }
    }
    const bool ok = callRoutine(routine, frame.data(), int(sig.params.size()));
    if (ok && result && sig.result)
        *result = toVariant(frame[0], sig.result);
    if (sig.result && sig.result->isManaged())
        clearRep(frame[0]);
    for (size_t k = 0; k < sig.params.size(); ++k) {
        if (ok && sig.params[k].mode == ParamMode::Var)
            args[qsizetype(k)] = toVariant(byRefValues[k], sig.params[k].type);
        if (sig.params[k].type->isManaged()) {
            clearRep(byRefValues[k]);
            // A run refused before it started (the stack or nesting bound) left its arguments here.
            if (sig.params[k].mode != ParamMode::Var)
                clearRep(frame[k + 1]);
        }
    }
    return ok;
}

void TIFPSExec::Stop()
{
    if (!Running())
        return;
    m_stopRequested = true;
    m_trap = true;
}

void TIFPSExec::SetDebugEnabled(bool on)
{
    m_debug = on;
    m_lineHooks = on || m_step != Step::Run;
    m_trap = m_lineHooks || m_stopRequested;
}

void TIFPSExec::StepInto()
{
    m_step = Step::Into;
    m_paused = false;
    SetDebugEnabled(m_debug);
}

void TIFPSExec::StepOver()
{
    m_step = Step::Over;
    m_stepDepth = std::max<size_t>(m_calls.size(), 1); // before a run: the main block
    m_paused = false;
    SetDebugEnabled(m_debug);
}

void TIFPSExec::Resume()
{
    m_step = Step::Run;
    m_paused = false;
    SetDebugEnabled(m_debug);
}

void TIFPSExec::Pause()
{
    if (!Running())
        return;
    m_step = Step::Pause;
    SetDebugEnabled(m_debug);
}

void TIFPSExec::pauseHere()
{
    if (!OnIdle)
        return;
    m_paused = true;
    m_state = State::Paused;
    while (m_paused && !m_stopRequested)
        OnIdle();
    m_state = State::Running;
    m_paused = false;
}

void TIFPSExec::trapHook(const Instr *pc)
{
    (void)pc;
    if (m_stopRequested)
        throw vm::ScriptStop{};
    if (OnIdle && !m_lineHooks)
        OnIdle();
    if (m_stopRequested)
        throw vm::ScriptStop{};
}

void TIFPSExec::lineHook(const Instr *pc)
{
    if (m_stopRequested)
        throw vm::ScriptStop{};
    CallInfo &frame = m_calls.back();
    const Routine *r = frame.r;
    const size_t index = size_t(pc - r->code.data());
    const int row = index < r->pos.size() ? r->pos[index].row : 0;
    // A new line of this frame; coming back from a call to the same line is not one.
    if (row == frame.lastRow)
        return;
    frame.lastRow = row;
    m_curRow = row;
    m_curProc = int(r - m_program->routines.data());
    bool pause = m_breakpoints.contains(row);
    switch (m_step) {
    case Step::Run: break;
    case Step::Into:
    case Step::Pause: pause = true; break;
    case Step::Over: pause |= m_calls.size() <= m_stepDepth; break;
    }
    if (OnLineInfo && (m_debug || pause))
        OnLineInfo(m_curProc, int(index * sizeof(Instr)), row, index < r->pos.size() ? r->pos[index].col : 0);
    if (pause && !m_stopRequested) {
        m_step = Step::Run;
        SetDebugEnabled(m_debug);
        pauseHere();
    }
    if (m_stopRequested)
        throw vm::ScriptStop{};
}

TIFPSExec::BoundNative TIFPSExec::bindNative(const NativeSlot &n, NativeFn fn) const
{
    BoundNative b;
    b.fn = fn.fn;
    b.data = fn.data;
    b.argSlots = n.argSlots;
    b.prepare = n.resultManaged || !n.objectArgs.empty();
    b.wide = n.argSlots > 64;
    for (int k = 0; k < n.argSlots && k < 64; ++k)
        if (n.releaseArg[size_t(k)])
            b.release |= uint64_t(1) << k;
    return b;
}

bool TIFPSExec::CallPropertyReader(NativeFn read, const Type *type, QObject *self, QVariant *value)
{
    if (!read || !self)
        return false;
    Slot args[2] = {};
    args[1].r = newObj(self);
    NativeCall call;
    call.exec = this;
    call.args = args;
    call.count = 1;
    call.data = read.data;
    bool ok = true;
    try {
        read.fn(call);
        if (value)
            *value = toVariant(args[0], type);
    } catch (const vm::ScriptRaise &) {
        ok = false;
    } catch (...) {
        // The watch shows no value; nothing a helper throws reaches the debugger window.
        ok = false;
    }
    if (type->isManaged())
        clearRep(args[0]);
    clearRep(args[1]);
    return ok;
}

int TIFPSExec::GlobalCount() const { return m_program ? int(m_program->globals.size()) : 0; }

QByteArray TIFPSExec::GlobalName(int index) const { return m_program->globals[size_t(index)].name; }

const Type *TIFPSExec::GlobalType(int index) const { return m_program->globals[size_t(index)].type; }

Slot *TIFPSExec::GlobalSlot(int index) { return &m_stack[index]; }

int TIFPSExec::FindGlobal(const QByteArray &upperName) const
{
    if (!m_program)
        return -1;
    for (size_t g = 0; g < m_program->globals.size(); ++g)
        if (m_program->globals[g].name == upperName)
            return int(g);
    return -1;
}

bool TIFPSExec::SetVarToInstance(const QByteArray &upperName, QObject *object)
{
    const int g = FindGlobal(upperName);
    if (g < 0 || m_program->globals[size_t(g)].type->kind != TypeKind::Class)
        return false;
    release(m_stack[g].r);
    m_stack[g].r = newObj(object);
    return true;
}

QVariant TIFPSExec::GlobalValue(int index) const
{
    return toVariant(m_stack[index], m_program->globals[size_t(index)].type);
}

QVariant TIFPSExec::toVariant(const Slot &s, const Type *t) const
{
    switch (t->kind) {
    case TypeKind::Boolean: return QVariant(s.i != 0);
    case TypeKind::Integer:
    case TypeKind::Enum:
        return t->ik == IntKind::S64 ? QVariant(qlonglong(s.i)) : QVariant(int(s.i));
    case TypeKind::Char: return QVariant(qiv::text::fromAnsi(QByteArray(1, char(s.i))));
    case TypeKind::WideChar: return QVariant(QString(QChar(char16_t(s.i))));
    case TypeKind::Float: return QVariant(s.d);
    case TypeKind::String: return QVariant(ansiToQString(s));
    case TypeKind::WideString: return QVariant(toWide(s));
    case TypeKind::Variant:
        switch (varType(s)) {
        case VarType::Empty: return {};
        case VarType::Null: return QVariant::fromValue(nullptr);
        case VarType::Integer: return QVariant(qlonglong(static_cast<VarRep *>(s.r)->v.i));
        case VarType::Float: return QVariant(static_cast<VarRep *>(s.r)->v.d);
        case VarType::Boolean: return QVariant(static_cast<VarRep *>(s.r)->v.i != 0);
        case VarType::String: return QVariant(ansiToQString(static_cast<VarRep *>(s.r)->v));
        case VarType::WideString: return QVariant(toWide(static_cast<VarRep *>(s.r)->v));
        case VarType::Object: {
            auto *o = static_cast<ObjRep *>(static_cast<VarRep *>(s.r)->v.r);
            return o && o->isQObject ? QVariant::fromValue(o->qobj.data()) : QVariant();
        }
        case VarType::Array: return toVariant(static_cast<VarRep *>(s.r)->v, Builtins::get().variantArray);
        }
        return {};
    case TypeKind::Class: {
        auto *o = static_cast<ObjRep *>(s.r);
        return o && o->isQObject ? QVariant::fromValue(o->qobj.data()) : QVariant();
    }
    case TypeKind::Record:
    case TypeKind::StaticArray:
    case TypeKind::DynArray:
    case TypeKind::OpenArray:
    case TypeKind::ArrayOfConst: {
        // Records and arrays as lists of their fields or elements.
        QVariantList list;
        const auto *b = static_cast<const BlockRep *>(s.r);
        const int n = t->kind == TypeKind::Record || t->kind == TypeKind::StaticArray ? t->slotCount() : blockCount(s);
        for (int k = 0; k < n; ++k) {
            const Type *et = t->kind == TypeKind::Record ? t->fields[size_t(k)].type : t->elem;
            list.push_back(b ? toVariant(b->s[k], et) : toVariant(*vm::zeroSlot(), et));
        }
        return list;
    }
    case TypeKind::Set: {
        QVariantList members;
        for (int v = 0; v < 256; ++v)
            if (setHas(s, v))
                members.push_back(v);
        return members;
    }
    case TypeKind::Proc: return QVariant(int(s.i > 0 ? s.i - 1 : -1)); // the routine, -1 for nil
    case TypeKind::Pointer: {
        if (isObjectRep(s)) {
            auto *o = static_cast<ObjRep *>(s.r);
            if (o->isQObject)
                return QVariant::fromValue(liveObject(o));
        }
        return QVariant(qulonglong(pointerValue(s)));
    }
    default: return {};
    }
}

void TIFPSExec::fromVariant(const QVariant &v, const Type *t, Slot &dst) const
{
    switch (t->kind) {
    case TypeKind::Boolean: dst.i = v.toBool(); break;
    case TypeKind::Integer:
    case TypeKind::Enum: dst.i = v.toLongLong(); break;
    case TypeKind::Char: {
        const QByteArray b = qiv::text::toAnsi(v.toString());
        dst.i = b.isEmpty() ? 0 : uint8_t(b[0]);
        break;
    }
    case TypeKind::WideChar: {
        const QString s = v.toString();
        dst.i = s.isEmpty() ? 0 : s[0].unicode();
        break;
    }
    case TypeKind::Float: dst.d = v.toDouble(); break;
    case TypeKind::Set: {
        // The members' ordinals as toVariant gives them, or the bits of a native flags value.
        SetRep *set = uniqueSet(dst);
        set->bits[0] = set->bits[1] = set->bits[2] = set->bits[3] = 0;
        if (v.typeId() == QMetaType::QVariantList) {
            for (const QVariant &m : v.toList())
                if (const int o = m.toInt(); o >= 0 && o < 256)
                    set->bits[o / 64] |= uint64_t(1) << (o % 64);
        } else {
            set->bits[0] = v.toULongLong();
        }
        break;
    }
    case TypeKind::String:
        assignStr(dst, qiv::text::toAnsi(v.toString()));
        break;
    case TypeKind::WideString:
        assignWStr(dst, v.toString());
        break;
    case TypeKind::Class: {
        Rep *object = newObj(v.value<QObject *>());
        release(dst.r);
        dst.r = object;
        break;
    }
    case TypeKind::Pointer: {
        // An object, or a number that stays a number: a Pointer never holds a bare address.
        QObject *object = v.value<QObject *>();
        Rep *value = object ? static_cast<Rep *>(newObj(object)) : static_cast<Rep *>(newAddress(v.toLongLong()));
        release(dst.r);
        dst.r = value;
        break;
    }
    case TypeKind::Record: {
        // A record from the list of its fields' values, as toVariant gives it.
        const QVariantList fields = v.toList();
        BlockRep *b = uniqueBlock(dst, t, t->slotCount());
        for (int k = 0; k < t->slotCount() && k < fields.size(); ++k)
            fromVariant(fields[k], t->fields[size_t(k)].type, b->s[k]);
        break;
    }
    case TypeKind::Variant: {
        Slot tmp{};
        switch (v.typeId()) {
        case QMetaType::Bool:
            tmp.i = v.toBool();
            vm::toVar(dst, tmp, VarKind::Bool);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            tmp.i = v.toLongLong();
            vm::toVar(dst, tmp, VarKind::Int);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            tmp.d = v.toDouble();
            vm::toVar(dst, tmp, VarKind::Float);
            break;
        case QMetaType::Nullptr:
            release(dst.r);
            dst.r = newVar(VarType::Null, Slot{});
            break;
        case QMetaType::UnknownType:
            clearRep(dst);
            break;
        default:
            tmp.r = newWStr(v.toString());
            vm::toVar(dst, tmp, VarKind::WStr);
            release(tmp.r);
            break;
        }
        break;
    }
    default: dst.i = 0; break;
    }
}
