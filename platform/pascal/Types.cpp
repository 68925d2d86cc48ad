/*
 * Answers questions about script types and builds the fixed set of built-in ones. The predicates
 * sort types by kind, telling the value code which slots hold counted references, while the size
 * methods work out how many slots a record or static array needs. Builtins::get creates its types
 * once, on first use, and typeDisplayName words a type for people to read.
 */
#include "platform/pascal/Types.h"

#include <algorithm>

namespace qiv::pascal {

// The value code counts references only in slots whose type answers true here. A kind wrongly left
// out would leak its storage or lose it early; one wrongly added would have plain numbers followed
// as pointers.
bool Type::isManaged() const
{
    switch (kind) {
    case TypeKind::String:
    case TypeKind::WideString:
    case TypeKind::Variant:
    case TypeKind::Set:
    case TypeKind::Record:
    case TypeKind::StaticArray:
    case TypeKind::DynArray:
    case TypeKind::OpenArray:
    case TypeKind::ArrayOfConst:
    case TypeKind::Class:
    case TypeKind::Pointer: // an object kept in a Pointer stays counted, so a cast back never dangles
        return true;
    default:
        return false;
    }
}

bool Type::isOrdinal() const
{
    switch (kind) {
    case TypeKind::Boolean:
    case TypeKind::Char:
    case TypeKind::WideChar:
    case TypeKind::Enum:
    case TypeKind::Integer:
        return true;
    default:
        return false;
    }
}

bool Type::isStringLike() const
{
    return kind == TypeKind::String || kind == TypeKind::WideString || kind == TypeKind::Char
        || kind == TypeKind::WideChar;
}

// The key must be in upper case, as the stored keys are. An unknown field gives -1.
int Type::fieldIndex(const QByteArray &key) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].key == key)
            return int(i);
    return -1;
}

int Type::slotCount() const
{
    if (kind == TypeKind::Record)
        return int(fields.size());
    // Both bounds are included, so array[3..7] has 7 - 3 + 1 = 5 slots.
    if (kind == TypeKind::StaticArray)
        return int(high - low + 1);
    return 0;
}

int64_t Type::fixedBlockSlots(int64_t cap) const
{
    if (kind == TypeKind::StaticArray) {
        const int64_t n = slotCount();
        // Each element costs its own slot plus whatever it holds in nested blocks. For array[1..3]
        // of a record with two integers, the record counts 2, each element 3 and the array 9.
        const int64_t each = 1 + (elem ? elem->fixedBlockSlots(cap) : 0);
        // Dividing first avoids an overflow in n * each. With cap 100, 40 elements of 3 slots give
        // 3 > 100 / 40 = 2, so the answer is cap and nothing is multiplied.
        return n > 0 && each > cap / n ? cap : std::min(cap, n * each);
    }
    if (kind == TypeKind::Record) {
        int64_t sum = 0;
        // The sum is cut to cap after every field, so it stays small however many large fields the
        // record has.
        for (const Field &f : fields)
            sum = std::min(cap, sum + 1 + (f.type ? f.type->fixedBlockSlots(cap) : 0));
        return sum;
    }
    return 0;
}

int64_t intMin(IntKind k)
{
    switch (k) {
    case IntKind::S8: return -128;
    case IntKind::S16: return -32768;
    case IntKind::S32: return INT32_MIN;
    case IntKind::S64: return INT64_MIN;
    // The unsigned kinds all start at 0.
    default: return 0;
    }
}

int64_t intMax(IntKind k)
{
    switch (k) {
    case IntKind::S8: return 127;
    case IntKind::U8: return 255;
    case IntKind::S16: return 32767;
    case IntKind::U16: return 65535;
    case IntKind::S32: return INT32_MAX;
    case IntKind::U32: return UINT32_MAX;
    case IntKind::S64: return INT64_MAX;
    }
    return 0;
}

namespace {
// The type comes back non-const so that its range and names can be filled in before it is
// published as const. Nothing deletes it, since built-in types last as long as the process.
Type *make(TypeKind k, const char *name)
{
    auto *t = new Type;
    t->kind = k;
    t->name = name;
    return t;
}
Type *makeInt(IntKind ik, const char *name)
{
    Type *t = make(TypeKind::Integer, name);
    t->ik = ik;
    t->low = intMin(ik);
    t->high = intMax(ik);
    return t;
}
} // namespace

const Builtins &Builtins::get()
{
    // Process-wide and immutable after construction: every compile shares these objects.
    static const Builtins b = [] {
        // The empty braces set every pointer to null, so one not assigned below, such as
        // tobjectFallback, reads as null.
        Builtins r{};
        r.voidT = make(TypeKind::Void, "");
        Type *boolean = make(TypeKind::Boolean, "Boolean");
        // low is already 0 by default, so False is 0 and True is 1, matching the order of
        // enumNames.
        boolean->high = 1;
        boolean->enumNames = {"False", "True"};
        r.boolean = boolean;
        Type *ch = make(TypeKind::Char, "Char");
        ch->high = 255;
        r.charT = ch;
        Type *wch = make(TypeKind::WideChar, "WideChar");
        wch->high = 65535;
        r.wideChar = wch;
        r.shortInt = makeInt(IntKind::S8, "ShortInt");
        r.byte = makeInt(IntKind::U8, "Byte");
        r.smallInt = makeInt(IntKind::S16, "SmallInt");
        r.word = makeInt(IntKind::U16, "Word");
        r.integer = makeInt(IntKind::S32, "Integer");
        r.cardinal = makeInt(IntKind::U32, "Cardinal");
        r.int64 = makeInt(IntKind::S64, "Int64");
        // The three floating types share one kind and differ here only by name.
        r.single = make(TypeKind::Float, "Single");
        r.doubleT = make(TypeKind::Float, "Double");
        r.extended = make(TypeKind::Float, "Extended");
        r.string = make(TypeKind::String, "string");
        r.wideString = make(TypeKind::WideString, "WideString");
        // PChar has the same kind as string, so isManaged and isStringLike treat both alike.
        r.pchar = make(TypeKind::String, "PChar");
        r.pointer = make(TypeKind::Pointer, "Pointer");
        r.variant = make(TypeKind::Variant, "Variant");
        r.nilT = make(TypeKind::Nil, "nil");
        // This has to follow the creation of variant, whose pointer is copied as the element type.
        Type *va = make(TypeKind::DynArray, "TVariantArray");
        va->elem = r.variant;
        r.variantArray = va;
        Type *aoc = make(TypeKind::ArrayOfConst, "array of const");
        aoc->elem = r.variant;
        r.arrayOfConst = aoc;
        return r;
    }();
    return b;
}

QByteArray typeDisplayName(const Type *t)
{
    if (!t)
        return "untyped";
    // A named type shows its name alone. An unnamed one is described from its parts, going down
    // through the elements: array[0..2] of Integer is built from the bounds and the element's
    // name.
    if (!t->name.isEmpty())
        return t->name;
    switch (t->kind) {
    case TypeKind::DynArray:
    case TypeKind::OpenArray:
        return "array of " + typeDisplayName(t->elem);
    case TypeKind::StaticArray:
        return "array[" + QByteArray::number(qlonglong(t->low)) + ".." + QByteArray::number(qlonglong(t->high))
            + "] of " + typeDisplayName(t->elem);
    case TypeKind::Set:
        return "set of " + typeDisplayName(t->elem);
    case TypeKind::Record:
        return "record";
    case TypeKind::Proc:
        // A missing signature reads as a procedure, like one without a result.
        return t->sig && t->sig->result ? "function" : "procedure";
    case TypeKind::Enum:
        return "enumeration";
    default:
        return "type";
    }
}

} // namespace qiv::pascal
