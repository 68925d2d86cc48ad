// The dispatch loop of TIFPSExec. Fast paths stay inline; anything that allocates, converts or
// raises goes to the out-of-line helpers in VmHelpers.cpp.
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/VmHelpers.h"
#include "platform/text/BuildSize.h"
#include "platform/text/Exception.h"

#include <bit>
#include <cmath>
#include <cstring>

using namespace qiv::pascal;


namespace {
// These raisers throw out of the dispatch loop, so an instruction that calls one ends there.
// Checks run before the result register is written, so an arithmetic instruction that fails leaves
// its target as it was.
[[noreturn]] void overflow() { TIFPSExec::raise(TIFError::erMathError, QStringLiteral("Integer overflow")); }
[[noreturn]] void divZero() { TIFPSExec::raise(TIFError::erDivideByZero); }
[[noreturn]] void outOfRange() { TIFPSExec::raise(TIFError::erOutOfRange); }
[[noreturn]] void negativeLength(int64_t n)
{
    TIFPSExec::raise(TIFError::erOutOfRange, QStringLiteral("SetLength 的长度 %1 是负数").arg(n));
}

// 32-bit arithmetic is worked out in 64 bits and checked afterwards. With operands in the 32-bit
// range neither a sum nor a product can wrap: 2147483647 + 1 arrives here as 2147483648, is above
// INT32_MAX and raises.
inline int64_t checkI32(int64_t v)
{
    if (v < INT32_MIN || v > INT32_MAX) [[unlikely]]
        overflow();
    return v;
}
// The unsigned counterpart of checkI32. A difference below zero is an error and does not wrap: 3 -
// 5 arrives as -2 and raises instead of becoming 4294967294.
inline int64_t checkU32(int64_t v)
{
    if (v < 0 || v > int64_t(UINT32_MAX)) [[unlikely]]
        overflow();
    return v;
}
// A nil dynamic array has no elements, so any index into it is out of range.
inline void checkIndex(const BlockRep *b, int64_t x)
{
    // The unsigned comparison covers both ends at once: x = -1 turns into 2^64 - 1, which is past
    // every count. The null test has to come first, since b->count is read right after it.
    if (!b || uint64_t(x) >= uint64_t(b->count)) [[unlikely]]
        outOfRange();
}
// The array block of a slot about to be written at x: the index checked, and the block made the
// slot's own first when another value shares it (copy on write).
inline BlockRep *blockForStore(Slot &array, int64_t x)
{
    auto *b = static_cast<BlockRep *>(array.r);
    checkIndex(b, x);
    // By now the block is known to exist and the index to fit, so a bad index raises without
    // paying for a copy. The caller must write through the returned pointer, because the copy
    // replaces the block in the slot.
    if (b->ref != 1) [[unlikely]]
        b = uniqueBlock(array, b->type, b->count);
    return b;
}

// assignRep, telling whether the old value was destroyed (its last reference dropped): only then
// can the store have run a destructor, and with it an object's OnDestroy.
inline bool storeRep(Slot &dst, Rep *src)
{
    // The new value is counted before the old one is dropped, so storing a value over itself
    // cannot free it. The slot is also switched before destroyRep runs, so a handler started by
    // the destruction finds the new value there.
    addRef(src);
    Rep *old = dst.r;
    dst.r = src;
    if (old && --old->ref == 0) {
        destroyRep(old);
        return true;
    }
    return false;
}

// Cuts v down to the low bits of the integer type and extends it back to 64 bits. As U8, 300
// becomes 44; as S8, 200 becomes -56. S64 and kinds not listed return v unchanged.
inline int64_t wrapTo(int64_t v, int kind)
{
    switch (IntKind(kind)) {
    case IntKind::S8: return int8_t(v);
    case IntKind::U8: return uint8_t(v);
    case IntKind::S16: return int16_t(v);
    case IntKind::U16: return uint16_t(v);
    case IntKind::S32: return int32_t(v);
    case IntKind::U32: return uint32_t(v);
    case IntKind::S64: return v;
    }
    return v;
}
} // namespace

// Runs the topmost frame of m_calls until its routine returns and the call depth is back at
// entryDepth, or until an error finds no handler above entryHandlers. Frames and handlers below
// those two marks belong to whoever started this run and are not used up here. cur, base and pc
// are local copies of the top frame, so pc is written back to m_calls before hooks, natives and
// script calls, which may look at the call stack or come back to it.
void TIFPSExec::execute(size_t entryDepth, size_t entryHandlers)
{
    const Program &prog = *m_program;
    const Routine *cur = m_calls.back().r;
    Slot *base = m_calls.back().base;
    const Instr *pc = m_calls.back().pc;
    const int64_t *kints = prog.ints.data();
    const double *kfloats = prog.floats.data();
    Rep *const *kstrs = prog.strings.data();
    // Globals are the first slots of m_stack, so a global is reached by its plain index whichever
    // frame is running.
    Slot *globals = m_stack;

#define QIV_LABEL(name, ...) &&L_##name,
    // Jump table of label addresses (a GCC and Clang extension), built from the opcode list and
    // indexed by i.op. Its order must therefore match Op, and each listed opcode needs an L_ label
    // in this function.
    static const void *const kNormal[] = {QIV_OPCODES(QIV_LABEL)};
#undef QIV_LABEL
    // With line hooks on, each opcode leads to L_hook through this second table. It is filled on
    // the first run, inside this function, because the address of a label can be taken only where
    // the label is.
    static const void *kHooked[size_t(Op::Count)];
    static bool hookedReady = false;
    if (!hookedReady) {
        for (auto &h : kHooked)
            h = &&L_hook;
        hookedReady = true;
    }

    // Each pass enters the try anew. An error leaves it through a catch below, and when a handler
    // takes the error, cur, base and pc are set to the handler's position before the next pass
    // starts dispatching there.
    for (;;) {
        try {
            const void *const *disp = m_lineHooks ? kHooked : kNormal;
            // Declared ahead of the labels, since the jumps between instructions share them.
            // callee hands the routine from Call and CallP to enter; native hands the index from
            // CallNS and CallN to callNative.
            Instr i;
            const Routine *callee = nullptr;
            uint32_t native = 0;
// pc is advanced before the jump, so inside an instruction it already points at the following
// word. Branch offsets count from there: a Jmp at 10 with offset -3 lands on 11 - 3 = 8.
#define NEXT()                                 \
    do {                                       \
        i = *pc++;                             \
        goto *disp[size_t(i.op)];              \
    } while (0)
// Expands to the current base, so the same register number means another slot once a call or
// return has switched frames.
#define R(x) base[x]
// 64-bit arithmetic that raises on overflow; op is one of the __builtin_*_overflow checks.
#define CHECKED_L(op, lhs, rhs)                \
    do {                                       \
        int64_t v;                             \
        if (op(lhs, rhs, &v)) [[unlikely]]     \
            overflow();                        \
        R(i.a).i = v;                          \
        NEXT();                                \
    } while (0)
// A store that let go of an object's last reference may have run its OnDestroy: the error that
// handler raised is this statement's, caught by the try around it.
#define RELEASED()                                                      \
    do {                                                                \
        if (m_pending) [[unlikely]] {                                   \
            m_calls.back().pc = pc;                                     \
            raisePending();                                             \
        }                                                               \
    } while (0)
// A managed store or clear; only one that destroyed the old value can have run a handler.
#define STORE(dst, src)                                                 \
    do {                                                                \
        if (storeRep(dst, src)) [[unlikely]]                            \
            RELEASED();                                                 \
    } while (0)
// Gives trapHook a chance to run on routine entry and on the backward branches that use it, so a
// long loop without calls still reaches it. The table is chosen again afterwards because the hook
// may have switched line hooks on or off.
#define TRAP()                                                          \
    do {                                                                \
        if (m_trap) [[unlikely]] {                                      \
            m_calls.back().pc = pc;                                     \
            trapHook(pc);                                               \
            disp = m_lineHooks ? kHooked : kNormal;                     \
        }                                                               \
    } while (0)

            NEXT();

        L_hook:
            m_calls.back().pc = pc;
            // pc has already moved on, so pc - 1 is the instruction about to run. It is then
            // dispatched through kNormal whatever disp says; going through disp would lead
            // straight back here.
            lineHook(pc - 1);
            disp = m_lineHooks ? kHooked : kNormal;
            goto *kNormal[size_t(i.op)];

        L_Nop:
        L_Extra:
            NEXT();
        L_Mov:
            // A bare copy of the 8 bytes with no counting. Slots that hold a Rep need the M form
            // of the instruction; copied this way, two slots would share one reference and release
            // it twice.
            R(i.a) = R(i.b);
            NEXT();
        L_MovM:
            STORE(R(i.a), R(i.b).r);
            NEXT();
        L_Take: {
            // Moves the reference instead of copying it, so the count stays the same and a sole
            // owner remains one, which lets later appends work in place. Because b is emptied
            // before the old value of a is read, the value survives even when a and b are the same
            // register.
            Rep *moved = R(i.b).r;
            R(i.b).r = nullptr;
            Rep *old = R(i.a).r;
            R(i.a).r = moved;
            if (old && --old->ref == 0) {
                destroyRep(old);
                RELEASED();
            }
            NEXT();
        }
        L_LoadInt:
            R(i.a).i = i.sbx();
            NEXT();
        L_LoadK:
            R(i.a).i = kints[i.bx()];
            NEXT();
        L_LoadF:
            R(i.a).d = kfloats[i.bx()];
            NEXT();
        L_LoadS:
            // The register shares the program's constant and adds a reference to it. As the
            // constant then has more than one owner, an append to the register builds a new string
            // and leaves the constant alone.
            assignRep(R(i.a), kstrs[i.bx()]);
            NEXT();
        L_Clear:
            STORE(R(i.a), nullptr);
            NEXT();
        L_GetG:
            R(i.a) = globals[i.bx()];
            NEXT();
        L_GetGM:
            assignRep(R(i.a), globals[i.bx()].r);
            NEXT();
        L_SetG:
            globals[i.bx()] = R(i.a);
            NEXT();
        L_SetGM:
            STORE(globals[i.bx()], R(i.a).r);
            NEXT();
        L_AddrR:
            // A bare address kept in p, with no reference counted. It must not be used after the
            // frame that owns register b has ended.
            R(i.a).p = &R(i.b);
            NEXT();
        L_AddrG:
            R(i.a).p = &globals[i.bx()];
            NEXT();
        L_LdInd:
            R(i.a) = *static_cast<Slot *>(R(i.b).p);
            NEXT();
        L_LdIndM:
            assignRep(R(i.a), static_cast<Slot *>(R(i.b).p)->r);
            NEXT();
        L_StInd:
            *static_cast<Slot *>(R(i.a).p) = R(i.b);
            NEXT();
        L_StIndM:
            STORE(*static_cast<Slot *>(R(i.a).p), R(i.b).r);
            NEXT();
        L_FieldW: {
            // The type index is in the word after the instruction. pc must step over that word, or
            // NEXT would dispatch it as an opcode of its own.
            const Type *t = prog.types[pc->bx()];
            ++pc;
            // The record is made private to its slot before a field address is handed out, as the
            // write through that address goes straight into the block. A null record is created
            // here. The address points inside the block and holds no reference, so it is good only
            // while the block lives.
            BlockRep *b = uniqueBlock(*static_cast<Slot *>(R(i.b).p), t, t->slotCount());
            R(i.a).p = &b->s[i.c];
            NEXT();
        }
        L_FieldR: {
            auto *b = static_cast<BlockRep *>(static_cast<Slot *>(R(i.b).p)->r);
            // Reading copies nothing, and a null record is not created for it: its fields all read
            // from one zero slot. The address is meant for reading, since the block may be shared
            // with other values.
            R(i.a).p = b ? &b->s[i.c] : vm::zeroSlot();
            NEXT();
        }
        L_ElemW: {
            const Type *t = prog.types[pc->bx()];
            ++pc;
            R(i.a).p = vm::elemWrite(*static_cast<Slot *>(R(i.b).p), t, R(i.c).i);
            NEXT();
        }
        L_ElemR: {
            const Type *t = prog.types[pc->bx()];
            ++pc;
            R(i.a).p = vm::elemRead(*static_cast<Slot *>(R(i.b).p), t, R(i.c).i);
            NEXT();
        }
        L_ALoad: {
            auto *b = static_cast<BlockRep *>(R(i.b).r);
            const int64_t x = R(i.c).i;
            checkIndex(b, x);
            R(i.a) = b->s[x];
            NEXT();
        }
        L_ALoadM: {
            auto *b = static_cast<BlockRep *>(R(i.b).r);
            const int64_t x = R(i.c).i;
            checkIndex(b, x);
            // The element gets a further reference, so the register keeps its value even if the
            // array is changed or freed later.
            assignRep(R(i.a), b->s[x].r);
            NEXT();
        }
        L_AStore: {
            const int64_t x = R(i.b).i;
            blockForStore(R(i.a), x)->s[x] = R(i.c);
            NEXT();
        }
        L_AStoreM: {
            const int64_t x = R(i.b).i;
            // STORE expands its target once, so the index check and the possible copy of the block
            // happen a single time. The old element may be the last reference to an object, hence
            // STORE and not a plain assignment.
            STORE(blockForStore(R(i.a), x)->s[x], R(i.c).r);
            NEXT();
        }
        L_ALoadV: {
            // In the V forms the register holds the address of the slot with the array, not the
            // array itself, so there is one more step to reach the block. The checks are the same
            // as in ALoad and AStore.
            auto *b = static_cast<BlockRep *>(static_cast<Slot *>(R(i.b).p)->r);
            const int64_t x = R(i.c).i;
            checkIndex(b, x);
            R(i.a) = b->s[x];
            NEXT();
        }
        L_AStoreV: {
            const int64_t x = R(i.b).i;
            blockForStore(*static_cast<Slot *>(R(i.a).p), x)->s[x] = R(i.c);
            NEXT();
        }
        L_AddI:
            R(i.a).i = checkI32(R(i.b).i + R(i.c).i);
            NEXT();
        L_SubI:
            R(i.a).i = checkI32(R(i.b).i - R(i.c).i);
            NEXT();
        L_MulI:
            R(i.a).i = checkI32(R(i.b).i * R(i.c).i);
            NEXT();
        L_DivI: {
            const int64_t d = R(i.c).i;
            if (d == 0) [[unlikely]]
                divZero();
            // Rounds toward zero: -7 div 2 gives -3. The range check is for one case, -2147483648
            // div -1, whose result 2147483648 does not fit.
            R(i.a).i = checkI32(R(i.b).i / d);
            NEXT();
        }
        L_ModI: {
            const int64_t d = R(i.c).i;
            if (d == 0) [[unlikely]]
                divZero();
            // No range check is needed, since a remainder is smaller in size than its divisor. It
            // takes the sign of the dividend: -7 mod 2 gives -1.
            R(i.a).i = R(i.b).i % d;
            NEXT();
        }
        L_NegI:
            R(i.a).i = checkI32(-R(i.b).i);
            NEXT();
        L_AddIK:
            // The constant is operand c read as a signed 16-bit number, so 0xFFFF adds -1. The
            // comparisons ending in IK read c the same way.
            R(i.a).i = checkI32(R(i.b).i + int16_t(i.c));
            NEXT();
        L_AddL: {
            CHECKED_L(__builtin_add_overflow, R(i.b).i, R(i.c).i);
        }
        L_SubL: {
            CHECKED_L(__builtin_sub_overflow, R(i.b).i, R(i.c).i);
        }
        L_MulL: {
            CHECKED_L(__builtin_mul_overflow, R(i.b).i, R(i.c).i);
        }
        L_DivL: {
            const int64_t d = R(i.c).i;
            if (d == 0) [[unlikely]]
                divZero();
            // INT64_MIN / -1 is the one quotient that does not fit in 64 bits. It has to be caught
            // before the division, which is undefined in C++ and stops the process on x86.
            if (d == -1 && R(i.b).i == INT64_MIN) [[unlikely]]
                overflow();
            R(i.a).i = R(i.b).i / d;
            NEXT();
        }
        L_ModL: {
            const int64_t d = R(i.c).i;
            if (d == 0) [[unlikely]]
                divZero();
            // Any number divides evenly by -1, so the answer is 0 without dividing. INT64_MIN % -1
            // would otherwise be undefined, just as the division is.
            R(i.a).i = d == -1 ? 0 : R(i.b).i % d;
            NEXT();
        }
        L_NegL: {
            if (R(i.b).i == INT64_MIN) [[unlikely]]
                overflow();
            R(i.a).i = -R(i.b).i;
            NEXT();
        }
        L_AddLK: {
            CHECKED_L(__builtin_add_overflow, R(i.b).i, int64_t(int16_t(i.c)));
        }
        L_AddU:
            R(i.a).i = checkU32(R(i.b).i + R(i.c).i);
            NEXT();
        L_SubU:
            R(i.a).i = checkU32(R(i.b).i - R(i.c).i);
            NEXT();
        L_MulU:
            R(i.a).i = checkU32(R(i.b).i * R(i.c).i);
            NEXT();
        L_And:
            R(i.a).i = R(i.b).i & R(i.c).i;
            NEXT();
        L_Or:
            R(i.a).i = R(i.b).i | R(i.c).i;
            NEXT();
        L_Xor:
            R(i.a).i = R(i.b).i ^ R(i.c).i;
            NEXT();
        L_NotB:
            R(i.a).i = R(i.b).i ? 0 : 1;
            NEXT();
        L_NotI:
            // Flips all 64 bits, so 5 becomes -6. NotB is the logical form and gives 0 or 1.
            R(i.a).i = ~R(i.b).i;
            NEXT();
        L_Shl: {
            const int64_t n = R(i.c).i;
            // Counts outside 0..63 give 0, as C++ leaves such shifts undefined. Bits pushed out at
            // the top are lost without an error.
            R(i.a).i = (n < 0 || n >= 64) ? 0 : int64_t(uint64_t(R(i.b).i) << n);
            NEXT();
        }
        L_Shr: {
            const int64_t n = R(i.c).i;
            // A logical shift: zeros come in from the left, also for negative numbers. -8 shifted
            // by 1 gives 0x7FFFFFFFFFFFFFFC, not -4.
            R(i.a).i = (n < 0 || n >= 64) ? 0 : int64_t(uint64_t(R(i.b).i) >> n);
            NEXT();
        }
        L_Wrap:
            R(i.a).i = wrapTo(R(i.b).i, i.c);
            NEXT();
        L_RangeChk: {
            const int64_t v = R(i.a).i;
            // Operands b and c are indexes into the integer constants, not registers; both bounds
            // are inclusive. The checked value stays in its register unchanged.
            if (v < kints[i.b] || v > kints[i.c]) [[unlikely]]
                outOfRange();
            NEXT();
        }
        L_AddF:
            R(i.a).d = R(i.b).d + R(i.c).d;
            NEXT();
        L_SubF:
            R(i.a).d = R(i.b).d - R(i.c).d;
            NEXT();
        L_MulF:
            R(i.a).d = R(i.b).d * R(i.c).d;
            NEXT();
        L_DivF: {
            const double d = R(i.c).d;
            // True for -0.0 as well. A zero divisor raises like the integer forms do and does not
            // produce an infinity or NaN.
            if (d == 0) [[unlikely]]
                divZero();
            R(i.a).d = R(i.b).d / d;
            NEXT();
        }
        L_NegF:
            R(i.a).d = -R(i.b).d;
            NEXT();
        L_IToF:
            R(i.a).d = double(R(i.b).i);
            NEXT();
        L_ToSingle:
            // Rounds to single precision and back, so the register holds what a 4-byte float can:
            // 0.1 becomes about 0.10000000149.
            R(i.a).d = double(float(R(i.b).d));
            NEXT();
        L_EqI:
            R(i.a).i = R(i.b).i == R(i.c).i;
            NEXT();
        L_NeI:
            R(i.a).i = R(i.b).i != R(i.c).i;
            NEXT();
        L_LtI:
            R(i.a).i = R(i.b).i < R(i.c).i;
            NEXT();
        L_LeI:
            R(i.a).i = R(i.b).i <= R(i.c).i;
            NEXT();
        L_EqIK:
            R(i.a).i = R(i.b).i == int16_t(i.c);
            NEXT();
        L_NeIK:
            R(i.a).i = R(i.b).i != int16_t(i.c);
            NEXT();
        L_LtIK:
            R(i.a).i = R(i.b).i < int16_t(i.c);
            NEXT();
        L_LeIK:
            R(i.a).i = R(i.b).i <= int16_t(i.c);
            NEXT();
        L_GtIK:
            R(i.a).i = R(i.b).i > int16_t(i.c);
            NEXT();
        L_GeIK:
            R(i.a).i = R(i.b).i >= int16_t(i.c);
            NEXT();
        L_EqF:
            R(i.a).i = R(i.b).d == R(i.c).d;
            NEXT();
        L_NeF:
            R(i.a).i = R(i.b).d != R(i.c).d;
            NEXT();
        L_LtF:
            R(i.a).i = R(i.b).d < R(i.c).d;
            NEXT();
        L_LeF:
            R(i.a).i = R(i.b).d <= R(i.c).d;
            NEXT();
        L_CmpS:
            // Leaves an ordering number, not a truth value; RelK turns that number into 0 or 1.
            R(i.a).i = compareStr(R(i.b), R(i.c));
            NEXT();
        L_CmpW:
            R(i.a).i = compareWStr(R(i.b), R(i.c));
            NEXT();
        L_EqP:
            // Compares by the object named and not by the handle, as two separate handles can
            // stand for the same object.
            R(i.a).i = sameObject(R(i.b), R(i.c));
            NEXT();
        L_RelK: {
            const int64_t v = R(i.a).i;
            bool r = false;
            // c picks the relation of v to zero: 0 to 4 are =, <>, <, <= and >, and the rest mean
            // >=. A comparison that left -1 gives 1 with c = 3 and 0 with c = 4.
            switch (i.c) {
            case 0: r = v == 0; break;
            case 1: r = v != 0; break;
            case 2: r = v < 0; break;
            case 3: r = v <= 0; break;
            case 4: r = v > 0; break;
            default: r = v >= 0; break;
            }
            R(i.a).i = r;
            NEXT();
        }
        L_Concat:
            vm::concat(R(i.a), R(i.b), R(i.c));
            NEXT();
        L_ConcatW:
            vm::concatW(R(i.a), R(i.b), R(i.c));
            NEXT();
        L_AppendS:
            appendStr(R(i.a), strData(R(i.b)), strLen(R(i.b)));
            NEXT();
        L_AppendW:
            appendWStr(R(i.a), wstrData(R(i.b)), wstrLen(R(i.b)));
            NEXT();
        L_AppendSInd:
            appendStr(*static_cast<Slot *>(R(i.a).p), strData(R(i.b)), strLen(R(i.b)));
            NEXT();
        L_AppendWInd:
            appendWStr(*static_cast<Slot *>(R(i.a).p), wstrData(R(i.b)), wstrLen(R(i.b)));
            NEXT();
        L_AppendSK: {
            // The constant is read without a null test, so its entry must not be null. AppendS
            // goes through strData and strLen, which treat null as the empty string.
            const auto *k = static_cast<const StrRep *>(kstrs[i.bx()]);
            appendStr(R(i.a), k->data, k->len);
            NEXT();
        }
        L_ChrToS: {
            const char c = char(R(i.b).i);
            Slot n;
            // The new string is made before the old one is released, so a failed allocation leaves
            // the register intact. newStr's own reference passes to the register, hence no addRef.
            // Registers a and b must differ: a is released as a string, while b holds a character
            // code.
            n.r = newStr(&c, 1);
            release(R(i.a).r);
            R(i.a) = n;
            NEXT();
        }
        L_ChrToW: {
            const char16_t c = char16_t(R(i.b).i);
            Slot n;
            n.r = newWStr(&c, 1);
            release(R(i.a).r);
            R(i.a) = n;
            NEXT();
        }
        L_SToW:
            vm::strToWide(R(i.a), R(i.b));
            NEXT();
        L_WToS:
            vm::wideToStr(R(i.a), R(i.b));
            NEXT();
        L_StrIdx: {
            const int64_t x = R(i.c).i;
            // Indexes start at 1, and a null string has length 0, so any index into it raises. The
            // uint8_t cast below keeps bytes above 127 positive: 0xB0 reads as 176.
            if (x < 1 || x > strLen(R(i.b))) [[unlikely]]
                outOfRange();
            R(i.a).i = uint8_t(strData(R(i.b))[x - 1]);
            NEXT();
        }
        L_WStrIdx: {
            const int64_t x = R(i.c).i;
            if (x < 1 || x > wstrLen(R(i.b))) [[unlikely]]
                outOfRange();
            R(i.a).i = uint16_t(wstrData(R(i.b))[x - 1]);
            NEXT();
        }
        L_StrSet: {
            Slot &s = *static_cast<Slot *>(R(i.a).p);
            const int64_t x = R(i.b).i;
            if (x < 1 || x > strLen(s)) [[unlikely]]
                outOfRange();
            // A shared string is copied first, so other variables holding it keep their text. The
            // index was checked before this, so a null string does not get here.
            uniqueStr(s)[x - 1] = char(R(i.c).i);
            NEXT();
        }
        L_WStrSet: {
            Slot &s = *static_cast<Slot *>(R(i.a).p);
            const int64_t x = R(i.b).i;
            if (x < 1 || x > wstrLen(s)) [[unlikely]]
                outOfRange();
            uniqueWStr(s)[x - 1] = char16_t(R(i.c).i);
            NEXT();
        }
        L_LenS:
            R(i.a).i = strLen(R(i.b));
            NEXT();
        L_LenW:
            R(i.a).i = wstrLen(R(i.b));
            NEXT();
        L_LenA:
            R(i.a).i = blockCount(R(i.b));
            NEXT();
        L_SetLenS: {
            const int64_t n = R(i.b).i;
            if (n < 0) [[unlikely]]
                negativeLength(n);
            // The length is checked while still 64 bits wide, as int(n) would turn 4294967297 into
            // 1 and quietly shorten the string.
            checkStringLength(n);
            setStrLength(*static_cast<Slot *>(R(i.a).p), int(n));
            NEXT();
        }
        L_SetLenW: {
            const int64_t n = R(i.b).i;
            if (n < 0) [[unlikely]]
                negativeLength(n);
            // The bound is on bytes, so each UTF-16 unit counts as two.
            checkStringLength(n, sizeof(char16_t));
            setWStrLength(*static_cast<Slot *>(R(i.a).p), int(n));
            NEXT();
        }
        L_SetLenA: {
            const Type *t = prog.types[pc->bx()];
            ++pc;
            const int64_t n = R(i.b).i;
            if (n < 0) [[unlikely]]
                negativeLength(n);
            // Past the most elements a block holds, refused in the words of the build bound.
            if (n > (1 << 28)) [[unlikely]]
                qiv::text::refuseBuildSize(n * int64_t(sizeof(Slot)), "数组");
            setArrayLength(*static_cast<Slot *>(R(i.a).p), t, int(n));
            // Shrinking the array drops elements, which may destroy objects and run their
            // OnDestroy. setArrayLength does not report that, so the pending error is looked for
            // each time.
            RELEASED();
            NEXT();
        }
        L_ToVar:
            vm::toVar(R(i.a), R(i.b), VarKind(i.c));
            NEXT();
        L_FromVar:
            vm::fromVar(R(i.a), R(i.b), VarKind(i.c));
            NEXT();
        L_VarOp:
            vm::varOp(R(i.a), R(i.b), i.c);
            NEXT();
        L_VarCmp:
            vm::varCmp(R(i.a), R(i.b), i.c);
            NEXT();
        L_SetAdd:
            vm::setAdd(R(i.a), R(i.b).i, R(i.c).i);
            NEXT();
        L_SetIn:
            // A value outside 0..255 is simply not in the set; it gives 0 and raises nothing.
            R(i.a).i = setHas(R(i.c), R(i.b).i);
            NEXT();
        L_SetOp:
            vm::setOp(R(i.a), R(i.b), i.c);
            NEXT();
        L_SetRel:
            vm::setRel(R(i.a), R(i.b), i.c);
            NEXT();
        L_NewRec: {
            const Type *t = prog.types[pc->bx()];
            ++pc;
            // A null record in b is created in place first, then shared with a by adding a
            // reference. A later write through either register copies the block, so the two stay
            // independent. With a equal to b there is nothing to share.
            if (!R(i.b).r)
                uniqueBlock(R(i.b), t, t->slotCount());
            if (i.a != i.b)
                assignRep(R(i.a), R(i.b).r);
            NEXT();
        }
        L_NewArr: {
            const Type *t = prog.types[pc->bx()];
            ++pc;
            Slot n;
            // b is the element count itself, not a register. A count of 0 gives null, which is how
            // an empty array is kept.
            n.r = i.b ? newBlock(t, i.b) : nullptr;
            release(R(i.a).r);
            R(i.a) = n;
            NEXT();
        }
        L_ChrToWc:
            R(i.a).i = vm::charToWide(R(i.b).i);
            NEXT();
        L_WcToChr:
            R(i.a).i = vm::wideToChar(R(i.b).i);
            NEXT();
        L_IsNil:
            // A handle to a freed object is not nil: using it raises "Object has been freed".
            R(i.a).i = R(i.b).r == nullptr;
            NEXT();
        L_Jmp:
            pc += i.sbx();
            NEXT();
        L_JmpT:
            if (R(i.a).i) {
                pc += i.sbx();
                // Only a jump backward can repeat, so the forward case skips the trap check.
                if (i.sbx() < 0)
                    TRAP();
            }
            NEXT();
        L_JmpF:
            if (!R(i.a).i) {
                pc += i.sbx();
                if (i.sbx() < 0)
                    TRAP();
            }
            NEXT();
        L_Loop:
            pc += i.sbx();
            TRAP();
            NEXT();
        L_ForI:
            // Steps first and tests afterwards, so the start value is not tested here and a loop
            // that may run zero times needs its own check before the body. Counting 1 to 3 ends
            // with 4 in the register. The counter is 64 bits wide, so a limit of 2147483647 still
            // ends the loop.
            if (++R(i.a).i <= R(i.b).i) {
                pc -= i.c;
                TRAP();
            }
            NEXT();
        L_ForD:
            if (--R(i.a).i >= R(i.b).i) {
                pc -= i.c;
                TRAP();
            }
            NEXT();
        L_Call:
            callee = &prog.routines[i.bx()];
            goto enter;
        L_CallP: {
            const int64_t proc = R(i.b).i;
            // A procedural value holds its routine's index + 1; zero is nil.
            if (proc <= 0 || size_t(proc) > prog.routines.size()) [[unlikely]]
                TIFPSExec::raise(TIFError::erNullPointerException, QStringLiteral("Nil procedure"));
            // A value of 1 therefore calls routines[0].
            callee = &prog.routines[size_t(proc - 1)];
        }
        enter: {
            // The callee's frame starts above the caller's; the arguments move into it.
            const Routine &r = *callee;
            Slot *nb = base + cur->frameSize;
            // held adds up localSlots along the chain of calls, and at least that many slots must
            // stay free above the new frame. With held = 100, a frame leaving 99 free slots is
            // refused. The test runs before the arguments move, so a refused call leaves them in
            // the caller's registers.
            const int64_t held = m_calls.back().held + r.localSlots;
            if (nb + r.frameSize > m_stackEnd || m_stackEnd - (nb + r.frameSize) < held) [[unlikely]]
                TIFPSExec::raise(TIFError::erOutOfStackRange, stackFullText(m_calls.size()));
            const size_t argBytes = sizeof(Slot) * size_t(r.argSlots);
            // The references move with the raw bytes, so no counts change. The caller's registers
            // must then be zeroed, or the same references would be released by both frames. Slot 0
            // is for the result, so arguments start at 1 on both sides.
            std::memcpy(static_cast<void *>(nb + 1), base + i.a + 1, argBytes);
            std::memset(static_cast<void *>(base + i.a + 1), 0, argBytes);
            nb[0].i = 0;
            // The stack may still hold leftovers from earlier calls. A managed store releases what
            // it finds in its target, so these registers must be null before the first instruction
            // runs.
            for (uint16_t z : r.zeroOnEntry)
                nb[z].r = nullptr;
            // Ret resumes the caller from this saved pc, so it has to be stored before the new
            // frame is pushed and becomes back().
            m_calls.back().pc = pc;
            m_calls.push_back({&r, nb, nullptr, -1, held});
            cur = &r;
            base = nb;
            pc = r.code.data();
            TRAP();
            NEXT();
        }
        L_CallNS: {
            // Argument 1 is a free register: it holds nothing yet.
            Slot &first = base[i.a + 1];
            Rep *held = R(i.c).r;
            // Counted before the old content is released, in case both registers hold the same
            // object.
            addRef(held);
            release(first.r);
            first.r = held;
            native = i.b;
            goto callNative;
        }
        L_CallN:
            native = i.bx();
        callNative: {
            // m_natives and prog.natives share one index: the first holds what each call needs,
            // the second the full description, read only for natives marked prepare or wide.
            const BoundNative &bn = m_natives[native];
            Slot *args = base + i.a;
            m_calls.back().pc = pc;
            if (bn.prepare) [[unlikely]] {
                const NativeSlot &n = prog.natives[native];
                // A managed result slot is emptied before the call, so an old value left in the
                // register is not taken for the result.
                if (n.resultManaged)
                    clearRep(args[0]);
                if (!n.objectArgs.empty())
                    vm::checkObjectArgs(prog, n, args);
            }
            {
                // Its own block: the dispatch's jumps may not leave the scope of its destructor,
                // which ends the call (and lets go of its self) here or when the native throws.
                NativeCall call;
                call.exec = this;
                call.args = args;
                call.count = bn.argSlots;
                call.data = bn.data;
                bn.fn(call);
            }
            // Bit k of the mask stands for argument k + 1, and m &= m - 1 removes the lowest set
            // bit. A mask of 0b101 clears args[1] and args[3]. If the native throws, this is
            // skipped and the arguments stay in their registers.
            for (uint64_t m = bn.release; m != 0; m &= m - 1)
                clearRep(args[1 + std::countr_zero(m)]);
            if (bn.wide) [[unlikely]] {
                const NativeSlot &n = prog.natives[native];
                // The mask has 64 bits, so arguments from index 64 on are looked up one by one;
                // index 64 is args[65].
                for (int k = 64; k < n.argSlots; ++k)
                    if (n.releaseArg[size_t(k)])
                        clearRep(args[k + 1]);
            }
            // An error from a handler that ran during the native or while its arguments were
            // released surfaces here. pc was saved before the call, so it need not be stored
            // again.
            if (m_pending) [[unlikely]]
                raisePending();
            NEXT();
        }
        L_Ret: {
            releaseFrame(*cur, base);
            const Routine *done = cur;
            // Read after releaseFrame, so that function must leave slot 0 alone. The reference in
            // it moves to the caller without being counted again.
            const Slot result = base[0];
            m_calls.pop_back();
            // The routine this run was started for has ended. Its result stays in slot 0 of its
            // frame for the code that called execute.
            if (m_calls.size() == entryDepth) {
                base[0] = result;
                return;
            }
            const CallInfo &ci = m_calls.back();
            cur = ci.r;
            base = ci.base;
            pc = ci.pc;
            // The saved pc points just after the call instruction, so pc[-1] is that call and its
            // a names the register for the result. This relies on Call and CallP being one word
            // long.
            const uint16_t a = pc[-1].a;
            if (done->resultManaged)
                release(base[a].r);
            base[a] = result;
            // The locals the routine let go of (and a result it replaced) may have run an
            // OnDestroy: its error is the call's.
            RELEASED();
            NEXT();
        }
        L_TryE:
            // Records where to go on and how deep the calls were, so an error raised in a routine
            // called from the block can unwind to this frame.
            m_handlers.push_back({m_calls.size(), pc + i.sbx(), false, i.a});
            NEXT();
        L_TryF:
            m_handlers.push_back({m_calls.size(), pc + i.sbx(), true, i.a});
            NEXT();
        L_PopTry:
            // Must come before the pop: a pending error from the last statement of the block still
            // belongs to this handler.
            RELEASED();
            m_handlers.pop_back();
            NEXT();
        L_EndF:
            // The state register is 1 when an error led into the finally block; with another value
            // the block was reached normally and execution goes on. The exception is copied out
            // before its record is popped, as the throw needs it afterwards.
            if (R(i.a).i == 1) {
                // The exception that entered the finally block, even when the block handled
                // another one meanwhile.
                m_calls.back().pc = pc;
                vm::ScriptRaise e = m_finallyExc.back().second;
                m_finallyExc.pop_back();
                throw e;
            }
            NEXT();
        L_EndE:
            // The except block is done, so the current exception is forgotten, including the
            // reference to its object.
            m_excCode = TIFError::erNoError;
            m_excParam.clear();
            clearRep(m_excObj);
            NEXT();
        L_Raise:
            TIFPSExec::raise(TIFError::erCustomError, ansiToQString(R(i.a)));
        L_ReRaise:
            throw currentException();
        L_ObjChk:
            // objPtr gives null both for nil and for a handle whose object has been freed, so
            // either one is stopped here.
            if (!objPtr(R(i.a))) [[unlikely]]
                vm::nilObject(R(i.a));
            NEXT();
        L_ObjIs:
            R(i.a).i = vm::objIs(prog, R(i.b), prog.classRefs[i.c]);
            NEXT();
        L_ObjAs:
            vm::objAs(prog, R(i.a), R(i.b), prog.classRefs[i.c]);
            NEXT();
        L_RaiseObj: {
            if (!objPtr(R(i.a))) [[unlikely]]
                vm::nilObject(R(i.a));
            vm::ScriptRaise e{TIFError::erCustomError, vm::objectMessage(R(i.a))};
            // The exception carries the object along with its message.
            e.obj = vm::RepRef(R(i.a).r);
            throw e;
        }
        L_ExcIs:
            R(i.a).i = exceptionIs(prog.classRefs[i.c]);
            NEXT();
        L_ExcObj:
            exceptionObject(R(i.a));
            NEXT();
        L_VarIdx:
            vm::varIndexRead(R(i.a), R(i.b), R(i.c).i);
            NEXT();
        L_VarIdxSet:
            vm::varIndexWrite(*static_cast<Slot *>(R(i.a).p), R(i.b).i, R(i.c));
            NEXT();
#undef NEXT
#undef R
#undef CHECKED_L
#undef TRAP
#undef RELEASED
#undef STORE
        } catch (const vm::ScriptRaise &e) {
            // The catch clauses differ just in how they describe the error. Once it is noted,
            // control goes on to the handler search below.
            noteException(e, cur, pc);
        } catch (const vm::ScriptStop &) {
            // A stop does not go through the handler search, so no try block of the script can
            // hold it back. The frames of this run are unwound and the stop goes on to the caller.
            dropFinallyExceptions(entryHandlers);
            unwindTo(entryDepth);
            throw;
        } catch (const Exception &e) {
            // A pending handler error takes the place of this one there (noteException).
            noteException(vm::ScriptRaise{TIFError::erException, e.Message}, cur, pc);
        } catch (const std::bad_alloc &) {
            // Has to stand ahead of std::exception, its base class, which would otherwise take it
            // and lose the out-of-memory code.
            noteException(vm::ScriptRaise{TIFError::erOutOfMemory, {}}, cur, pc);
        } catch (const std::exception &e) {
            // Whatever a native or a host callback throws is the script's error at its position;
            // letting it pass would leave the executor marked as running.
            noteException(vm::ScriptRaise{TIFError::erException, QString::fromUtf8(e.what())}, cur, pc);
        } catch (...) {
            noteException(vm::ScriptRaise{TIFError::erInternalError, {}}, cur, pc);
        }
        // The handlers that are left belong to an outer run, whose frames this one must not touch.
        // So this run's frames are unwound and the error is thrown on to the caller of execute.
        if (m_handlers.size() <= entryHandlers) {
            dropFinallyExceptions(entryHandlers);
            unwindTo(entryDepth);
            throw currentException();
        }
        // A handler took the exception: go on in its frame. Finally blocks it leaves forget
        // the exceptions they were to raise again.
        const Handler h = m_handlers.back();
        m_handlers.pop_back();
        // A record in m_finallyExc carries the handler count from when its block was entered. A
        // finally block still running around this try has a count no higher than the present one,
        // so the + 1 keeps its record.
        dropFinallyExceptions(m_handlers.size() + 1);
        if (h.isFinally)
            m_finallyExc.push_back({m_handlers.size(), currentException()});
        // Frames go from the top down, each releasing its registers before it is popped, until the
        // frame that set up the handler is on top.
        while (m_calls.size() > h.callDepth) {
            releaseFrame(*m_calls.back().r, m_calls.back().base);
            m_calls.pop_back();
        }
        cur = m_calls.back().r;
        base = m_calls.back().base;
        pc = h.target;
        // Tells EndF that an error led into the block and must be raised again at its end.
        if (h.isFinally)
            base[h.stateReg].i = 1;
    }
}
