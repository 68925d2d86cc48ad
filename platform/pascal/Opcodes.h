#pragma once

#include <cstdint>

namespace qiv::pascal {

// The only list of the VM's instructions. Everything else (the enum, the listing's names, the
// emitter's operand checks) derives from it; keep new entries here.
//
// Operand formats:
//   ABC  three 16-bit operands (registers unless noted)
//   ABx  a register and an unsigned 32-bit index (constant pool, global, routine)
//   AsBx a register and a signed 32-bit value (jump offset from the next instruction, immediate)
//   sBx  a signed 32-bit jump offset only
// R[x] is a register of the current frame, G[x] a global, K/F/S the integer, float and string
// constant pools, C[x] the classes the program names (is, as, on). An instruction marked "+X" is
// followed by one Extra word that holds a type index.
//
// Notes:
// - Registers of managed types (strings, variants, arrays, records, sets, objects) hold a
//   reference; the M variants of moves keep the counts. A free register holds no reference.
// - Int ops named I work on Integer (32-bit) and raise an overflow error when the result leaves
//   its range; L ops on Int64; U ops on Cardinal.
// - Loop, ForI and ForD are the backward jumps; they and the calls test the VM's trap flag.
#define QIV_OPCODES(X)                                                                    \
    X(Nop, ABC, "nothing")                                                                \
    X(Extra, ABx, "data word of the instruction before")                                  \
    X(Mov, ABC, "R[a] = R[b]")                                                            \
    X(MovM, ABC, "R[a] = R[b], managed")                                                  \
    X(LoadInt, AsBx, "R[a] = sbx")                                                        \
    X(LoadK, ABx, "R[a] = K[bx]")                                                         \
    X(LoadF, ABx, "R[a] = F[bx]")                                                         \
    X(LoadS, ABx, "R[a] = S[bx], managed")                                                \
    X(Clear, ABC, "release R[a], R[a] = empty")                                           \
    X(GetG, ABx, "R[a] = G[bx]")                                                          \
    X(GetGM, ABx, "R[a] = G[bx], managed")                                                \
    X(SetG, ABx, "G[bx] = R[a]")                                                          \
    X(SetGM, ABx, "G[bx] = R[a], managed")                                                \
    X(AddrR, ABC, "R[a] = address of R[b]")                                               \
    X(AddrG, ABx, "R[a] = address of G[bx]")                                              \
    X(LdInd, ABC, "R[a] = *R[b]")                                                         \
    X(LdIndM, ABC, "R[a] = *R[b], managed")                                               \
    X(StInd, ABC, "*R[a] = R[b]")                                                         \
    X(StIndM, ABC, "*R[a] = R[b], managed")                                               \
    X(FieldW, ABC, "R[a] = address of field c of the private record *R[b] +X")            \
    X(FieldR, ABC, "R[a] = address of field c of record *R[b], read only")                \
    X(ElemW, ABC, "R[a] = address of element R[c] of the private array *R[b] +X")        \
    X(ElemR, ABC, "R[a] = address of element R[c] of array *R[b], read only +X")          \
    X(ALoad, ABC, "R[a] = R[b][R[c]] of a dynamic array")                                 \
    X(ALoadM, ABC, "R[a] = R[b][R[c]] of a dynamic array, managed")                       \
    X(AStore, ABC, "R[a][R[b]] = R[c] of a dynamic array")                                \
    X(AStoreM, ABC, "R[a][R[b]] = R[c] of a dynamic array, managed")                      \
    X(ALoadV, ABC, "R[a] = (*R[b])[R[c]] of a dynamic array by reference")                \
    X(AStoreV, ABC, "(*R[a])[R[b]] = R[c] of a dynamic array by reference")               \
    X(AddI, ABC, "R[a] = R[b] + R[c]")                                                    \
    X(SubI, ABC, "R[a] = R[b] - R[c]")                                                    \
    X(MulI, ABC, "R[a] = R[b] * R[c]")                                                    \
    X(DivI, ABC, "R[a] = R[b] div R[c]")                                                  \
    X(ModI, ABC, "R[a] = R[b] mod R[c]")                                                  \
    X(NegI, ABC, "R[a] = -R[b]")                                                          \
    X(AddIK, ABC, "R[a] = R[b] + (int16)c")                                               \
    X(AddL, ABC, "R[a] = R[b] + R[c]")                                                    \
    X(SubL, ABC, "R[a] = R[b] - R[c]")                                                    \
    X(MulL, ABC, "R[a] = R[b] * R[c]")                                                    \
    X(DivL, ABC, "R[a] = R[b] div R[c]")                                                  \
    X(ModL, ABC, "R[a] = R[b] mod R[c]")                                                  \
    X(NegL, ABC, "R[a] = -R[b]")                                                          \
    X(AddLK, ABC, "R[a] = R[b] + (int16)c")                                               \
    X(AddU, ABC, "R[a] = R[b] + R[c]")                                                    \
    X(SubU, ABC, "R[a] = R[b] - R[c]")                                                    \
    X(MulU, ABC, "R[a] = R[b] * R[c]")                                                    \
    X(And, ABC, "R[a] = R[b] and R[c]")                                                   \
    X(Or, ABC, "R[a] = R[b] or R[c]")                                                     \
    X(Xor, ABC, "R[a] = R[b] xor R[c]")                                                   \
    X(NotB, ABC, "R[a] = not R[b] (Boolean)")                                             \
    X(NotI, ABC, "R[a] = not R[b] (bits)")                                                \
    X(Shl, ABC, "R[a] = R[b] shl R[c]")                                                   \
    X(Shr, ABC, "R[a] = R[b] shr R[c]")                                                   \
    X(Wrap, ABC, "R[a] = R[b] cut to the integer kind c")                                 \
    X(RangeChk, ABC, "range error unless K[b] <= R[a] <= K[c]")                           \
    X(AddF, ABC, "R[a] = R[b] + R[c]")                                                    \
    X(SubF, ABC, "R[a] = R[b] - R[c]")                                                    \
    X(MulF, ABC, "R[a] = R[b] * R[c]")                                                    \
    X(DivF, ABC, "R[a] = R[b] / R[c]")                                                    \
    X(NegF, ABC, "R[a] = -R[b]")                                                          \
    X(IToF, ABC, "R[a] = float(R[b])")                                                    \
    X(ToSingle, ABC, "R[a] = R[b] rounded to single precision")                           \
    X(EqI, ABC, "R[a] = R[b] = R[c]")                                                     \
    X(NeI, ABC, "R[a] = R[b] <> R[c]")                                                    \
    X(LtI, ABC, "R[a] = R[b] < R[c]")                                                     \
    X(LeI, ABC, "R[a] = R[b] <= R[c]")                                                    \
    X(EqIK, ABC, "R[a] = R[b] = (int16)c")                                                \
    X(NeIK, ABC, "R[a] = R[b] <> (int16)c")                                               \
    X(LtIK, ABC, "R[a] = R[b] < (int16)c")                                                \
    X(LeIK, ABC, "R[a] = R[b] <= (int16)c")                                               \
    X(GtIK, ABC, "R[a] = R[b] > (int16)c")                                                \
    X(GeIK, ABC, "R[a] = R[b] >= (int16)c")                                               \
    X(EqF, ABC, "R[a] = R[b] = R[c]")                                                     \
    X(NeF, ABC, "R[a] = R[b] <> R[c]")                                                    \
    X(LtF, ABC, "R[a] = R[b] < R[c]")                                                     \
    X(LeF, ABC, "R[a] = R[b] <= R[c]")                                                    \
    X(CmpS, ABC, "R[a] = compare(R[b], R[c]) of strings: -1, 0, 1")                       \
    X(CmpW, ABC, "R[a] = compare(R[b], R[c]) of wide strings")                            \
    X(EqP, ABC, "R[a] = R[b] and R[c] are the same object")                               \
    X(RelK, ABC, "R[a] = R[a] <rel c> 0 (c: 0 =, 1 <>, 2 <, 3 <=, 4 >, 5 >=)")            \
    X(Concat, ABC, "R[a] = R[b] + R[c] (strings)")                                        \
    X(ConcatW, ABC, "R[a] = R[b] + R[c] (wide strings)")                                  \
    X(AppendS, ABC, "R[a] := R[a] + R[b] in place")                                       \
    X(AppendW, ABC, "R[a] := R[a] + R[b] in place (wide)")                                \
    X(AppendSInd, ABC, "*R[a] := *R[a] + R[b] in place")                                  \
    X(AppendWInd, ABC, "*R[a] := *R[a] + R[b] in place (wide)")                           \
    X(ChrToS, ABC, "R[a] = string of the character R[b]")                                 \
    X(ChrToW, ABC, "R[a] = wide string of the wide character R[b]")                       \
    X(SToW, ABC, "R[a] = wide string of R[b]")                                            \
    X(WToS, ABC, "R[a] = string of the wide string R[b]")                                 \
    X(StrIdx, ABC, "R[a] = R[b][R[c]] (byte)")                                            \
    X(WStrIdx, ABC, "R[a] = R[b][R[c]] (UTF-16 unit)")                                    \
    X(StrSet, ABC, "(*R[a])[R[b]] := R[c]")                                               \
    X(WStrSet, ABC, "(*R[a])[R[b]] := R[c] (wide)")                                       \
    X(LenS, ABC, "R[a] = Length(R[b]) of a string")                                       \
    X(LenW, ABC, "R[a] = Length(R[b]) of a wide string")                                  \
    X(LenA, ABC, "R[a] = Length(R[b]) of an array")                                       \
    X(SetLenS, ABC, "SetLength(*R[a], R[b]) of a string")                                 \
    X(SetLenW, ABC, "SetLength(*R[a], R[b]) of a wide string")                            \
    X(SetLenA, ABC, "SetLength(*R[a], R[b]) of a dynamic array +X")                       \
    X(ToVar, ABC, "R[a] = variant of R[b] whose kind is c")                               \
    X(FromVar, ABC, "R[a] = R[b] converted to the kind c")                                \
    X(VarOp, ABC, "R[a] = R[a] <op c> R[b] on variants")                                  \
    X(VarCmp, ABC, "R[a] = compare(R[a], R[b]) of variants, rel c")                       \
    X(SetAdd, ABC, "include R[b] .. R[c] in the set R[a]")                                \
    X(SetIn, ABC, "R[a] = R[b] in R[c]")                                                  \
    X(SetOp, ABC, "R[a] = R[a] <op> R[b]: c = 0 +, 1 -, 2 *")                             \
    X(SetRel, ABC, "R[a] = R[a] <rel c> R[b]: c = 0 =, 1 <>, 2 <=, 3 >=")                 \
    X(NewRec, ABC, "R[a] = the block R[b], created when null +X")                         \
    X(NewArr, ABC, "R[a] = a new array of b elements +X")                                 \
    X(ChrToWc, ABC, "R[a] = the wide character of the character R[b]")                    \
    X(WcToChr, ABC, "R[a] = the character of the wide character R[b]")                    \
    X(IsNil, ABC, "R[a] = R[b] is nil (a freed object is not)")                           \
    X(Jmp, sBx, "pc += sbx")                                                              \
    X(JmpT, AsBx, "if R[a] then pc += sbx")                                               \
    X(JmpF, AsBx, "if not R[a] then pc += sbx")                                           \
    X(Loop, sBx, "pc += sbx (backward; tests the trap)")                                  \
    X(ForI, ABC, "R[a] += 1; if R[a] <= R[b] then pc -= c (tests the trap)")              \
    X(ForD, ABC, "R[a] -= 1; if R[a] >= R[b] then pc -= c (tests the trap)")              \
    X(Call, ABx, "call routine bx with the frame at R[a] (result R[a], arguments after)") \
    X(CallN, ABx, "call native routine bx with the frame at R[a]")                        \
    X(CallP, ABC, "call the procedural value R[b] with the frame at R[a]")                \
    X(Ret, ABC, "return from the routine")                                                \
    X(TryE, AsBx, "enter a try-except block whose handler is at pc + sbx")                \
    X(TryF, AsBx, "enter a try-finally block whose handler is at pc + sbx; state R[a]")   \
    X(PopTry, ABC, "leave the innermost try block")                                       \
    X(EndF, ABC, "end of a finally block: re-raise when R[a] is 1")                       \
    X(EndE, ABC, "end of an except handler: the exception is handled")                    \
    X(Raise, ABC, "raise an exception with the text R[a]")                                \
    X(ReRaise, ABC, "raise the exception being handled again")                            \
    X(ObjChk, ABC, "run-time error unless R[a] is a live object")                         \
    X(ObjIs, ABC, "R[a] = R[b] is an object of the class C[c]")                           \
    X(ObjAs, ABC, "R[a] = R[b] checked to be nil or of the class C[c], managed")          \
    X(RaiseObj, ABC, "raise the exception object R[a]")                                   \
    X(ExcIs, ABC, "R[a] = the exception being handled is of the class C[c]")              \
    X(ExcObj, ABC, "R[a] = the exception object being handled, managed")                  \
    X(VarIdx, ABC, "R[a] = R[b][R[c]] of a variant array, managed")                       \
    X(VarIdxSet, ABC, "(*R[a])[R[b]] := R[c] of a variant array")

enum class OpFormat : uint8_t { ABC, ABx, AsBx, sBx };

enum class Op : uint8_t {
#define QIV_OP_ENUM(name, fmt, doc) name,
    QIV_OPCODES(QIV_OP_ENUM)
#undef QIV_OP_ENUM
        Count
};

// One instruction: 8 bytes. bx/sbx overlay b and c.
struct Instr {
    Op op;
    uint8_t pad = 0;
    uint16_t a = 0;
    uint16_t b = 0;
    uint16_t c = 0;

    uint32_t bx() const { return uint32_t(b) | (uint32_t(c) << 16); }
    int32_t sbx() const { return int32_t(bx()); }
    void setBx(uint32_t v)
    {
        b = uint16_t(v & 0xFFFF);
        c = uint16_t(v >> 16);
    }
};
static_assert(sizeof(Instr) == 8);

inline constexpr const char *kOpNames[] = {
#define QIV_OP_NAME(name, fmt, doc) #name,
    QIV_OPCODES(QIV_OP_NAME)
#undef QIV_OP_NAME
};
inline constexpr OpFormat kOpFormats[] = {
#define QIV_OP_FMT(name, fmt, doc) OpFormat::fmt,
    QIV_OPCODES(QIV_OP_FMT)
#undef QIV_OP_FMT
};
static_assert(sizeof(kOpNames) / sizeof(kOpNames[0]) == size_t(Op::Count));
static_assert(sizeof(kOpFormats) / sizeof(kOpFormats[0]) == size_t(Op::Count));

// Instructions followed by one Extra word (a type index).
constexpr bool hasExtra(Op op)
{
    return op == Op::FieldW || op == Op::ElemW || op == Op::ElemR || op == Op::SetLenA || op == Op::NewRec
        || op == Op::NewArr;
}

} // namespace qiv::pascal
