#include "platform/pascal/NativeCall.h"

#include "platform/pascal/VmHelpers.h"

namespace qiv::pascal {

QObject *NativeCall::selfObject()
{
    auto *o = static_cast<ObjRep *>(arg(0).r);
    QObject *self = o && o->isQObject ? liveObject(o) : nullptr;
    if (!self)
        vm::nilObject(arg(0));
    if (!selfHeld) {
        selfHeld = true;
        ObjectLife::enter(selfUse, self, false);
    }
    return self;
}


void *NativeCall::selfNative()
{
    void *p = objPtr(arg(0));
    if (!p)
        vm::nilObject(arg(0));
    return p;
}

ScriptMethod NativeCall::methodArg(int i) const { return ScriptMethod::fromSlot(exec, args[i + 1]); }

void NativeCall::setMethodResult(const ScriptMethod &m) { m.toSlot(exec, result()); }

} // namespace qiv::pascal
