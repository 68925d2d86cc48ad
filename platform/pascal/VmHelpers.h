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
};

struct TIFPSExec::Handler {
    size_t callDepth;
    const qiv::pascal::Instr *target;
    bool isFinally;
    uint16_t stateReg;
};

// The VM's slow paths, out of line so that the dispatch loop stays small.
namespace qiv::pascal::vm {

// A script exception in flight. positioned: proc/pos/row/col already name where it was raised.
struct ScriptRaise {
    TIFError code;
    QString param;
    int proc = -1;
    int pos = -1;
    int row = 0;
    int col = 0;
    bool positioned = false;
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

QString variantText(const Slot &v);
double variantNumber(const Slot &v);

} // namespace qiv::pascal::vm
