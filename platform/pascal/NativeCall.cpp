/*
 * Reports a nil self as a script error and converts event procedures to and from slots.
 */
#include "platform/pascal/NativeCall.h"

#include "platform/pascal/VmHelpers.h"

namespace qiv::pascal {

void NativeCall::selfMissing() { vm::nilObject(arg(0)); }

void *NativeCall::selfNative()
{
    void *p = objPtr(arg(0));
    // nilObject does not return, so no caller receives null.
    if (!p)
        vm::nilObject(arg(0));
    return p;
}

ScriptMethod NativeCall::methodArg(int i) const { return ScriptMethod::fromSlot(exec, args[i + 1]); }

void NativeCall::setMethodResult(const ScriptMethod &m) { m.toSlot(exec, result()); }

} // namespace qiv::pascal
