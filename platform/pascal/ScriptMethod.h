#pragma once

#include "platform/pascal/Value.h"

#include <QtCore/QVariant>

#include <memory>

class TIFPSExec;

namespace qiv::pascal {

struct Program;
struct ExecLife;

// A script procedure held by native code as an event handler (a method pointer): the executor,
// the program it had loaded and the routine. Native code keeps it as long as it likes; calling
// it after the executor is gone, or has loaded another program, does nothing and returns false.
class ScriptMethod
{
public:
    ScriptMethod() = default;
    // The procedural value a script passed (nil gives an unassigned method).
    static ScriptMethod fromSlot(TIFPSExec *exec, const Slot &procValue);
    // The procedural value for a script of that executor: nil for a method of another one.
    void toSlot(const TIFPSExec *exec, Slot &dst) const;

    bool isAssigned() const { return m_routine > 0; }
    bool isAlive() const;
    // Runs the routine with the arguments converted to its parameters; var parameters are
    // written back into args. False when not alive or when the script failed; a failure inside
    // a running script reaches that script as its error once the native call returns.
    bool call(QVariantList &args, QVariant *result = nullptr) const;
    bool operator==(const ScriptMethod &o) const;
    // The executor the routine runs on while it is alive, else nullptr.
    TIFPSExec *liveExec() const;

private:

    std::weak_ptr<ExecLife> m_exec;
    std::weak_ptr<const Program> m_program;
    int m_routine = 0;
};

} // namespace qiv::pascal
