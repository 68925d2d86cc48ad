#pragma once

#include "platform/pascal/Ast.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/Value.h"

#include <QtCore/QString>

// Frames and try blocks of the executor.
struct TIFPSExec::CallInfo {
    const qiv::pascal::Routine *r;
    qiv::pascal::Slot *base;
    const qiv::pascal::Instr *pc; // saved while a callee or a native runs
    int lastRow = -1;             // the line the debugger saw last in this frame
    int64_t held = 0;             // localSlots of this frame and every frame below it
};

struct TIFPSExec::Handler {
    size_t callDepth;
    const qiv::pascal::Instr *target;
    bool isFinally;
    uint16_t stateReg;
};

// The VM's slow paths, out of line so that the dispatch loop stays small.
namespace qiv::pascal::vm {

// A counted reference that travels with a thrown exception (its copies keep the object alive).
struct RepRef {
    Rep *r = nullptr;
    RepRef() = default;
    explicit RepRef(Rep *rep) : r(rep) { addRef(r); }
    RepRef(const RepRef &o) : r(o.r) { addRef(r); }
    RepRef &operator=(const RepRef &o)
    {
        addRef(o.r);
        release(r);
        r = o.r;
        return *this;
    }
    ~RepRef() { release(r); }
};

// A script exception in flight. positioned: proc/pos/row/col already name where it was raised.
// obj: the exception object a script raised, none for the engine's own errors.
struct ScriptRaise {
    TIFError code;
    QString param;
    int proc = -1;
    int pos = -1;
    int row = 0;
    int col = 0;
    bool positioned = false;
    RepRef obj = {};
    // Raised by a run nested in an event loop a native started (a handler run while the script
    // waits in ShowModal): nobody on the script's stack waits for it.
    bool unmet = false;
};
// Stop() unwinds every frame without an error.
struct ScriptStop {};

Slot *zeroSlot();
Slot *elemWrite(Slot &arr, const Type *t, int64_t index);
Slot *elemRead(Slot &arr, const Type *t, int64_t index);
void concat(Slot &dst, const Slot &a, const Slot &b);
void concatW(Slot &dst, const Slot &a, const Slot &b);
void strToWide(Slot &dst, const Slot &src);
void wideToStr(Slot &dst, const Slot &src);
int64_t charToWide(int64_t c);
int64_t wideToChar(int64_t c);
void toVar(Slot &dst, const Slot &src, VarKind kind);
void fromVar(Slot &dst, const Slot &src, VarKind kind);
void varOp(Slot &acc, const Slot &other, int op);
void varCmp(Slot &acc, const Slot &other, int rel);
void setAdd(Slot &set, int64_t lo, int64_t hi);
void setOp(Slot &acc, const Slot &other, int op);
void setRel(Slot &acc, const Slot &other, int rel);
[[noreturn]] void nilObject(const Slot &s);

// Classes of objects at run time: the script class an object belongs to is the first class of
// its meta-object chain (or, for an engine exception, the class it was created as) that the
// program's API declares.
const ClassDecl *findClassDecl(const Program &p, const QByteArray &key);
const ClassDecl *dynamicClass(const Program &p, const Slot &obj);
// The script class of a native object by its meta-object chain; nullptr for an object of no class
// the API declares (a helper the engine's native code keeps for itself).
const ClassDecl *classOfObject(const Program &p, const QObject *object);
// Raises for an argument of a class type that holds a freed object or an object of another class.
void checkObjectArgs(const Program &p, const NativeSlot &n, const Slot *args);
bool objIs(const Program &p, const Slot &obj, const ClassDecl *cls);
void objAs(const Program &p, Slot &dst, const Slot &obj, const ClassDecl *cls);
// The text an uncaught exception object reports: its Message.
QString objectMessage(const Slot &obj);

// Variant arrays: one dimension with its own first index, elements are variants.
void varIndexRead(Slot &dst, const Slot &var, int64_t index);
void varIndexWrite(Slot &var, int64_t index, const Slot &value);
void makeVarArray(Slot &dst, int64_t low, int64_t high, int elementVarType);

QString variantText(const Slot &v);
double variantNumber(const Slot &v);

} // namespace qiv::pascal::vm
