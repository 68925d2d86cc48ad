/*
 * Turns a script's procedural value into a handle native code can keep, and back. The handle has
 * weak references only, so it keeps neither executor nor program alive, and liveExec() checks both
 * before each use.
 */
#include "platform/pascal/ScriptMethod.h"

#include "platform/pascal/TIFPSExec.h"

namespace qiv::pascal {

ScriptMethod ScriptMethod::fromSlot(TIFPSExec *exec, const Slot &procValue)
{
    ScriptMethod m;
    const Program *p = exec ? exec->program() : nullptr;
    if (!p || procValue.i <= 0 || size_t(procValue.i) > p->routines.size())
        return m;
    m.m_exec = exec->life();
    m.m_program = exec->programRef();
    // Procedural values count from 1, as 0 is nil: value 3 is stored as routine 2, and toSlot()
    // gives 3 again.
    m.m_routine = int(procValue.i - 1);
    return m;
}

TIFPSExec *ScriptMethod::liveExec() const
{
    const std::shared_ptr<ExecLife> life = m_exec.lock();
    const std::shared_ptr<const Program> program = m_program.lock();
    if (!life || !program || life->exec->program() != program.get())
        return nullptr;
    return life->exec;
}

void ScriptMethod::toSlot(const TIFPSExec *exec, Slot &dst) const
{
    dst.i = isAssigned() && liveExec() == exec ? m_routine + 1 : 0;
}

bool ScriptMethod::isAlive() const { return isAssigned() && liveExec(); }

bool ScriptMethod::call(QVariantList &args, QVariant *result) const
{
    TIFPSExec *exec = isAssigned() ? liveExec() : nullptr;
    return exec && exec->RunProc(m_routine, args, result);
}

bool ScriptMethod::operator==(const ScriptMethod &o) const
{
    // owner_before compares the owners, not the objects, so two handles can still be compared
    // after the executor is gone.
    return m_routine == o.m_routine && !m_exec.owner_before(o.m_exec) && !o.m_exec.owner_before(m_exec)
        && !m_program.owner_before(o.m_program) && !o.m_program.owner_before(m_program);
}

} // namespace qiv::pascal
