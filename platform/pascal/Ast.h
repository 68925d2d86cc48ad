#pragma once

#include "platform/pascal/Types.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <vector>

namespace qiv::pascal {

// The parser keeps a script within this many nested levels of statements, expressions and types.
// The trees it builds are at most a few nodes deeper per level, so every walk over them recurses
// a bounded depth, whatever the text.
inline constexpr int kMaxNesting = 1000;

// Typed syntax tree of one routine body, produced by the parser (names resolved, conversions
// explicit) and consumed by the code generator.
enum class EK : uint8_t {
    IntK,      // ival
    FloatK,    // fval
    StrK,      // sval
    WStrK,     // wval
    NilK,
    SetK,      // bits in bits[]
    Local,     // index = register
    Global,    // index = global
    RefParam,  // index = register holding the address of the variable
    Field,     // kids[0] record; index = field
    Index,     // kids[0] array, kids[1] index
    StrIndex,  // kids[0] string or wide string, kids[1] index
    Call,      // index = routine; kids = arguments
    CallNative,// index = native slot; kids = arguments (for a method, kids[0] is Self)
    CallInd,   // kids[0] procedural value; kids[1..] arguments
    ProcRef,   // index = routine
    Unary,     // op, kids[0]
    Binary,    // op, kids[0], kids[1]; a run of one operator has a kid per operand (see chainAt)
    Conv,      // op = ConvKind, kids[0]
    SetLit,    // kids: pairs low, high
    Intrinsic, // op = Intr, kids
    Deref,     // kids[0] holds an address (with-target), reads through it
};

enum class BinOp : uint8_t { Add, Sub, Mul, FDiv, Div, Mod, And, Or, Xor, Shl, Shr, Eq, Ne, Lt, Le, Gt, Ge, In, AndThen, OrElse };
enum class UnOp : uint8_t { Neg, Not };
// The representation an operator works on, chosen by the type checker.
enum class OpClass : uint8_t { I32, U32, I64, F, Bool, S, W, Set, Var, Obj, Ord };

enum class ConvKind : uint8_t {
    IntToFloat,
    Wrap,        // ival = IntKind
    ToSingle,
    CharToStr,
    WCharToWStr,
    StrToWStr,
    WStrToStr,
    CharToWChar,
    WCharToChar,
    ToVariant,   // ival = variant source kind
    FromVariant, // ival = target kind
    Retype,      // same representation, another type (enum to integer, open arrays)
};

// Variant conversions: the kind of the non-variant side.
enum class VarKind : uint8_t { Int, Float, Bool, Str, WStr, Obj, Char, WChar, Array };

enum class Intr : uint8_t {
    LengthS, LengthW, LengthA, High, Low, Ord, Chr, Succ, Pred, Assigned,
    Write, WriteLn, ObjIs, ObjAs, Copy, VarIndex
};

struct Expr;
using ExprP = std::unique_ptr<Expr>;

struct Expr {
    EK kind = EK::IntK;
    const Type *type = nullptr;
    int row = 0, col = 0;
    int64_t ival = 0;
    double fval = 0;
    QByteArray sval;
    QString wval;
    uint64_t bits[4] = {0, 0, 0, 0};
    int index = 0;
    uint8_t op = 0;
    OpClass cls = OpClass::I32;
    std::vector<ExprP> kids;
    // Call arguments: which parameter is passed by reference.
    std::vector<uint8_t> byRef;
    // A Binary node with n > 2 kids is a run of one operator, ((k0 op k1) op k2) ... op kn-1: the
    // node's row and col are the first operator's, chainAt[i] the place of the one before
    // kids[i + 2]. One node however many terms, so a long flat formula stays one level deep.
    struct Place {
        int row = 0, col = 0;
    };
    std::vector<Place> chainAt;

    bool isConst() const
    {
        return kind == EK::IntK || kind == EK::FloatK || kind == EK::StrK || kind == EK::WStrK
            || kind == EK::NilK || kind == EK::SetK;
    }
    bool isLValue() const
    {
        return kind == EK::Local || kind == EK::Global || kind == EK::RefParam || kind == EK::Field
            || kind == EK::Index || kind == EK::Deref;
    }
};

enum class SK : uint8_t {
    Assign,   // kids[0] target, kids[1] value
    Expr,     // a call
    Block,
    If,       // cond; body[0] then, body[1] else (may be null)
    While,
    Repeat,   // body then cond
    For,      // var, from, to; down; body[0]
    Case,     // selector; arms
    TryExcept,
    TryFinally,
    Raise,    // value (string) or null: re-raise
    Exit,
    Break,
    Continue,
    With,     // kids: the hidden-register initialisations, then body[0]
    AppendStr,// kids[0] target string, kids[1] tail: target := target + tail
    Inc,      // kids[0] target, kids[1] amount (may be null), down
    StrSet,   // kids[0] string l-value, kids[1] index, kids[2] char
    SetLength,// kids[0] target, kids[1] length
    VarSet,   // kids[0] variant l-value, kids[1] index, kids[2] value: v[i] := x
};

struct Stmt;
using StmtP = std::unique_ptr<Stmt>;

struct CaseArm {
    std::vector<std::pair<int64_t, int64_t>> ranges;
    StmtP body;
};

// One "on [E:] EClass do" handler of an except block.
struct OnArm {
    const ClassDecl *cls = nullptr;
    int reg = -1; // the register of E, -1 without a name
    StmtP body;
};

struct Stmt {
    SK kind = SK::Block;
    int row = 0, col = 0;
    std::vector<ExprP> kids;
    std::vector<StmtP> body;
    std::vector<CaseArm> arms;
    std::vector<OnArm> ons; // TryExcept: body[1] is then the else part (may be null)
    bool down = false;
    std::vector<int> regs; // With: the hidden register of each target
};

} // namespace qiv::pascal
