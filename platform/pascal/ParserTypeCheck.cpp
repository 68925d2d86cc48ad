/*
 * Types the operators of an expression and converts values from one type to another while the tree
 * is being built. unary and binary choose an operator class from the operand types and bring the
 * operands to a common type through convert; fold then replaces a node by a constant where both
 * sides are constants of the same kind. convert is also what the statement parser uses for
 * conditions, bounds and assigned values: it rewrites constants directly and wraps other
 * expressions in a Conv node, with assignable deciding what may be converted without a cast.
 * Because operands are converted before folding, fold does not have to deal with mixed types.
 */
#include "platform/pascal/Parser.h"

#include "platform/pascal/Parser_p.h"
#include "platform/text/Codec.h"

// The parser's type checking: operators on typed operands, constant folding, conversions.
namespace qiv::pascal {

using namespace detail;

namespace {
// Integer arithmetic has three result types only; types narrower than 32 bits are calculated as
// Integer.
const Type *intTypeOf(OpClass c)
{
    switch (c) {
    case OpClass::U32: return B().cardinal;
    case OpClass::I64: return B().int64;
    default: return B().integer;
    }
}

// True if the whole range of one type lies within the other, so no value can change: an unsigned
// 8-bit type fits a signed 16-bit one, but Integer does not fit Cardinal because of its negative
// values.
bool fitsIn(const Type *from, const Type *to)
{
    return intMin(from->ik) >= intMin(to->ik) && intMax(from->ik) <= intMax(to->ik);
}

// Finds a class that holds the values of both operands. Cardinal with any other type narrower than
// Int64 goes to 64 bits, since no 32-bit type holds both -1 and 4294967295; two Cardinals stay
// unsigned.
OpClass intClass(const Type *a, const Type *b)
{
    if (a->ik == IntKind::S64 || b->ik == IntKind::S64)
        return OpClass::I64;
    const bool ua = a->ik == IntKind::U32, ub = b->ik == IntKind::U32;
    if (ua && ub)
        return OpClass::U32;
    if (ua || ub)
        return OpClass::I64;
    return OpClass::I32;
}

// Two separate enum types with the same list of names count as one. Identical types of any kind
// also give true, so a caller that needs an enum must test the kind as well.
bool sameEnum(const Type *a, const Type *b)
{
    return a == b || (a->kind == TypeKind::Enum && b->kind == TypeKind::Enum && a->enumNames == b->enumNames);
}
} // namespace

// Constants are folded on the spot, other operands get a Unary node. Every operator except Neg is
// handled as "not": logical for Boolean, bitwise for integers.
ExprP Parser::unary(UnOp op, ExprP e, int row, int col)
{
    const Type *t = e->type;
    auto u = newExpr(EK::Unary, nullptr, row, col);
    u->op = uint8_t(op);
    if (op == UnOp::Neg) {
        if (t->kind == TypeKind::Integer) {
            // A Cardinal is negated in 64 bits, because -4000000000 has no 32-bit form.
            const OpClass c = t->ik == IntKind::S64 || t->ik == IntKind::U32 ? OpClass::I64 : OpClass::I32;
            // An Int64 constant stays Int64. Others become Integer if the result fits: a Cardinal
            // constant 5 gives the Integer -5, while 3000000000 gives an Int64.
            if (e->kind == EK::IntK)
                return intConst(-e->ival, c == OpClass::I64 && t->ik == IntKind::S64 ? B().int64 : (-e->ival >= INT32_MIN && -e->ival <= INT32_MAX ? B().integer : B().int64), row, col);
            u->cls = c;
            u->type = intTypeOf(c);
            e = convert(std::move(e), u->type, true);
        } else if (t->kind == TypeKind::Float) {
            if (e->kind == EK::FloatK) {
                // Changed in place, so the constant keeps its own type and position.
                e->fval = -e->fval;
                return e;
            }
            u->cls = OpClass::F;
            u->type = t;
        } else if (isVarType(t)) {
            u->cls = OpClass::Var;
            u->type = t;
        } else {
            errorAt(row, col, QStringLiteral("Type mismatch"));
        }
    } else {
        if (t->kind == TypeKind::Boolean) {
            if (e->kind == EK::IntK)
                return intConst(!e->ival, B().boolean, row, col);
            u->cls = OpClass::Bool;
            u->type = B().boolean;
        } else if (t->kind == TypeKind::Integer) {
            if (e->kind == EK::IntK) {
                ExprP k = intConst(~e->ival, t, row, col);
                return convert(std::move(k), t, true);
            }
            u->cls = t->ik == IntKind::S64 ? OpClass::I64 : OpClass::I32;
            u->type = t;
        } else if (isVarType(t)) {
            u->cls = OpClass::Var;
            u->type = t;
        } else {
            errorAt(row, col, QStringLiteral("Type mismatch"));
        }
    }
    u->kids.push_back(std::move(e));
    return u;
}

// The branches are tried in order, and the order matters: a Variant on either side wins over the
// typed cases, and "/" is handled before the integer case. Each branch sets the operator class and
// result type and converts the operands; the end of the method joins the node to a run or folds
// it.
ExprP Parser::binary(BinOp op, ExprP l, ExprP r, int row, int col)
{
    const Type *lt = l->type, *rt = r->type;
    auto b = newExpr(EK::Binary, nullptr, row, col);
    b->op = uint8_t(op);
    auto mismatch = [&]() {
        errorAt(row, col, QStringLiteral("Type mismatch"));
    };
    const bool isRel = op == BinOp::Eq || op == BinOp::Ne || op == BinOp::Lt || op == BinOp::Le
        || op == BinOp::Gt || op == BinOp::Ge;
    // A nil PChar reads as the empty text, so p = nil asks whether p holds no text.
    if ((op == BinOp::Eq || op == BinOp::Ne) && (lt == B().pchar || rt == B().pchar)) {
        if (lt->kind == TypeKind::Nil) {
            l = convert(std::move(l), B().pchar);
            lt = l->type;
        } else if (rt->kind == TypeKind::Nil) {
            r = convert(std::move(r), B().pchar);
            rt = r->type;
        }
    }
    if (op == BinOp::In) {
        if (rt->kind != TypeKind::Set || !lt->isOrdinal())
            mismatch();
        b->type = B().boolean;
        b->cls = OpClass::Set;
        // A set constant is 256 bits in four 64-bit words: element 70 is bit 6 of word 1. The
        // range test comes first, so a value outside 0..255 is simply not a member and reads no
        // word.
        if (l->kind == EK::IntK && r->kind == EK::SetK)
            return intConst(l->ival >= 0 && l->ival < 256 && ((r->bits[l->ival >> 6] >> (l->ival & 63)) & 1),
                            B().boolean, row, col);
        // Widened to Int64, so the element keeps its value whatever ordinal type it had.
        l = convert(std::move(l), B().int64, true);
    } else if (isVarType(lt) || isVarType(rt)) {
        // One Variant operand is enough to turn both into Variants and leave the operation to run
        // time. Comparisons still give a Boolean.
        l = convert(std::move(l), B().variant);
        r = convert(std::move(r), B().variant);
        b->cls = OpClass::Var;
        b->type = isRel ? B().boolean : B().variant;
    } else if (lt->kind == TypeKind::Set || rt->kind == TypeKind::Set) {
        if (lt->kind != TypeKind::Set || rt->kind != TypeKind::Set)
            mismatch();
        if (op != BinOp::Add && op != BinOp::Sub && op != BinOp::Mul && op != BinOp::Eq && op != BinOp::Ne
            && op != BinOp::Le && op != BinOp::Ge)
            mismatch();
        b->cls = OpClass::Set;
        // A set written out in the source takes the type of the other operand; with two of them
        // the right one is used.
        b->type = isRel ? B().boolean : (l->kind == EK::SetK || l->kind == EK::SetLit ? rt : lt);
        // Union, difference and intersection of constants are worked out word by word in the left
        // operand. For [1, 2] - [2] the low bits are 0110 and not 0100, which leaves 0010, the set
        // [1]. Comparisons keep their node, as fold has no case for sets.
        if (l->kind == EK::SetK && r->kind == EK::SetK && !isRel) {
            for (int i = 0; i < 4; ++i) {
                const uint64_t x = l->bits[i], y = r->bits[i];
                l->bits[i] = op == BinOp::Add ? (x | y) : op == BinOp::Sub ? (x & ~y) : (x & y);
            }
            return l;
        }
    } else if (op == BinOp::FDiv) {
        if (!lt->isNumeric() || !rt->isNumeric())
            mismatch();
        // Two integers are divided as floats too: 1 / 2 becomes 1.0 / 2.0 here and is folded to
        // 0.5.
        l = convert(std::move(l), B().extended);
        r = convert(std::move(r), B().extended);
        b->cls = OpClass::F;
        b->type = B().extended;
    } else if (lt->kind == TypeKind::Integer && rt->kind == TypeKind::Integer) {
        const OpClass c = intClass(lt, rt);
        const Type *t = intTypeOf(c);
        // The result type of a shift depends on the left operand alone, so Integer shl Int64 is
        // still an Integer. The count is widened to Int64 and not cut to the left type, which lets
        // a negative or too large count be recognized later.
        if (op == BinOp::Shl || op == BinOp::Shr) {
            const OpClass sc = lt->ik == IntKind::S64 ? OpClass::I64 : (lt->ik == IntKind::U32 ? OpClass::U32 : OpClass::I32);
            b->cls = sc;
            b->type = intTypeOf(sc);
            l = convert(std::move(l), b->type, true);
            r = convert(std::move(r), B().int64, true);
        } else {
            b->cls = c;
            b->type = isRel ? B().boolean : t;
            // The common type holds the range of both operands, so these casts do not lose bits.
            l = convert(std::move(l), t, true);
            r = convert(std::move(r), t, true);
        }
        if (op == BinOp::AndThen || op == BinOp::OrElse)
            mismatch();
    } else if (lt->isNumeric() && rt->isNumeric()) {
        // Operators that need whole numbers are refused as soon as one side is a float.
        if (op == BinOp::Div || op == BinOp::Mod || op == BinOp::And || op == BinOp::Or || op == BinOp::Xor
            || op == BinOp::Shl || op == BinOp::Shr)
            mismatch();
        l = convert(std::move(l), B().extended);
        r = convert(std::move(r), B().extended);
        b->cls = OpClass::F;
        b->type = isRel ? B().boolean : B().extended;
    } else if (lt->kind == TypeKind::Boolean && rt->kind == TypeKind::Boolean) {
        if (op == BinOp::And || op == BinOp::Or) {
            // On Booleans these operators become their short-circuit forms. The changed op is also
            // what the run test at the end compares, so "a and b and c" still ends up in one node.
            b->op = uint8_t(op == BinOp::And ? BinOp::AndThen : BinOp::OrElse);
            // Folded here because fold has no case for the short-circuit operators.
            if (l->kind == EK::IntK && r->kind == EK::IntK)
                return intConst(op == BinOp::And ? (l->ival && r->ival) : (l->ival || r->ival), B().boolean, row, col);
        } else if (op != BinOp::Xor && !isRel) {
            mismatch();
        }
        b->cls = OpClass::Bool;
        b->type = B().boolean;
    } else if (lt->isStringLike() && rt->isStringLike()) {
        // A WideString makes the operation wide. A WideChar does so only if the other side is not
        // a String: with a Char the result is wide, with a String it stays a String.
        const bool wide = lt->kind == TypeKind::WideString || rt->kind == TypeKind::WideString
            || (lt->kind == TypeKind::WideChar && rt->kind != TypeKind::String)
            || (rt->kind == TypeKind::WideChar && lt->kind != TypeKind::String);
        // Two characters are compared by their codes, without building strings: 'a' < 'b' becomes
        // 97 < 98, which fold can settle. Adding two characters goes to the string case below.
        if ((lt->kind == TypeKind::Char || lt->kind == TypeKind::WideChar) && (rt->kind == TypeKind::Char || rt->kind == TypeKind::WideChar) && isRel) {
            l = convert(std::move(l), B().int64, true);
            r = convert(std::move(r), B().int64, true);
            b->cls = OpClass::Ord;
            b->type = B().boolean;
        } else {
            if (op != BinOp::Add && !isRel)
                mismatch();
            const Type *t = wide ? B().wideString : B().string;
            l = convert(std::move(l), t);
            r = convert(std::move(r), t);
            b->cls = wide ? OpClass::W : OpClass::S;
            b->type = isRel ? B().boolean : t;
            // Adjacent literals are joined at once, since fold leaves string addition alone. Both
            // the byte text and the wide text are extended, which keeps the two forms of the
            // literal in step.
            if (op == BinOp::Add && l->kind == EK::StrK && r->kind == EK::StrK) {
                l->sval += r->sval;
                l->wval += r->wval;
                return l;
            }
        }
    } else if ((lt->kind == TypeKind::Char && rt->kind == TypeKind::Char) || (sameEnum(lt, rt) && lt->kind == TypeKind::Enum)) {
        if (!isRel)
            mismatch();
        b->cls = OpClass::Ord;
        b->type = B().boolean;
    } else if ((isClassType(lt) || lt->kind == TypeKind::Nil || lt->kind == TypeKind::Pointer || lt->kind == TypeKind::Proc)
               && (isClassType(rt) || rt->kind == TypeKind::Nil || rt->kind == TypeKind::Pointer || rt->kind == TypeKind::Proc)) {
        if (op != BinOp::Eq && op != BinOp::Ne)
            mismatch();
        // Pointers are counted handles, compared as objects are; a routine is no Pointer.
        const bool ptr = lt->kind == TypeKind::Pointer || rt->kind == TypeKind::Pointer;
        if (ptr && (lt->kind == TypeKind::Proc || rt->kind == TypeKind::Proc))
            mismatch();
        const bool obj = isClassType(lt) || isClassType(rt) || ptr;
        // An object or Pointer on either side selects the object comparison. Two routines, a
        // routine and nil, or nil and nil are compared as plain ordinals.
        b->cls = obj ? OpClass::Obj : OpClass::Ord;
        b->type = B().boolean;
        if (obj) {
            // Gives nil the type of the other operand, so both sides of an object comparison are
            // typed.
            if (lt->kind == TypeKind::Nil)
                l = convert(std::move(l), rt);
            if (rt->kind == TypeKind::Nil)
                r = convert(std::move(r), lt);
        }
    } else {
        mismatch();
    }
    // The next operand of a run of one operator joins the run's node (see Expr::chainAt).
    // Comparisons and in change the type, so they never continue a run.
    const bool chains = !isRel && op != BinOp::In;
    // In a + b + c the first plus makes a node with the kids a, b. At the second plus that node
    // arrives as l, c becomes its third kid and the place of the second plus goes to chainAt. Long
    // runs thus stay flat instead of nesting one level per operator. A run that grows this way is
    // not folded again: x + 1 + 2 keeps three operands.
    if (chains && l->kind == EK::Binary && l->op == b->op && l->cls == b->cls && l->type == b->type) {
        l->chainAt.push_back({row, col});
        l->kids.push_back(std::move(r));
        return l;
    }
    b->kids.push_back(std::move(l));
    b->kids.push_back(std::move(r));
    return fold(std::move(b));
}

// Turns an operation on two constants into one constant and returns everything else unchanged. It
// looks at the first two kids only, so it must get a new two-operand node and not a longer run.
// Division by zero and overflow are reported here, while parsing.
ExprP Parser::fold(ExprP e)
{
    if (e->kind != EK::Binary)
        return e;
    Expr &l = *e->kids[0];
    Expr &r = *e->kids[1];
    const BinOp op = BinOp(e->op);
    if (l.kind == EK::IntK && r.kind == EK::IntK
        && (e->cls == OpClass::I32 || e->cls == OpClass::I64 || e->cls == OpClass::U32 || e->cls == OpClass::Ord
            || e->cls == OpClass::Bool)) {
        const int64_t a = l.ival, c = r.ival;
        int64_t v = 0;
        bool ok = true;
        switch (op) {
        // Calculated in 64 bits with an overflow check. Whether the result also fits a narrower
        // type is tested after the switch.
        case BinOp::Add: ok = !__builtin_add_overflow(a, c, &v); break;
        case BinOp::Sub: ok = !__builtin_sub_overflow(a, c, &v); break;
        case BinOp::Mul: ok = !__builtin_mul_overflow(a, c, &v); break;
        case BinOp::Div:
        case BinOp::Mod:
            if (c == 0)
                errorAt(e->row, e->col, QStringLiteral("Division by zero"));
            if (c == -1) {
                // a div -1 is -a, which overflows for the lowest Int64 (the CPU traps on it); a mod -1 is 0.
                ok = op == BinOp::Mod || a != INT64_MIN;
                v = op == BinOp::Mod || !ok ? 0 : -a;
                break;
            }
            // Rounds towards zero, and the remainder takes the sign of the left operand: -7 div 2
            // is -3 and -7 mod 2 is -1.
            v = op == BinOp::Div ? a / c : a % c;
            break;
        case BinOp::And: v = a & c; break;
        case BinOp::Or: v = a | c; break;
        case BinOp::Xor: v = a ^ c; break;
        // As the VM shifts: a count outside 0..63 gives 0.
        case BinOp::Shl: v = c < 0 || c >= 64 ? 0 : int64_t(uint64_t(a) << c); break;
        case BinOp::Shr: {
            // An Integer shifts its 32 bits: zeros come in from bit 31, not from bit 63.
            const uint64_t bits = e->cls == OpClass::I32 ? uint64_t(uint32_t(a)) : uint64_t(a);
            v = c < 0 || c >= 64 ? 0 : int64_t(bits >> c);
            break;
        }
        case BinOp::Eq: v = a == c; break;
        case BinOp::Ne: v = a != c; break;
        case BinOp::Lt: v = a < c; break;
        case BinOp::Le: v = a <= c; break;
        case BinOp::Gt: v = a > c; break;
        case BinOp::Ge: v = a >= c; break;
        default: return e;
        }
        if (!ok)
            errorAt(e->row, e->col, QStringLiteral("Overflow in constant expression"));
        if (e->type->kind == TypeKind::Integer && e->type->ik != IntKind::S64) {
            // An Integer shift keeps its low 32 bits with their sign: 1 shl 31 gives 2147483648
            // and then -2147483648. Without this step the range test below would turn it into an
            // Int64.
            if ((op == BinOp::Shl || op == BinOp::Shr) && e->cls == OpClass::I32)
                v = int32_t(uint32_t(v));
            if (v < intMin(e->type->ik) || v > intMax(e->type->ik)) {
                // Integer constants grow instead of failing: 2147483647 + 1 becomes the Int64
                // 2147483648. Cardinal has no such way out, so 1 - 2 on Cardinal constants is an
                // error.
                if (e->cls == OpClass::I32)
                    return intConst(v, B().int64, e->row, e->col);
                errorAt(e->row, e->col, QStringLiteral("Overflow in constant expression"));
            }
        }
        return intConst(v, e->type, e->row, e->col);
    }
    // Both operands were converted to a float type by binary, so an integer constant takes part
    // here as well. Comparisons give a Boolean constant, the rest a constant of the node's type.
    if (l.kind == EK::FloatK && r.kind == EK::FloatK && e->cls == OpClass::F) {
        const double a = l.fval, c = r.fval;
        double v = 0;
        bool rel = false;
        switch (op) {
        case BinOp::Add: v = a + c; break;
        case BinOp::Sub: v = a - c; break;
        case BinOp::Mul: v = a * c; break;
        case BinOp::FDiv:
            if (c == 0)
                errorAt(e->row, e->col, QStringLiteral("Division by zero"));
            v = a / c;
            break;
        case BinOp::Eq: v = a == c; rel = true; break;
        case BinOp::Ne: v = a != c; rel = true; break;
        case BinOp::Lt: v = a < c; rel = true; break;
        case BinOp::Le: v = a <= c; rel = true; break;
        case BinOp::Gt: v = a > c; rel = true; break;
        case BinOp::Ge: v = a >= c; rel = true; break;
        default: return e;
        }
        if (rel)
            return intConst(int64_t(v), B().boolean, e->row, e->col);
        auto k = newExpr(EK::FloatK, e->type, e->row, e->col);
        k->fval = v;
        return k;
    }
    // Compares the byte text, so capitals sort before small letters: 'B' (66) is less than 'a'
    // (97). Comparisons in the wide class are not folded.
    if (l.kind == EK::StrK && r.kind == EK::StrK && e->cls == OpClass::S && op != BinOp::Add) {
        const int c = l.sval < r.sval ? -1 : (l.sval == r.sval ? 0 : 1);
        bool v = false;
        switch (op) {
        case BinOp::Eq: v = c == 0; break;
        case BinOp::Ne: v = c != 0; break;
        case BinOp::Lt: v = c < 0; break;
        case BinOp::Le: v = c <= 0; break;
        case BinOp::Gt: v = c > 0; break;
        case BinOp::Ge: v = c >= 0; break;
        default: return e;
        }
        return intConst(v, B().boolean, e->row, e->col);
    }
    return e;
}

// Tells whether a value may be converted without a cast. It is a first gate only: a Variant passes
// on either side, and convert still refuses pairs it cannot carry out, such as a record to a
// Variant.
bool Parser::assignable(const Type *from, const Type *to) const
{
    if (from == to)
        return true;
    if (to->kind == TypeKind::Variant || from->kind == TypeKind::Variant)
        return true;
    switch (to->kind) {
    // Any integer type goes into any other, narrower ones included; convert deals with values that
    // do not fit. A float is not accepted, although the next line allows the opposite direction.
    case TypeKind::Integer: return from->kind == TypeKind::Integer;
    case TypeKind::Float: return from->kind == TypeKind::Integer || from->kind == TypeKind::Float;
    case TypeKind::Boolean: return from->kind == TypeKind::Boolean;
    case TypeKind::Char: return from->kind == TypeKind::Char || from->kind == TypeKind::WideChar;
    case TypeKind::WideChar: return from->kind == TypeKind::Char || from->kind == TypeKind::WideChar;
    case TypeKind::String:
        // A PChar may be nil, which reads as the empty text.
        return from->isStringLike() || (to == B().pchar && from->kind == TypeKind::Nil);
    case TypeKind::WideString: return from->isStringLike();
    case TypeKind::Enum: return sameEnum(from, to);
    case TypeKind::Set: return from->kind == TypeKind::Set;
    case TypeKind::Class:
        // Works from a derived class to its base only; the other direction needs a cast.
        return from->kind == TypeKind::Nil || (from->kind == TypeKind::Class && from->cls->inheritsFrom(to->cls));
    // An object goes into a Pointer without a cast, but getting it back takes one, see convert.
    case TypeKind::Pointer: return from->kind == TypeKind::Nil || from->kind == TypeKind::Pointer || from->kind == TypeKind::Class;
    case TypeKind::Proc: return from->kind == TypeKind::Nil || from->kind == TypeKind::Proc;
    case TypeKind::DynArray:
        // The element types must be the same Type object; being of the same kind is not enough.
        return from->kind == TypeKind::Nil || ((from->kind == TypeKind::DynArray || from->kind == TypeKind::OpenArray) && from->elem == to->elem);
    case TypeKind::OpenArray:
        // More lenient than a dynamic array: element types may differ if they are of the same kind
        // and not managed. Integer elements must also agree in width and sign, so an array of a
        // 16-bit type does not pass for an array of Integer.
        return from->isArray() && (from->elem == to->elem || (from->elem->kind == to->elem->kind && !from->elem->isManaged() && from->elem->kind != TypeKind::Integer) || (from->elem->kind == TypeKind::Integer && to->elem->kind == TypeKind::Integer && from->elem->ik == to->elem->ik));
    case TypeKind::ArrayOfConst: return from->kind == TypeKind::ArrayOfConst || (from->isArray() && from->elem->kind == TypeKind::Variant);
    case TypeKind::Record: return from == to || (from->kind == TypeKind::Record && from->fields.size() == to->fields.size() && from->name == to->name);
    // Both bounds must agree, so arrays of equal length with different start indexes do not match.
    case TypeKind::StaticArray: return from->kind == TypeKind::StaticArray && from->elem == to->elem && from->low == to->low && from->high == to->high;
    default: return false;
    }
}

// Takes over the expression and returns it with the wanted type: unchanged, as a new constant, or
// inside a Conv node. The casts come first; one that has no case of its own there falls through to
// the implicit rules. Position is copied at the start because e is moved away on most paths.
ExprP Parser::convert(ExprP e, const Type *to, bool explicitCast)
{
    const Type *from = e->type;
    if (from == to)
        return e;
    const int row = e->row, col = e->col;
    // Moves e into the new node, so e must not be read after a call. The argument carries what the
    // conversion kind needs, for example the integer kind for Wrap or the variant kind for
    // ToVariant.
    auto wrapConv = [&](ConvKind k, const Type *t, int64_t arg = 0) {
        auto c = newExpr(EK::Conv, t, row, col);
        c->op = uint8_t(k);
        c->ival = arg;
        c->kids.push_back(std::move(e));
        return c;
    };
    auto mismatch = [&]() -> ExprP {
        errorAt(row, col, QStringLiteral("Type mismatch: %1 and %2").arg(tn(from), tn(to)));
    };
    // A cast between ordinals is not range checked: constants are cut to the target's width here,
    // so 300 cast to an unsigned 8-bit type gives 44 and 200 cast to a signed one gives -56. Other
    // values get Retype or Wrap.
    if (explicitCast && to->isOrdinal() && from->isOrdinal()) {
        if (e->kind == EK::IntK) {
            int64_t v = e->ival;
            if (to->kind == TypeKind::Integer) {
                switch (to->ik) {
                case IntKind::S8: v = int8_t(v); break;
                case IntKind::U8: v = uint8_t(v); break;
                case IntKind::S16: v = int16_t(v); break;
                case IntKind::U16: v = uint16_t(v); break;
                case IntKind::S32: v = int32_t(v); break;
                case IntKind::U32: v = uint32_t(v); break;
                case IntKind::S64: break;
                }
            } else if (to->kind == TypeKind::Char) {
                v = uint8_t(v);
            } else if (to->kind == TypeKind::WideChar) {
                v = uint16_t(v);
            }
            ExprP k = intConst(v, to, row, col);
            k->sval = e->sval;
            return k;
        }
        if (to->kind == TypeKind::Integer) {
            // Retype is enough if every value of the source fits; otherwise Wrap cuts the value to
            // the width passed along.
            if (from->kind == TypeKind::Integer && fitsIn(from, to))
                return wrapConv(ConvKind::Retype, to);
            // Sources that are not integers have their range in low and high: an enum with the
            // values 0 to 4 fits any integer type.
            if (from->kind != TypeKind::Integer && intMax(to->ik) >= from->high && intMin(to->ik) <= from->low)
                return wrapConv(ConvKind::Retype, to);
            return wrapConv(ConvKind::Wrap, to, int64_t(to->ik));
        }
        if (to->kind == TypeKind::Char)
            return wrapConv(ConvKind::Wrap, to, int64_t(IntKind::U8));
        if (to->kind == TypeKind::WideChar)
            return wrapConv(ConvKind::Wrap, to, int64_t(IntKind::U16));
        return wrapConv(ConvKind::Retype, to);
    }
    if (explicitCast && isClassType(from) && isClassType(to))
        return wrapConv(ConvKind::Retype, to);
    // A Pointer casts back to the object it holds, checked as "as" checks: a freed object, an
    // object of another class or an address is a script error at the cast, never a stray handle.
    if (explicitCast && isClassType(to) && from->kind == TypeKind::Pointer) {
        auto c = newExpr(EK::Intrinsic, to, row, col);
        c->op = uint8_t(Intr::ObjAs);
        // The class pointer travels in the node as a number, so the class object must outlive the
        // tree.
        c->ival = int64_t(reinterpret_cast<intptr_t>(to->cls));
        c->kids.push_back(std::move(e));
        return c;
    }
    if (explicitCast && to->kind == TypeKind::Integer && (from->kind == TypeKind::Pointer || from->kind == TypeKind::Proc))
        return wrapConv(ConvKind::Retype, to);
    // The same as the conversion without a cast, so it is left to the String and WideString cases
    // below.
    if (explicitCast && (to->kind == TypeKind::String || to->kind == TypeKind::WideString) && isVarType(from))
        return convert(std::move(e), to);
    // From here on only pairs accepted by assignable are left. The final Retype in many of the
    // cases below relies on that.
    if (!assignable(from, to))
        return mismatch();
    switch (to->kind) {
    case TypeKind::Variant: {
        VarKind k;
        switch (from->kind) {
        case TypeKind::Integer:
        // An enum value is stored as its number, so the Variant does not keep the enum type.
        case TypeKind::Enum: k = VarKind::Int; break;
        case TypeKind::Float: k = VarKind::Float; break;
        case TypeKind::Boolean: k = VarKind::Bool; break;
        case TypeKind::String: k = VarKind::Str; break;
        case TypeKind::WideString: k = VarKind::WStr; break;
        case TypeKind::Char: k = VarKind::Char; break;
        case TypeKind::WideChar: k = VarKind::WChar; break;
        case TypeKind::Class: k = VarKind::Obj; break;
        case TypeKind::Nil: k = VarKind::Obj; break;
        case TypeKind::DynArray:
        case TypeKind::OpenArray:
        case TypeKind::ArrayOfConst:
            // Only arrays whose elements are Variants themselves can be put in a Variant; an array
            // of Integer is refused.
            if (from->elem->kind != TypeKind::Variant)
                return mismatch();
            k = VarKind::Array;
            break;
        default: return mismatch();
        }
        return wrapConv(ConvKind::ToVariant, to, int64_t(k));
    }
    case TypeKind::Integer: {
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Int));
        // The range is tested before the cast, which would cut the value. Constants too large for
        // a 32-bit or 64-bit target are errors: 3000000000 does not go into an Integer. For
        // narrower targets the value wraps as in a cast.
        if (e->kind == EK::IntK) {
            if (e->ival < intMin(to->ik) || e->ival > intMax(to->ik)) {
                if (to->ik == IntKind::S64 || to->ik == IntKind::S32 || to->ik == IntKind::U32)
                    errorAt(row, col, QStringLiteral("Constant out of range"));
            }
            return convert(std::move(e), to, true);
        }
        if (fitsIn(from, to))
            return wrapConv(ConvKind::Retype, to);
        return wrapConv(ConvKind::Wrap, to, int64_t(to->ik));
    }
    case TypeKind::Float: {
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Float));
        if (from->kind == TypeKind::Integer) {
            // Made a float constant right away, which is what allows fold to work on mixed
            // constants such as 2 * 1.5.
            if (e->kind == EK::IntK) {
                auto k = newExpr(EK::FloatK, to, row, col);
                k->fval = double(e->ival);
                return k;
            }
            ExprP c = wrapConv(ConvKind::IntToFloat, to);
            return c;
        }
        if (e->kind == EK::FloatK) {
            e->type = to;
            // Rounds the constant to what a Single can hold. The nearest Single to 0.1 is not the
            // same number as the nearest Double.
            if (to == B().single)
                e->fval = float(e->fval);
            return e;
        }
        // Only the way to Single needs rounding at run time; the other float types are just
        // relabelled.
        if (to == B().single)
            return wrapConv(ConvKind::ToSingle, to);
        return wrapConv(ConvKind::Retype, to);
    }
    case TypeKind::Boolean:
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Bool));
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::Char:
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Char));
        if (from->kind == TypeKind::WideChar) {
            // Codes below 128 mean the same character in both types. For higher ones the number is
            // not enough, so the conversion is left to run time.
            if (e->kind == EK::IntK && e->ival < 128)
                return intConst(e->ival, to, row, col);
            return wrapConv(ConvKind::WCharToChar, to);
        }
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::WideChar:
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::WChar));
        if (from->kind == TypeKind::Char) {
            if (e->kind == EK::IntK) {
                // The wide form kept with the literal is preferred. Without it only codes below
                // 128 can be taken over unchanged.
                if (!e->wval.isEmpty())
                    return intConst(e->wval[0].unicode(), to, row, col);
                if (e->ival < 128)
                    return intConst(e->ival, to, row, col);
            }
            return wrapConv(ConvKind::CharToWChar, to);
        }
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::String: {
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Str));
        // assignable lets nil through for the PChar type only; it becomes an empty string
        // constant.
        if (from->kind == TypeKind::Nil)
            return newExpr(EK::StrK, to, row, col);
        if (from->kind == TypeKind::Char) {
            if (e->kind == EK::IntK) {
                // A character literal becomes a one-byte string constant. Its wide form is kept,
                // or built from the code if there is none.
                auto k = newExpr(EK::StrK, to, row, col);
                k->sval = QByteArray(1, char(e->ival));
                k->wval = e->wval.isEmpty() ? QString(QChar(char16_t(e->ival))) : e->wval;
                return k;
            }
            return wrapConv(ConvKind::CharToStr, to);
        }
        // Goes by way of WideString. A constant is folded in both steps, so a WideChar literal
        // ends as a string constant and not as two nested conversions.
        if (from->kind == TypeKind::WideChar)
            return convert(convert(std::move(e), B().wideString), to);
        if (from->kind == TypeKind::WideString) {
            if (e->kind == EK::WStrK) {
                auto k = newExpr(EK::StrK, to, row, col);
                // Encoded while parsing; the wide original stays in wval beside the bytes.
                k->sval = text::toAnsi(e->wval);
                k->wval = e->wval;
                return k;
            }
            return wrapConv(ConvKind::WStrToStr, to);
        }
        // Changes between the string types that share this kind, such as String and PChar, need
        // only a new type on the literal.
        if (e->kind == EK::StrK) {
            e->type = to;
            return e;
        }
        return wrapConv(ConvKind::Retype, to);
    }
    case TypeKind::WideString: {
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::WStr));
        if (e->kind == EK::StrK || (e->kind == EK::IntK && from->kind == TypeKind::Char)) {
            auto k = newExpr(EK::WStrK, to, row, col);
            // A string literal is decoded from its bytes; a character literal uses its wide form,
            // or its code if it has none.
            k->wval = e->kind == EK::StrK ? text::fromAnsi(e->sval)
                                           : (e->wval.isEmpty() ? QString(QChar(char16_t(e->ival))) : e->wval);
            return k;
        }
        // Only values not known while parsing arrive here. They become a String first, which is
        // then widened.
        if (from->kind == TypeKind::Char)
            return convert(convert(std::move(e), B().string), to);
        if (from->kind == TypeKind::WideChar) {
            if (e->kind == EK::IntK) {
                auto k = newExpr(EK::WStrK, to, row, col);
                k->wval = QString(QChar(char16_t(e->ival)));
                return k;
            }
            return wrapConv(ConvKind::WCharToWStr, to);
        }
        if (from->kind == TypeKind::String)
            return wrapConv(ConvKind::StrToWStr, to);
        return wrapConv(ConvKind::Retype, to);
    }
    case TypeKind::Enum:
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Int));
        // Replaces the type in place, which is enough because sameEnum has already accepted the
        // pair.
        if (e->kind == EK::IntK) {
            e->type = to;
            return e;
        }
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::Set:
        // A set written out in the source takes on the target's type directly, with no conversion
        // node around it.
        if (e->kind == EK::SetK || e->kind == EK::SetLit) {
            e->type = to;
            return e;
        }
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::Class:
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Obj));
        if (e->kind == EK::NilK) {
            e->type = to;
            return e;
        }
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::Proc:
        // A named routine is checked against the procedural type: the number of parameters,
        // whether there is a result, which parameters are "var", and that the types are equal or
        // of the same kind. Other parameter modes are not told apart, and of the result only its
        // presence counts.
        if (e->kind == EK::ProcRef) {
            const Signature &a = *e->type->sig;
            const Signature &b = *to->sig;
            bool ok = a.params.size() == b.params.size() && bool(a.result) == bool(b.result);
            for (size_t i = 0; ok && i < a.params.size(); ++i)
                ok = (a.params[i].mode == ParamMode::Var) == (b.params[i].mode == ParamMode::Var)
                    && (a.params[i].type == b.params[i].type || a.params[i].type->kind == b.params[i].type->kind);
            if (!ok)
                errorAt(row, col, QStringLiteral("Type mismatch: the procedure does not match %1").arg(tn(to)));
        }
        // For a routine nil becomes the ordinal constant 0, while classes and pointers keep the
        // nil node with a new type. This fits binary, which compares routines as ordinals.
        if (e->kind == EK::NilK) {
            auto k = intConst(0, to, row, col);
            return k;
        }
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::Pointer:
        if (e->kind == EK::NilK) {
            e->type = to;
            return e;
        }
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Obj));
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::DynArray:
    case TypeKind::OpenArray:
    case TypeKind::ArrayOfConst:
    case TypeKind::Record:
    case TypeKind::StaticArray:
        // Such a Copy takes the target's type itself and needs no conversion around it.
        if (e->kind == EK::Intrinsic && Intr(e->op) == Intr::Copy && e->ival == 1) {
            e->type = to;
            return e;
        }
        // assignable lets a Variant through for any target, so arrays and records have to refuse
        // it here.
        if (from->kind == TypeKind::Variant)
            return mismatch();
        // The argument is 1 if the source is a static array and 0 for the other kinds.
        return wrapConv(ConvKind::Retype, to, from->kind == TypeKind::StaticArray ? 1 : 0);
    default:
        return mismatch();
    }
}

} // namespace qiv::pascal
