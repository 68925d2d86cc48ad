#pragma once

#include "platform/pascal/ScriptMethod.h"
#include "platform/pascal/Value.h"

class TIFPSExec;

namespace qiv::pascal {

// What a native routine sees of a call: args[0] is the result (empty on entry), args[1..] the
// declared parameters in order (a var parameter is a pointer to the caller's slot). Arguments are
// borrowed: the VM releases them after the call. A native raises a script error by throwing an
// Exception; the VM reports it at the script's current position.
struct NativeCall {
    TIFPSExec *exec = nullptr;
    Slot *args = nullptr;
    int count = 0; // declared parameters, not counting the result
    const void *data = nullptr;

    // Self stays alive until the call returns, whatever a handler the call runs frees: the caller
    // ends the call (the destructor does on an exception; the VM's dispatch leaves the call's
    // block by computed goto, which runs no destructor).
    ~NativeCall() { endCall(); }
    void endCall()
    {
        if (selfHeld) {
            selfHeld = false;
            ObjectLife::leaveLent(selfUse);
        }
    }

    Slot &result() { return args[0]; }
    Slot &arg(int i) { return args[i + 1]; }
    Slot &varArg(int i) { return *static_cast<Slot *>(args[i + 1].p); }

    // Self of a method or property helper (argument 0); a nil or freed object raises a script
    // error instead of reaching native code.
    QObject *selfObject()
    {
        auto *o = static_cast<ObjRep *>(arg(0).r);
        QObject *self = o && o->isQObject ? liveObject(o) : nullptr;
        if (!self) [[unlikely]]
            selfMissing();
        // The handle in argument 0 is the caller's for the whole call: its weak reference
        // serves the use.
        if (!selfHeld) {
            selfHeld = true;
            ObjectLife::enterLent(selfUse, o->qobj);
        }
        return self;
    }
    void *selfNative();

    // Event properties: the script procedure passed to a write helper, and the value a read
    // helper returns.
    ScriptMethod methodArg(int i) const;
    void setMethodResult(const ScriptMethod &m);

    bool selfHeld = false; // selfObject entered self's use
    ObjectLife::Use selfUse;

private:
    [[noreturn]] void selfMissing();
};

using NativeFnPtr = void (*)(NativeCall &);

// A native entry point with an optional datum handed back on every call.
struct NativeFn {
    NativeFnPtr fn = nullptr;
    const void *data = nullptr;
    explicit operator bool() const { return fn != nullptr; }
};

} // namespace qiv::pascal
