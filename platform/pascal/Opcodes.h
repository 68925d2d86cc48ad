/*
 * Defines the VM's instruction set as one macro list and turns it into an enum, the instruction
 * word and three lookup tables. Each expansion walks the rows in the same order, so the numeric
 * value of an Op is also its index in the names, formats and flags. An instruction's format tells
 * whether b and c are separate operands or the two halves of one 32-bit value, which setBx stores
 * and bx or sbx reads back. opHas answers questions about flags from the table. There is no
 * run-time state: the tables are constants, and the assertions check them while compiling.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace qiv::pascal {

// The only list of the VM's instructions. Everything else (the enum, the listing's names, the
// operand formats, the flags and the checks made from them) derives from it; keep new entries
// here. Columns: name, operand format, flags, meaning.
//
// Operand formats:
//   ABC  three 16-bit operands (registers unless noted)
//   ABx  a register and an unsigned 32-bit index (constant pool, global, routine)
//   AsBx a register and a signed 32-bit value (jump offset from the next instruction, immediate)
//   sBx  a signed 32-bit jump offset only
// Flags (OpFlag):
//   Extra  followed by one Extra word that holds a type index
//   Jump   sbx is a jump offset from the next instruction, patched by the emitter
//   Trap   tests the VM's trap flag (stop, breakpoints, the idle callback) when it jumps
//          backwards or calls; a jump without it may only go forwards
// R[x] is a register of the current frame, G[x] a global, K/F/S the integer, float and string
// constant pools, C[x] the classes the program names (is, as, on).
//
// Notes:
// - Registers of managed types (strings, variants, arrays, records, sets, objects) hold a
//   reference; the M variants of moves keep the counts. A free register holds no reference.
// - Int ops named I work on Integer (32-bit) and raise an overflow error when the result leaves
//   its range; L ops on Int64; U ops on Cardinal.
// - Loop, ForI and ForD are the backward jumps of the loops; JmpT and JmpF may go backwards too.
#define QIV_OPCODES(X)                                                                           \
    X(Nop, ABC, None, "nothing")                                                                 \
    X(Extra, ABx, None, "data word of the instruction before")                                   \
    X(Mov, ABC, None, "R[a] = R[b]")                                                             \
    X(MovM, ABC, None, "R[a] = R[b], managed")                                                   \
    X(Take, ABC, None, "R[a] = R[b], managed, and R[b] = empty: the reference moves")            \
    X(LoadInt, AsBx, None, "R[a] = sbx")                                                         \
    X(LoadK, ABx, None, "R[a] = K[bx]")                                                          \
    X(LoadF, ABx, None, "R[a] = F[bx]")                                                          \
    X(LoadS, ABx, None, "R[a] = S[bx], managed")                                                 \
    X(Clear, ABC, None, "release R[a], R[a] = empty")                                            \
    X(GetG, ABx, None, "R[a] = G[bx]")                                                           \
    X(GetGM, ABx, None, "R[a] = G[bx], managed")                                                 \
    X(SetG, ABx, None, "G[bx] = R[a]")                                                           \
    X(SetGM, ABx, None, "G[bx] = R[a], managed")                                                 \
    X(AddrR, ABC, None, "R[a] = address of R[b]")                                                \
    X(AddrG, ABx, None, "R[a] = address of G[bx]")                                               \
    X(LdInd, ABC, None, "R[a] = *R[b]")                                                          \
    X(LdIndM, ABC, None, "R[a] = *R[b], managed")                                                \
    X(StInd, ABC, None, "*R[a] = R[b]")                                                          \
    X(StIndM, ABC, None, "*R[a] = R[b], managed")                                                \
    X(FieldW, ABC, Extra, "R[a] = address of field c of the private record *R[b]")               \
    X(FieldR, ABC, None, "R[a] = address of field c of record *R[b], read only")                 \
    X(ElemW, ABC, Extra, "R[a] = address of element R[c] of the private array *R[b]")            \
    X(ElemR, ABC, Extra, "R[a] = address of element R[c] of array *R[b], read only")             \
    X(ALoad, ABC, None, "R[a] = R[b][R[c]] of a dynamic array")                                  \
    X(ALoadM, ABC, None, "R[a] = R[b][R[c]] of a dynamic array, managed")                        \
    X(AStore, ABC, None, "R[a][R[b]] = R[c] of a dynamic array")                                 \
    X(AStoreM, ABC, None, "R[a][R[b]] = R[c] of a dynamic array, managed")                       \
    X(ALoadV, ABC, None, "R[a] = (*R[b])[R[c]] of a dynamic array by reference")                 \
    X(AStoreV, ABC, None, "(*R[a])[R[b]] = R[c] of a dynamic array by reference")                \
    X(AddI, ABC, None, "R[a] = R[b] + R[c]")                                                     \
    X(SubI, ABC, None, "R[a] = R[b] - R[c]")                                                     \
    X(MulI, ABC, None, "R[a] = R[b] * R[c]")                                                     \
    X(DivI, ABC, None, "R[a] = R[b] div R[c]")                                                   \
    X(ModI, ABC, None, "R[a] = R[b] mod R[c]")                                                   \
    X(NegI, ABC, None, "R[a] = -R[b]")                                                           \
    X(AddIK, ABC, None, "R[a] = R[b] + (int16)c")                                                \
    X(AddL, ABC, None, "R[a] = R[b] + R[c]")                                                     \
    X(SubL, ABC, None, "R[a] = R[b] - R[c]")                                                     \
    X(MulL, ABC, None, "R[a] = R[b] * R[c]")                                                     \
    X(DivL, ABC, None, "R[a] = R[b] div R[c]")                                                   \
    X(ModL, ABC, None, "R[a] = R[b] mod R[c]")                                                   \
    X(NegL, ABC, None, "R[a] = -R[b]")                                                           \
    X(AddLK, ABC, None, "R[a] = R[b] + (int16)c")                                                \
    X(AddU, ABC, None, "R[a] = R[b] + R[c]")                                                     \
    X(SubU, ABC, None, "R[a] = R[b] - R[c]")                                                     \
    X(MulU, ABC, None, "R[a] = R[b] * R[c]")                                                     \
    X(And, ABC, None, "R[a] = R[b] and R[c]")                                                    \
    X(Or, ABC, None, "R[a] = R[b] or R[c]")                                                      \
    X(Xor, ABC, None, "R[a] = R[b] xor R[c]")                                                    \
    X(NotB, ABC, None, "R[a] = not R[b] (Boolean)")                                              \
    X(NotI, ABC, None, "R[a] = not R[b] (bits)")                                                 \
    X(Shl, ABC, None, "R[a] = R[b] shl R[c]")                                                    \
    X(Shr, ABC, None, "R[a] = R[b] shr R[c]")                                                    \
    X(Wrap, ABC, None, "R[a] = R[b] cut to the integer kind c")                                  \
    X(RangeChk, ABC, None, "range error unless K[b] <= R[a] <= K[c]")                            \
    X(AddF, ABC, None, "R[a] = R[b] + R[c]")                                                     \
    X(SubF, ABC, None, "R[a] = R[b] - R[c]")                                                     \
    X(MulF, ABC, None, "R[a] = R[b] * R[c]")                                                     \
    X(DivF, ABC, None, "R[a] = R[b] / R[c]")                                                     \
    X(NegF, ABC, None, "R[a] = -R[b]")                                                           \
    X(IToF, ABC, None, "R[a] = float(R[b])")                                                     \
    X(ToSingle, ABC, None, "R[a] = R[b] rounded to single precision")                            \
    X(EqI, ABC, None, "R[a] = R[b] = R[c]")                                                      \
    X(NeI, ABC, None, "R[a] = R[b] <> R[c]")                                                     \
    X(LtI, ABC, None, "R[a] = R[b] < R[c]")                                                      \
    X(LeI, ABC, None, "R[a] = R[b] <= R[c]")                                                     \
    X(EqIK, ABC, None, "R[a] = R[b] = (int16)c")                                                 \
    X(NeIK, ABC, None, "R[a] = R[b] <> (int16)c")                                                \
    X(LtIK, ABC, None, "R[a] = R[b] < (int16)c")                                                 \
    X(LeIK, ABC, None, "R[a] = R[b] <= (int16)c")                                                \
    X(GtIK, ABC, None, "R[a] = R[b] > (int16)c")                                                 \
    X(GeIK, ABC, None, "R[a] = R[b] >= (int16)c")                                                \
    X(EqF, ABC, None, "R[a] = R[b] = R[c]")                                                      \
    X(NeF, ABC, None, "R[a] = R[b] <> R[c]")                                                     \
    X(LtF, ABC, None, "R[a] = R[b] < R[c]")                                                      \
    X(LeF, ABC, None, "R[a] = R[b] <= R[c]")                                                     \
    X(CmpS, ABC, None, "R[a] = compare(R[b], R[c]) of strings: -1, 0, 1")                        \
    X(CmpW, ABC, None, "R[a] = compare(R[b], R[c]) of wide strings")                             \
    X(EqP, ABC, None, "R[a] = R[b] and R[c] are the same object")                                \
    X(RelK, ABC, None, "R[a] = R[a] <rel c> 0 (c: 0 =, 1 <>, 2 <, 3 <=, 4 >, 5 >=)")             \
    X(Concat, ABC, None, "R[a] = R[b] + R[c] (strings)")                                         \
    X(ConcatW, ABC, None, "R[a] = R[b] + R[c] (wide strings)")                                   \
    X(AppendS, ABC, None, "R[a] := R[a] + R[b] in place")                                        \
    X(AppendW, ABC, None, "R[a] := R[a] + R[b] in place (wide)")                                 \
    X(AppendSInd, ABC, None, "*R[a] := *R[a] + R[b] in place")                                   \
    X(AppendWInd, ABC, None, "*R[a] := *R[a] + R[b] in place (wide)")                            \
    X(AppendSK, ABx, None, "R[a] := R[a] + S[bx] in place (a string constant)")                 \
    X(ChrToS, ABC, None, "R[a] = string of the character R[b]")                                  \
    X(ChrToW, ABC, None, "R[a] = wide string of the wide character R[b]")                        \
    X(SToW, ABC, None, "R[a] = wide string of R[b]")                                             \
    X(WToS, ABC, None, "R[a] = string of the wide string R[b]")                                  \
    X(StrIdx, ABC, None, "R[a] = R[b][R[c]] (byte)")                                             \
    X(WStrIdx, ABC, None, "R[a] = R[b][R[c]] (UTF-16 unit)")                                     \
    X(StrSet, ABC, None, "(*R[a])[R[b]] := R[c]")                                                \
    X(WStrSet, ABC, None, "(*R[a])[R[b]] := R[c] (wide)")                                        \
    X(LenS, ABC, None, "R[a] = Length(R[b]) of a string")                                        \
    X(LenW, ABC, None, "R[a] = Length(R[b]) of a wide string")                                   \
    X(LenA, ABC, None, "R[a] = Length(R[b]) of an array")                                        \
    X(SetLenS, ABC, None, "SetLength(*R[a], R[b]) of a string")                                  \
    X(SetLenW, ABC, None, "SetLength(*R[a], R[b]) of a wide string")                             \
    X(SetLenA, ABC, Extra, "SetLength(*R[a], R[b]) of a dynamic array")                          \
    X(ToVar, ABC, None, "R[a] = variant of R[b] whose kind is c")                                \
    X(FromVar, ABC, None, "R[a] = R[b] converted to the kind c")                                 \
    X(VarOp, ABC, None, "R[a] = R[a] <op c> R[b] on variants")                                   \
    X(VarCmp, ABC, None, "R[a] = compare(R[a], R[b]) of variants, rel c")                        \
    X(SetAdd, ABC, None, "include R[b] .. R[c] in the set R[a]")                                 \
    X(SetIn, ABC, None, "R[a] = R[b] in R[c]")                                                   \
    X(SetOp, ABC, None, "R[a] = R[a] <op> R[b]: c = 0 +, 1 -, 2 *")                              \
    X(SetRel, ABC, None, "R[a] = R[a] <rel c> R[b]: c = 0 =, 1 <>, 2 <=, 3 >=")                  \
    X(NewRec, ABC, Extra, "R[a] = the block R[b], created when null")                            \
    X(NewArr, ABC, Extra, "R[a] = a new array of b elements")                                    \
    X(ChrToWc, ABC, None, "R[a] = the wide character of the character R[b]")                     \
    X(WcToChr, ABC, None, "R[a] = the character of the wide character R[b]")                     \
    X(IsNil, ABC, None, "R[a] = R[b] is nil (a freed object is not)")                                 \
    X(Jmp, sBx, Jump, "pc += sbx")                                                               \
    X(JmpT, AsBx, Jump | Trap, "if R[a] then pc += sbx")                                         \
    X(JmpF, AsBx, Jump | Trap, "if not R[a] then pc += sbx")                                     \
    X(Loop, sBx, Jump | Trap, "pc += sbx (backward)")                                            \
    X(ForI, ABC, Trap, "R[a] += 1; if R[a] <= R[b] then pc -= c")                                \
    X(ForD, ABC, Trap, "R[a] -= 1; if R[a] >= R[b] then pc -= c")                                \
    X(Call, ABx, Trap, "call routine bx with the frame at R[a] (result R[a], arguments after)")  \
    X(CallN, ABx, None, "call native routine bx with the frame at R[a]")                         \
    X(CallNS, ABC, None, "call native routine b with the frame at R[a], argument 1 a copy of R[c]") \
    X(CallP, ABC, Trap, "call the procedural value R[b] with the frame at R[a]")                 \
    X(Ret, ABC, None, "return from the routine")                                                 \
    X(TryE, AsBx, Jump, "enter a try-except block whose handler is at pc + sbx")                 \
    X(TryF, AsBx, Jump, "enter a try-finally block whose handler is at pc + sbx; state R[a]")    \
    X(PopTry, ABC, None, "leave the innermost try block")                                        \
    X(EndF, ABC, None, "end of a finally block: re-raise when R[a] is 1")                        \
    X(EndE, ABC, None, "end of an except handler: the exception is handled")                     \
    X(Raise, ABC, None, "raise an exception with the text R[a]")                                 \
    X(ReRaise, ABC, None, "raise the exception being handled again")                             \
    X(ObjChk, ABC, None, "run-time error unless R[a] is a live object")                          \
    X(ObjIs, ABC, None, "R[a] = R[b] is an object of the class C[c]")                            \
    X(ObjAs, ABC, None, "R[a] = R[b] checked to be nil or of the class C[c], managed")           \
    X(RaiseObj, ABC, None, "raise the exception object R[a]")                                    \
    X(ExcIs, ABC, None, "R[a] = the exception being handled is of the class C[c]")               \
    X(ExcObj, ABC, None, "R[a] = the exception object being handled, managed")                   \
    X(VarIdx, ABC, None, "R[a] = R[b][R[c]] of a variant array, managed")                        \
    X(VarIdxSet, ABC, None, "(*R[a])[R[b]] := R[c] of a variant array")

// Tells how the operand fields of an Instr are to be read: ABC takes a, b and c apart, ABx goes
// with bx(), AsBx and sBx with sbx(). The instruction word itself does not record its format, so
// code that prints or patches one has to look it up by opcode. The enumerator names must match the
// second column of the list letter for letter, since the format table is built by pasting that
// column behind OpFormat::.
enum class OpFormat : uint8_t { ABC, ABx, AsBx, sBx };

namespace OpFlag {
// Each flag is a bit of its own, so a row can combine them: Jump | Trap is 2 | 4 = 6. A new flag
// needs the next free power of two, 8, and the uint8_t leaves room up to 128. The enum is unscoped
// on purpose of use: the | works on plain integers without a cast, while the surrounding namespace
// keeps short names such as None and Extra from spreading.
enum : uint8_t { None = 0, Extra = 1, Jump = 2, Trap = 4 };
} // namespace OpFlag

// The opcode, numbered from 0 in list order: Nop is 0, Extra 1, Mov 2. No row sets a value of its
// own, which is what lets the value index the tables directly. Inserting or moving a row renumbers
// those after it, so stored numbers would no longer mean the same instructions. The one-byte type
// caps the list: Count must fit too, so at most 255 rows compile.
enum class Op : uint8_t {
// Keeps the first column and drops the rest through the variadic part. The comma belongs to the
// expansion, so the last row ends in one as well and Count can follow it directly.
#define QIV_OP_ENUM(name, ...) name,
    // Count comes after the final row and therefore equals the number of instructions. It is a
    // bound for loops and table sizes, not an instruction, and has no row in any table.
    QIV_OPCODES(QIV_OP_ENUM)
#undef QIV_OP_ENUM
        Count
};

// One instruction: 8 bytes. bx/sbx overlay b and c.
struct Instr {
    // The one field without a default: Instr{} sets it to 0, which is Nop, but a plain local
    // declared as Instr i; leaves it indeterminate until it is assigned.
    Op op;
    // Fills the byte that the alignment of a would otherwise leave as unnamed padding. Being a
    // named member with a default, it is 0 rather than indeterminate.
    uint8_t pad = 0;
    // Stays a full operand in the formats with a 32-bit value, because only b and c are overlaid.
    // A conditional jump can so hold its condition register here and its offset beside it.
    uint16_t a = 0;
    // A separate operand in ABC, otherwise the low half of bx.
    uint16_t b = 0;
    // A separate operand in ABC, otherwise the high half of bx. The field is unsigned, but the
    // instructions with a small constant read it as int16: 0xFFFF in AddIK adds -1, so their
    // constants run from -32768 to 32767. ForI and ForD take it as an unsigned distance to jump
    // back, at most 65535.
    uint16_t c = 0;

    // Joins the halves with b lowest: b = 0x5678 and c = 0x1234 give 0x12345678. The cast of c
    // comes before the shift because a uint16_t is promoted to signed int, and a c of 0x8000 or
    // more would then be shifted into the sign bit.
    uint32_t bx() const { return uint32_t(b) | (uint32_t(c) << 16); }
    // The same 32 bits read as two's complement: b = 0xFFFD and c = 0xFFFF give 0xFFFFFFFD, which
    // is -3. As a jump offset it counts from the next instruction, so -3 in the instruction at
    // index 10 leads to 11 - 3 = 8, and 0 simply goes on.
    int32_t sbx() const { return int32_t(bx()); }
    // Writes both halves and leaves op and a alone, so an offset can be filled in after the
    // instruction was emitted without losing its register. A negative offset converted to uint32_t
    // comes back unchanged from sbx(). On an ABC instruction this would overwrite two separate
    // operands.
    void setBx(uint32_t v)
    {
        // The low half: 70000 is 0x11170, so b becomes 0x1170, or 4464.
        b = uint16_t(v & 0xFFFF);
        // The high half: for 70000 c becomes 1, and bx() returns 4464 + 65536 = 70000. It is
        // written for small values too, so that a larger value stored before leaves nothing
        // behind.
        c = uint16_t(v >> 16);
    }
};
// One byte each for op and pad and two for each operand make 8. Another field, or a wider operand,
// would make every instruction larger and stops the build here.
static_assert(sizeof(Instr) == 8);

// Instruction names indexed by opcode: entry 2 is "Mov". The # operator turns the first column
// into text, so a renamed row changes its enumerator and its listed name together. Count has no
// entry, and an index taken from it would read past the end.
inline constexpr const char *kOpNames[] = {
#define QIV_OP_NAME(name, ...) #name,
    QIV_OPCODES(QIV_OP_NAME)
#undef QIV_OP_NAME
};
// Operand formats indexed by opcode: LoadInt is number 5, and entry 5 is AsBx. A format misspelt
// in the list fails to compile here, because OpFormat has no such enumerator.
inline constexpr OpFormat kOpFormats[] = {
#define QIV_OP_FMT(name, fmt, ...) OpFormat::fmt,
    QIV_OPCODES(QIV_OP_FMT)
#undef QIV_OP_FMT
};
// Inside OpFlag, so that the table's flags need no prefix.
namespace OpFlag {
// Flag bits indexed by opcode: Jmp has 2, JmpT 6, ForI 4. The third column is copied in as an
// expression, and being a constant that fits, it initializes a uint8_t without a cast. The macro
// names all four columns instead of using a variadic tail, so a row with a column too few or too
// many fails to compile here.
inline constexpr uint8_t kOpFlags[] = {
#define QIV_OP_FLAGS(name, fmt, flags, doc) flags,
    QIV_OPCODES(QIV_OP_FLAGS)
#undef QIV_OP_FLAGS
};
} // namespace OpFlag
// Compares lengths only: an entry added to the table by hand is caught, two entries swapped are
// not. The order is right because the table and the enum expand the same list.
static_assert(std::size(kOpNames) == std::size_t(Op::Count));
// A shorter table would leave the last opcodes without a format, and the jump check below would
// index beyond its end.
static_assert(std::size(kOpFormats) == std::size_t(Op::Count));
// opHas indexes this table without a bounds check, so it relies on there being one entry for each
// opcode, and on never being asked about Count.
static_assert(std::size(OpFlag::kOpFlags) == std::size_t(Op::Count));

// Whether an instruction has a flag: opHas(Op::Loop, OpFlag::Trap).
constexpr bool opHas(Op op, uint8_t flag) { return (OpFlag::kOpFlags[std::size_t(op)] & flag) != 0; }

// A jump offset fits only the formats that carry sbx.
static_assert([] {
    // The lambda is called on the spot during compilation, so a bad row stops the build and costs
    // nothing at run time. Rows without the Jump flag are passed over: ForI and ForD jump as well,
    // but keep their distance in c, and so are ABC with Trap alone.
    for (std::size_t k = 0; k < std::size_t(Op::Count); ++k)
        if ((OpFlag::kOpFlags[k] & OpFlag::Jump) && kOpFormats[k] != OpFormat::AsBx && kOpFormats[k] != OpFormat::sBx)
            return false;
    // Reached when no row broke the rule. The rule holds in one direction only: LoadInt is AsBx
    // without Jump and passes, as its sbx is a number to load and not an offset to patch.
    return true;
}());

} // namespace qiv::pascal
