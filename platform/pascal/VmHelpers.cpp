/*
 * Carries out the heavier operations of a Pascal script interpreter on its slots: array elements,
 * strings, variants, sets, class lookup and checked casts. A slot holds a plain number or a
 * pointer to a reference-counted block, and nothing in the slot tells which, so the caller picks
 * the helper that fits. Results are built in full before the old content of the destination is
 * released, so a source may share its block with the destination. Variants are shared boxes:
 * operators put a new box in the slot, and an element write first copies a box that others hold.
 * Failures leave through raised script errors and not through return values.
 */
#include "platform/pascal/VmHelpers.h"

#include "platform/pascal/ScriptException.h"
#include "platform/pascal/StdLib.h"
#include "platform/pascal/Types.h"
#include "platform/text/BuildSize.h"
#include "platform/text/Codec.h"

#include <QtCore/QMetaObject>
#include <QtCore/QMetaProperty>

#include <cmath>
#include <cstring>

namespace qiv::pascal::vm {

namespace {
[[noreturn]] void outOfRange() { TIFPSExec::raise(TIFError::erOutOfRange); }
[[noreturn]] void typeMismatch() { TIFPSExec::raise(TIFError::erTypeMismatch); }

// Looks at the slot as a variant box without checking it; a null result stands for an empty
// variant, and callers test for it.
const VarRep *var(const Slot &s) { return static_cast<const VarRep *>(s.r); }

bool isStringVar(VarType t) { return t == VarType::String || t == VarType::WideString; }
bool isIntVar(VarType t) { return t == VarType::Integer || t == VarType::Boolean; }

// Takes over the caller's reference to v. The argument is evaluated before the old box is
// released, which is why callers can compute v from the very value that dst still holds.
void setVar(Slot &dst, VarRep *v)
{
    release(dst.r);
    dst.r = v;
}

Slot intSlot(int64_t v)
{
    Slot s;
    s.i = v;
    return s;
}
Slot floatSlot(double v)
{
    Slot s;
    s.d = v;
    return s;
}
} // namespace

Slot *zeroSlot()
{
    // Reads of absent records and static arrays land here; it is never written.
    static Slot zero{};
    zero.i = 0;
    return &zero;
}

// Finds an element for writing and gives the array a block of its own first, so other holders of
// the same block don't see the change. Static arrays are indexed from their low bound: with low 5
// and five slots, index 7 becomes k = 2 and index 10 becomes k = 5, which raises.
Slot *elemWrite(Slot &arr, const Type *t, int64_t index)
{
    if (t->kind == TypeKind::StaticArray) {
        const int64_t k = index - t->low;
        const int count = t->slotCount();
        if (k < 0 || k >= count)
            outOfRange();
        return &uniqueBlock(arr, t, count)->s[k];
    }
    // A dynamic array without a block has no elements, so any index is out of range here, unlike
    // the static case above.
    auto *b = static_cast<BlockRep *>(arr.r);
    if (!b || index < 0 || index >= b->count)
        outOfRange();
    return &uniqueBlock(arr, b->type, b->count)->s[index];
}

// Finds an element for reading, with the same bounds as elemWrite but without separating shared
// blocks, so the result must not be written through. A static array that has no block yet still
// has valid indexes, and those read as zero.
Slot *elemRead(Slot &arr, const Type *t, int64_t index)
{
    auto *b = static_cast<BlockRep *>(arr.r);
    if (t->kind == TypeKind::StaticArray) {
        const int64_t k = index - t->low;
        if (k < 0 || k >= t->slotCount())
            outOfRange();
        return b ? &b->s[k] : zeroSlot();
    }
    if (!b || index < 0 || index >= b->count)
        outOfRange();
    return &b->s[index];
}

// Joins two byte strings into a new block. dst must hold null or a valid reference on entry,
// because its old content is released; it may be the same slot as a or b, since that release comes
// after both copies. Two empty strings give a null slot, with no block made.
void concat(Slot &dst, const Slot &a, const Slot &b)
{
    Slot n{};
    const int la = strLen(a), lb = strLen(b);
    if (la + lb > 0) {
        setStrLength(n, la + lb);
        char *d = static_cast<StrRep *>(n.r)->data;
        std::memcpy(d, strData(a), size_t(la));
        std::memcpy(d + la, strData(b), size_t(lb));
    }
    release(dst.r);
    dst = n;
}

// Works like concat on 16-bit units; the lengths count units, so the copy sizes are scaled to
// bytes.
void concatW(Slot &dst, const Slot &a, const Slot &b)
{
    Slot n{};
    const int la = wstrLen(a), lb = wstrLen(b);
    if (la + lb > 0) {
        setWStrLength(n, la + lb);
        char16_t *d = static_cast<WStrRep *>(n.r)->data;
        std::memcpy(d, wstrData(a), sizeof(char16_t) * size_t(la));
        std::memcpy(d + la, wstrData(b), sizeof(char16_t) * size_t(lb));
    }
    release(dst.r);
    dst = n;
}

// The converted string is complete before dst is released, so src and dst may be the same slot.
void strToWide(Slot &dst, const Slot &src)
{
    Slot n;
    n.r = newWStr(ansiToQString(src));
    release(dst.r);
    dst = n;
}

void wideToStr(Slot &dst, const Slot &src)
{
    Slot n;
    n.r = newStr(text::toAnsi(toWide(src)));
    release(dst.r);
    dst = n;
}

// Values below 0x80 are the same in both encodings and skip the codec. A byte that decodes to
// nothing becomes U+FFFD, the Unicode replacement character.
int64_t charToWide(int64_t c)
{
    if (c < 0x80)
        return c;
    const QString s = text::fromAnsi(QByteArray(1, char(c)));
    return s.isEmpty() ? 0xFFFD : s[0].unicode();
}

// Reverse of charToWide. A character that doesn't encode to exactly one byte becomes '?'.
int64_t wideToChar(int64_t c)
{
    if (c < 0x80)
        return c;
    const QByteArray b = text::toAnsi(QString(QChar(char16_t(c))));
    // The unsigned cast keeps bytes from 0x80 up positive: 0xE9 gives 233, where a signed char
    // would give -23.
    return b.size() == 1 ? uint8_t(b[0]) : '?';
}

// Boxes a typed value as a variant. The new box takes over one reference to its payload, so
// strings, objects and arrays shared with src get an addRef first, while the strings made here for
// single characters are handed over as they are.
void toVar(Slot &dst, const Slot &src, VarKind kind)
{
    VarRep *v = nullptr;
    switch (kind) {
    case VarKind::Int: v = newVar(VarType::Integer, src); break;
    case VarKind::Float: v = newVar(VarType::Float, src); break;
    // Any nonzero value is stored as 1, so Boolean boxes made here hold 0 or 1.
    case VarKind::Bool: v = newVar(VarType::Boolean, intSlot(src.i != 0)); break;
    case VarKind::Str:
        addRef(src.r);
        v = newVar(VarType::String, src);
        break;
    case VarKind::WStr:
        addRef(src.r);
        v = newVar(VarType::WideString, src);
        break;
    case VarKind::Obj:
        // A nil object is boxed as Null and not as an Object with no pointer; fromVar turns Null
        // back into nil.
        if (!src.r) {
            v = newVar(VarType::Null, Slot{});
            break;
        }
        addRef(src.r);
        v = newVar(VarType::Object, src);
        break;
    case VarKind::Char: {
        const char c = char(src.i);
        Slot s;
        s.r = newStr(&c, 1);
        v = newVar(VarType::String, s);
        break;
    }
    case VarKind::WChar: {
        const char16_t c = char16_t(src.i);
        Slot s;
        s.r = newWStr(&c, 1);
        v = newVar(VarType::WideString, s);
        break;
    }
    case VarKind::Array:
        addRef(src.r);
        v = newVar(VarType::Array, src);
        break;
    }
    setVar(dst, v);
}

// Text form of a variant, used by conversions, joining and mixed string comparison. An empty
// variant gives an empty string, Null raises its own error, and objects and arrays are a type
// mismatch.
QString variantText(const Slot &s)
{
    const VarRep *v = var(s);
    if (!v)
        return {};
    switch (v->vt) {
    case VarType::Empty: return {};
    case VarType::Null: TIFPSExec::raise(TIFError::erNullVariantError, QStringLiteral("Could not convert variant of type (Null) into type (String)"));
    case VarType::Integer: return QString::number(v->v.i);
    case VarType::Float: return StdLib::floatToStr(v->v.d);
    case VarType::Boolean: return v->v.i ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::String: return ansiToQString(v->v);
    case VarType::WideString: return toWide(v->v);
    default: typeMismatch();
    }
}

// Numeric form of a variant, shared by arithmetic, comparison and conversions. Empty counts as 0,
// while Null and text that is no number raise.
double variantNumber(const Slot &s)
{
    const VarRep *v = var(s);
    if (!v)
        return 0;
    switch (v->vt) {
    case VarType::Empty: return 0;
    case VarType::Integer:
    // True counts as -1 here although its box holds 1; False is 0.
    case VarType::Boolean: return v->v.i ? (v->vt == VarType::Boolean ? -1.0 : double(v->v.i)) : 0.0;
    case VarType::Float: return v->v.d;
    case VarType::String:
    case VarType::WideString: {
        bool ok = false;
        // Surrounding blanks are accepted, so " 42 " gives 42, but empty text fails the conversion
        // and raises.
        const double d = variantText(s).trimmed().toDouble(&ok);
        if (!ok)
            TIFPSExec::raise(TIFError::erTypeMismatch, QStringLiteral("Could not convert variant of type (String) into type (Double)"));
        return d;
    }
    case VarType::Null:
        TIFPSExec::raise(TIFError::erNullVariantError, QStringLiteral("Could not convert variant of type (Null) into type (Double)"));
    default: typeMismatch();
    }
}

// Unboxes a variant into a slot of the wanted kind. For strings, objects and arrays dst must
// already hold null or a valid reference, since the old one is given up; the numeric kinds simply
// overwrite the slot. A failed conversion raises before dst is changed.
void fromVar(Slot &dst, const Slot &src, VarKind kind)
{
    const VarRep *v = var(src);
    const VarType vt = v ? v->vt : VarType::Empty;
    switch (kind) {
    case VarKind::Int:
    case VarKind::Char:
    case VarKind::WChar:
        if (vt == VarType::Integer)
            dst.i = v->v.i;
        else if (vt == VarType::Boolean)
            dst.i = v->v.i ? -1 : 0;
        else if ((kind == VarKind::Char || kind == VarKind::WChar) && isStringVar(vt)) {
            // For character kinds text yields its first character and isn't parsed: "7" gives 55,
            // the code of the digit. The integer kind below parses the same text to 7.
            const QString t = variantText(src);
            dst.i = t.isEmpty() ? 0 : (kind == VarKind::WChar ? t[0].unicode() : wideToChar(t[0].unicode()));
        } else if (isStringVar(vt)) {
            bool ok = false;
            const qlonglong n = variantText(src).trimmed().toLongLong(&ok);
            if (!ok)
                TIFPSExec::raise(TIFError::erTypeMismatch, QStringLiteral("Could not convert variant of type (String) into type (Integer)"));
            dst.i = n;
        } else {
            // Floats round to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5
            // gives -3. Empty arrives here too and gives 0.
            dst.i = std::llround(variantNumber(src));
        }
        break;
    case VarKind::Float:
        dst.d = vt == VarType::Integer ? double(v->v.i) : variantNumber(src);
        break;
    case VarKind::Bool:
        if (isStringVar(vt)) {
            // The words True and False match in any letter case; other text must be a number, so
            // "0" is false, "2" is true and "abc" raises.
            const QString t = variantText(src).trimmed();
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                dst.i = 1;
            else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                dst.i = 0;
            else
                dst.i = variantNumber(src) != 0;
        } else {
            dst.i = vt == VarType::Empty ? 0 : variantNumber(src) != 0;
        }
        break;
    case VarKind::Str: {
        Slot n{};
        if (vt == VarType::String) {
            // The string block is shared, not copied. The reference is taken before dst is
            // released, as dst may hold the last other one.
            n = v->v;
            addRef(n.r);
        } else {
            n.r = newStr(text::toAnsi(variantText(src)));
        }
        release(dst.r);
        dst = n;
        break;
    }
    case VarKind::WStr: {
        Slot n{};
        if (vt == VarType::WideString) {
            n = v->v;
            addRef(n.r);
        } else {
            n.r = newWStr(variantText(src));
        }
        release(dst.r);
        dst = n;
        break;
    }
    case VarKind::Obj:
        if (vt == VarType::Object)
            assignRep(dst, v->v.r);
        else if (vt == VarType::Empty || vt == VarType::Null)
            clearRep(dst);
        else
            typeMismatch();
        break;
    case VarKind::Array:
        if (vt == VarType::Array)
            assignRep(dst, v->v.r);
        else if (vt == VarType::Empty)
            clearRep(dst);
        else
            typeMismatch();
        break;
    }
}

// Applies an operator to acc and leaves the result there in a new box, so other holders of the old
// box keep their value. Codes 100 (negation) and 101 (not) are unary and ignore other; they are
// handled before op is cast to BinOp. For the rest the order of tests decides: Null first, then
// joining of two strings, then floating point, then integers.
void varOp(Slot &acc, const Slot &other, int op)
{
    const VarType a = acc.r ? var(acc)->vt : VarType::Empty;
    const VarType b = other.r ? var(other)->vt : VarType::Empty;
    if (op == 100 || op == 101) {
        // Null stays Null under both unary operators; without this test variantNumber would raise.
        if (a == VarType::Null)
            return;
        if (op == 100) {
            if (a == VarType::Integer)
                setVar(acc, newVar(VarType::Integer, intSlot(-var(acc)->v.i)));
            else
                setVar(acc, newVar(VarType::Float, floatSlot(-variantNumber(acc))));
        } else {
            if (a == VarType::Boolean)
                setVar(acc, newVar(VarType::Boolean, intSlot(!var(acc)->v.i)));
            else
                setVar(acc, newVar(VarType::Integer, intSlot(~int64_t(std::llround(variantNumber(acc))))));
        }
        return;
    }
    // Null on either side makes the result Null, even for a division by zero, because this comes
    // before the operands are looked at.
    if (a == VarType::Null || b == VarType::Null) {
        setVar(acc, newVar(VarType::Null, Slot{}));
        return;
    }
    const BinOp bop = BinOp(op);
    // Only two strings are joined: "2" + "3" gives "23", while "2" + 3 falls through to the
    // numeric path and gives the float 5.
    if (bop == BinOp::Add && isStringVar(a) && isStringVar(b)) {
        if (a == VarType::String && b == VarType::String) {
            // Must start as zero, because concat releases what its destination holds. The new box
            // then takes over the reference to the joined string.
            Slot n{};
            concat(n, var(acc)->v, var(other)->v);
            setVar(acc, newVar(VarType::String, n));
        } else {
            Slot n;
            n.r = newWStr(variantText(acc) + variantText(other));
            setVar(acc, newVar(VarType::WideString, n));
        }
        return;
    }
    // Empty counts as integer 0 here, so an empty variant plus 5 gives the Integer 5 and not a
    // float.
    const bool ints = (isIntVar(a) || a == VarType::Empty) && (isIntVar(b) || b == VarType::Empty);
    // The / operator takes this path even for two integers, so 7 / 2 gives 3.5 and 6 / 2 gives the
    // float 3. Shifts aren't handled here, so a float or string operand makes them a type
    // mismatch.
    if (bop == BinOp::FDiv || !ints) {
        const double x = variantNumber(acc), y = variantNumber(other);
        double r = 0;
        switch (bop) {
        case BinOp::Add: r = x + y; break;
        case BinOp::Sub: r = x - y; break;
        case BinOp::Mul: r = x * y; break;
        case BinOp::FDiv:
            if (y == 0)
                TIFPSExec::raise(TIFError::erDivideByZero);
            r = x / y;
            break;
        case BinOp::Div:
        case BinOp::Mod:
        case BinOp::And:
        case BinOp::Or:
        case BinOp::Xor: {
            // Integer operators round their operands before they work: 7.5 mod 2 becomes 8 mod 2,
            // which is 0. The zero test follows the rounding, so a divisor of 0.4 also raises.
            const int64_t p = std::llround(x), q = std::llround(y);
            if ((bop == BinOp::Div || bop == BinOp::Mod) && q == 0)
                TIFPSExec::raise(TIFError::erDivideByZero);
            const int64_t v = bop == BinOp::Div ? p / q : bop == BinOp::Mod ? p % q : bop == BinOp::And ? (p & q) : bop == BinOp::Or ? (p | q) : (p ^ q);
            setVar(acc, newVar(VarType::Integer, intSlot(v)));
            return;
        }
        default: typeMismatch();
        }
        setVar(acc, newVar(VarType::Float, floatSlot(r)));
        return;
    }
    const int64_t x = a == VarType::Empty ? 0 : var(acc)->v.i;
    const int64_t y = b == VarType::Empty ? 0 : var(other)->v.i;
    int64_t r = 0;
    // Two Booleans stay Boolean only under and, or and xor; arithmetic and shifts clear the flag
    // and give an Integer.
    bool boolean = a == VarType::Boolean && b == VarType::Boolean;
    switch (bop) {
    // Overflow raises instead of wrapping or turning into a float: adding 1 to 9223372036854775807
    // is an error.
    case BinOp::Add: if (__builtin_add_overflow(x, y, &r)) TIFPSExec::raise(TIFError::erMathError, QStringLiteral("Integer overflow")); boolean = false; break;
    case BinOp::Sub: if (__builtin_sub_overflow(x, y, &r)) TIFPSExec::raise(TIFError::erMathError, QStringLiteral("Integer overflow")); boolean = false; break;
    case BinOp::Mul: if (__builtin_mul_overflow(x, y, &r)) TIFPSExec::raise(TIFError::erMathError, QStringLiteral("Integer overflow")); boolean = false; break;
    case BinOp::Div:
    case BinOp::Mod:
        if (y == 0)
            TIFPSExec::raise(TIFError::erDivideByZero);
        r = bop == BinOp::Div ? x / y : x % y;
        boolean = false;
        break;
    case BinOp::And: r = x & y; break;
    case BinOp::Or: r = x | y; break;
    case BinOp::Xor: r = x ^ y; break;
    // The count is masked to 0..63, as C++ leaves larger shifts undefined: a shift by 65 moves one
    // bit.
    case BinOp::Shl: r = int64_t(uint64_t(x) << (y & 63)); boolean = false; break;
    // The unsigned cast makes this a logical shift that fills with zeros: -1 shifted right by 60
    // gives 15.
    case BinOp::Shr: r = int64_t(uint64_t(x) >> (y & 63)); boolean = false; break;
    default: typeMismatch();
    }
    setVar(acc, newVar(boolean ? VarType::Boolean : VarType::Integer, intSlot(r)));
}

// Compares two variants and replaces the one in acc by a plain 0 or 1, no longer a box. rel runs
// from 0 to 5 as =, <>, <, <=, > and >=. c holds the order of the operands, and comparable tells
// whether the four ordering relations may be true at all.
void varCmp(Slot &acc, const Slot &other, int rel)
{
    const VarType a = acc.r ? var(acc)->vt : VarType::Empty;
    const VarType b = other.r ? var(other)->vt : VarType::Empty;
    int c;
    bool comparable = true;
    if (a == VarType::Null || b == VarType::Null) {
        // Null equals only Null. Against any other value just <> is true, and all four orderings
        // are false; Null <= Null is true.
        comparable = a == b;
        c = comparable ? 0 : 1;
    } else if (isStringVar(a) && isStringVar(b)) {
        if (a == VarType::String && b == VarType::String)
            c = compareStr(var(acc)->v, var(other)->v);
        else
            c = QString::compare(variantText(acc), variantText(other));
    } else if (a == VarType::Object || b == VarType::Object) {
        // Objects know only equality. sameObject is reached only when both sides are objects, so
        // an object beside another type is simply unequal.
        c = (a == b && sameObject(var(acc)->v, var(other)->v)) ? 0 : 1;
        comparable = false;
    } else {
        const double x = variantNumber(acc), y = variantNumber(other);
        c = x < y ? -1 : (x > y ? 1 : 0);
    }
    bool r;
    switch (rel) {
    case 0: r = c == 0; break;
    case 1: r = c != 0; break;
    case 2: r = comparable && c < 0; break;
    case 3: r = comparable && c <= 0; break;
    case 4: r = comparable && c > 0; break;
    default: r = comparable && c >= 0; break;
    }
    release(acc.r);
    acc.i = r;
}

// Adds the range lo..hi to a set of 256 bits kept in four 64-bit words: value 70 is bit 6 of word
// 1. A reversed range adds nothing, and in that case the set isn't separated from its other
// holders.
void setAdd(Slot &set, int64_t lo, int64_t hi)
{
    if (lo < 0 || hi > 255)
        outOfRange();
    if (lo > hi)
        return;
    SetRep *s = uniqueSet(set);
    for (int64_t v = lo; v <= hi; ++v)
        s->bits[v >> 6] |= uint64_t(1) << (v & 63);
}

// Changes acc in its own copy: op 0 is union, 1 is difference and any other value is intersection.
// An absent right-hand set counts as empty, so intersecting with it clears acc.
void setOp(Slot &acc, const Slot &other, int op)
{
    const auto *o = static_cast<const SetRep *>(other.r);
    SetRep *s = uniqueSet(acc);
    for (int k = 0; k < 4; ++k) {
        const uint64_t y = o ? o->bits[k] : 0;
        s->bits[k] = op == 0 ? (s->bits[k] | y) : op == 1 ? (s->bits[k] & ~y) : (s->bits[k] & y);
    }
}

// Compares two sets and leaves 0 or 1 in acc: rel 0 is equal, 1 unequal, 2 subset and any other
// value superset.
void setRel(Slot &acc, const Slot &other, int rel)
{
    const auto *a = static_cast<const SetRep *>(acc.r);
    const auto *b = static_cast<const SetRep *>(other.r);
    bool eq = true, le = true, ge = true;
    for (int k = 0; k < 4; ++k) {
        const uint64_t x = a ? a->bits[k] : 0, y = b ? b->bits[k] : 0;
        eq &= x == y;
        // Subset means that no bit of x is missing from y. For {1,2} and {1,2,3} the words are 6
        // and 14: 6 & ~14 is 0, so le holds, while 14 & ~6 is 8, so ge fails.
        le &= (x & ~y) == 0;
        ge &= (y & ~x) == 0;
    }
    const bool r = rel == 0 ? eq : rel == 1 ? !eq : rel == 2 ? le : ge;
    release(acc.r);
    acc.i = r;
}

// The first match wins, so a class in the overlay hides one of the same key in the program's API,
// and both hide the standard library. The callers here pass keys in upper case.
const ClassDecl *findClassDecl(const Program &p, const QByteArray &key)
{
    if (p.overlay)
        if (const ClassDecl *c = p.overlay->findClass(key))
            return c;
    if (p.api)
        if (const ClassDecl *c = p.api->findClass(key))
            return c;
    return StdLib::api().findClass(key);
}

// Finds the script class of a live object. The result is null for nil, for objects that are no
// QObject, for freed ones and for classes without a declaration, so callers must handle it.
const ClassDecl *dynamicClass(const Program &p, const Slot &obj)
{
    auto *o = static_cast<const ObjRep *>(obj.r);
    if (!o || !o->isQObject || !o->qobj)
        return nullptr;
    // A script exception carries its class as a key, so it is looked up by that and not by its C++
    // class.
    if (auto *e = qobject_cast<ScriptException *>(o->qobj.data()))
        return findClassDecl(p, e->classKey());
    return classOfObject(p, o->qobj.data());
}

// Walks from the object's own C++ class up through its bases and returns the first one that
// scripts know, which is the most derived match.
const ClassDecl *classOfObject(const Program &p, const QObject *object)
{
    for (const QMetaObject *m = object->metaObject(); m; m = m->superClass()) {
        if (const ClassDecl *c = findClassDecl(p, QByteArray(m->className()).toUpper()))
            return c;
        // A class of ours that scripts know by another class than its C++ bases (the main window,
        // a QMainWindow, is a form to them) names that class in its own class info "ScriptClass".
        const int info = m->indexOfClassInfo("ScriptClass");
        // indexOfClassInfo also searches base classes. Only an entry declared at this level
        // counts; otherwise an inherited one would win before the names of the classes in between
        // were tried. A missing entry is -1 and fails the same test.
        if (info >= m->classInfoOffset())
            if (const ClassDecl *c = findClassDecl(p, QByteArray(m->classInfo(info).value()).toUpper()))
                return c;
    }
    return nullptr;
}

// Checks the object arguments of a native call before it runs, and raises with the parameter's
// name for one that is freed or of an unfit class.
void checkObjectArgs(const Program &p, const NativeSlot &n, const Slot *args)
{
    for (const NativeSlot::ObjectArg &a : n.objectArgs) {
        const Slot &s = args[a.slot];
        // nil, or an address a Pointer cast handed on: the native sees what it always saw.
        if (!isObjectRep(s))
            continue;
        const QString name = QString::fromLatin1(a.name);
        if (!objPtr(s))
            TIFPSExec::raise(TIFError::erNullPointerException,
                             QStringLiteral("参数“%1”的对象已经释放").arg(name));
        // An object of another class is refused where it can stand for nothing the native takes:
        // an object that is no component where a component is wanted (a string list cast to a
        // control as a Parent), or one that shares no kind with the class wanted (a string list
        // as a stream). Persistent objects of other kinds go on to the native, whose Assign takes
        // what it can (a bitmap for a picture, a column of the program's grid for a grid column)
        // and refuses the rest in its own words.
        const ClassDecl *c = dynamicClass(p, s);
        // An object whose class can't be determined is let through, as there is nothing to
        // compare.
        if (!c || c->inheritsFrom(a.cls))
            continue;
        // If no persistent class is declared, bothPersistent stays false and every argument whose
        // class doesn't inherit from the wanted one is refused.
        const ClassDecl *persistent = findClassDecl(p, "TPERSISTENT");
        const ClassDecl *component = findClassDecl(p, "TCOMPONENT");
        const bool bothPersistent = persistent && c->inheritsFrom(persistent) && a.cls->inheritsFrom(persistent);
        const bool componentWanted = component && a.cls->inheritsFrom(component) && !c->inheritsFrom(component);
        if (!bothPersistent || componentWanted)
            TIFPSExec::raise(TIFError::erTypeMismatch,
                             QStringLiteral("参数“%1”应为 %2，却是 %3")
                                 .arg(name, QString::fromLatin1(a.cls->name), QString::fromLatin1(c->name)));
    }
}

// Nil and freed objects are of no class, so the test gives false and doesn't raise.
bool objIs(const Program &p, const Slot &obj, const ClassDecl *cls)
{
    if (!objPtr(obj))
        return false;
    const ClassDecl *c = dynamicClass(p, obj);
    return c && c->inheritsFrom(cls);
}

// Checked cast. Nil passes and gives nil, while a freed object, an object of another class or a
// value that is no object raises. dst is assigned last, so a failed cast leaves it as it was.
void objAs(const Program &p, Slot &dst, const Slot &obj, const ClassDecl *cls)
{
    // A Pointer cast back may hold an address (or, from a variant, any value) instead of an object.
    if (obj.r && obj.r->kind != RepKind::Object) [[unlikely]]
        TIFPSExec::raise(TIFError::erTypeMismatch, QStringLiteral("Invalid class typecast"));
    if (obj.r && !objPtr(obj))
        nilObject(obj);
    if (objPtr(obj) && !objIs(p, obj, cls))
        TIFPSExec::raise(TIFError::erTypeMismatch, QStringLiteral("Invalid class typecast"));
    assignRep(dst, obj.r);
}

// Message text for any object raised as an exception: a script exception's own message, else the
// Message property, else the C++ class name. Without a live QObject it is the word "Exception".
QString objectMessage(const Slot &obj)
{
    auto *o = static_cast<const ObjRep *>(obj.r);
    if (!o || !o->isQObject || !o->qobj)
        return QStringLiteral("Exception");
    if (auto *e = qobject_cast<ScriptException *>(o->qobj.data()))
        return e->message();
    const QVariant message = o->qobj->property("Message");
    return message.isValid() ? message.toString() : QString::fromLatin1(o->qobj->metaObject()->className());
}

// Builds a variant array with bounds low..high and stores it in dst once it is complete. The lower
// bound is kept in the box, and varIndexRead and varIndexWrite subtract it from the script's
// index.
void makeVarArray(Slot &dst, int64_t low, int64_t high, int elementVarType)
{
    // Typed arrays start with their type's zero, each element a variant of its own; an array of
    // variants with Unassigned.
    VarKind k = VarKind::Int;
    bool typed = true;
    switch (elementVarType) {
    case 2: case 3: case 16: case 17: case 18: case 19: case 20: k = VarKind::Int; break;
    case 4: case 5: case 6: case 7: k = VarKind::Float; break;
    case 11: k = VarKind::Bool; break;
    case 8: k = VarKind::WStr; break;
    case 256: k = VarKind::Str; break;
    default: typed = false; break;
    }
    // high = low - 1 is allowed and gives an empty array without a block; anything lower raises.
    if (high < low - 1)
        outOfRange();
    const int64_t count = high - low + 1;
    // Checked before anything is allocated. A typed array needs a box for each element besides its
    // slot, so both sizes are counted.
    text::checkBuildSize(count * int64_t(sizeof(Slot) + (typed ? sizeof(VarRep) : 0)), "变体数组");
    if (low < INT32_MIN || high > INT32_MAX)
        outOfRange();
    Slot block{};
    if (count > 0) {
        BlockRep *b = newBlock(Builtins::get().variantArray, int(count));
        block.r = b;
        if (typed) {
            try {
                const Slot zero{};
                for (int i = 0; i < int(count); ++i)
                    toVar(b->s[i], zero, k);
            } catch (...) {
                // No variant owns the block yet, so it has to be released here if filling it
                // fails; otherwise it and the boxes made so far would leak.
                release(b);
                throw;
            }
        }
    }
    VarRep *v = newVar(VarType::Array, block);
    v->low = int32_t(low);
    release(dst.r);
    dst.r = v;
}

// dst comes to share the element's box. With a lower bound of 1, index 3 reads slot 2.
void varIndexRead(Slot &dst, const Slot &var, int64_t index)
{
    const VarRep *v = static_cast<const VarRep *>(var.r);
    if (!v || v->vt != VarType::Array)
        TIFPSExec::raise(TIFError::erTypeMismatch, QStringLiteral("Variant is not an array"));
    const int64_t k = index - v->low;
    if (k < 0 || k >= blockCount(v->v))
        outOfRange();
    assignRep(dst, static_cast<BlockRep *>(v->v.r)->s[k].r);
}

// Stores value's box as an element, sharing it. Box and block are separated from other holders
// first, so a variant assigned from this one earlier keeps its old elements.
void varIndexWrite(Slot &var, int64_t index, const Slot &value)
{
    auto *v = static_cast<VarRep *>(var.r);
    if (!v || v->vt != VarType::Array)
        TIFPSExec::raise(TIFError::erTypeMismatch, QStringLiteral("Variant is not an array"));
    const int64_t k = index - v->low;
    if (k < 0 || k >= blockCount(v->v))
        outOfRange();
    const int depth = arrayDepthWith(value);
    // Kept through the copy below: the value may be this very box (V[0] := V), which is then
    // copied, never put inside itself.
    Rep *element = value.r;
    addRef(element);
    // Variants are shared boxes: copy the box and the array before writing when others see them.
    if (v->ref != 1) {
        // For V[0] := V on a box with one owner, the addRef above raised ref from 1 to 2, so this
        // branch runs. The copy goes into var, and the old box lives on with the element's
        // reference alone.
        addRef(v->v.r);
        VarRep *copy = newVar(VarType::Array, v->v);
        copy->low = v->low;
        release(v);
        var.r = v = copy;
    }
    // After a box copy both boxes point to the same block; this gives the box in var its own
    // before the slot is changed.
    BlockRep *b = uniqueBlock(v->v, Builtins::get().variantArray, blockCount(v->v));
    Rep *old = b->s[k].r;
    b->s[k].r = element;
    release(old);
    // The depth only grows: overwriting a nested array with a number leaves it as it was, so it is
    // an upper bound.
    v->depth = std::max(v->depth, depth);
}

// Raises in either case; s only decides the message, as a slot that still has a block refers to an
// object that has been freed.
void nilObject(const Slot &s)
{
    if (!s.r)
        TIFPSExec::raise(TIFError::erNullPointerException, QStringLiteral("Nil object reference"));
    TIFPSExec::raise(TIFError::erNullPointerException, QStringLiteral("Object has been freed"));
}

} // namespace qiv::pascal::vm
