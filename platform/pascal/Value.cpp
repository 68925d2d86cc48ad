/*
 * Manages the reference-counted storage behind script values: strings, blocks of slots for arrays
 * and records, variants, sets, object wrappers and addresses. The creating functions return
 * storage with a count of 1, or null where the value is empty. Storage is shared until somebody
 * writes; the unique and resizing functions then replace a shared one with a private copy in the
 * caller's slot. Strings, blocks, variants and sets also draw their bytes from a common budget,
 * and destroyRep must give back exactly what was taken.
 */
#include "platform/pascal/Value.h"

#include "platform/pascal/Types.h"
#include "platform/text/ChainDepth.h"
#include "platform/text/Codec.h"
#include "platform/text/DestructorState.h"
#include "platform/text/Exception.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

QIV_DECLARE_EXCEPTION(EVariantError, Exception)

namespace qiv::pascal {

namespace {

using text::HeldBytes;

// What a string of that capacity takes of the budget of what scripts hold: its whole allocation.
template <typename C>
qint64 strBytes(int cap)
{
    // The capacity counts characters without the terminator, whose place is part of the header
    // structure.
    return qint64(sizeof(StrRepT<C>)) + qint64(sizeof(C)) * cap;
}
template <typename C>
constexpr const char *kStrWhat = std::is_same_v<C, char> ? "字符串" : "宽字符串";

// Only these variants keep a counted pointer in their slot. For the others the slot holds a plain
// value that must not be released.
bool varHoldsRep(VarType vt)
{
    return vt == VarType::String || vt == VarType::WideString || vt == VarType::Object || vt == VarType::Array;
}

// BlockRep already contains the first slot, hence cap - 1. The capacity must therefore be at least
// 1, which allocBlock ensures.
qint64 blockBytes(int cap) { return qint64(sizeof(BlockRep)) + qint64(sizeof(Slot)) * (cap - 1); }

// malloc that takes its bytes from the budget first and gives them back when it fails.
void *heldMalloc(qint64 bytes, const char *what)
{
    // Taking from the budget first means that a refusal leaves no memory behind to free.
    HeldBytes::take(bytes, what);
    void *p = std::malloc(size_t(bytes));
    if (!p) {
        HeldBytes::giveBack(bytes);
        throw std::bad_alloc();
    }
    return p;
}

// Each variant records its depth when it is made, so nesting is known without walking down the
// whole chain.
int variantDepth(const Rep *r) { return r && r->kind == RepKind::Variant ? static_cast<const VarRep *>(r)->depth : 0; }

// How deep the arrays of the variants in a block nest, through the blocks it holds (an array of
// arrays of variants, a record with a variant field): their types end, so this walk does too.
int nestedDepth(const BlockRep *b)
{
    int depth = 0;
    for (int i = 0; i < b->count; ++i) {
        const Rep *r = b->s[i].r;
        // In an unmanaged slot the bits are a number, not a pointer, so r must not be followed
        // there.
        if (!r || !elementsManaged(b->type, i))
            continue;
        if (r->kind == RepKind::Variant)
            depth = std::max(depth, static_cast<const VarRep *>(r)->depth);
        else if (r->kind == RepKind::Block)
            depth = std::max(depth, nestedDepth(static_cast<const BlockRep *>(r)));
    }
    return depth;
}

[[noreturn]] void refuseVariantDepth()
{
    throw EVariantError(QStringLiteral("变体数组嵌套不能超过 %1 层").arg(text::kMaxChainDepth));
}

template <typename C>
StrRepT<C> *allocStr(int len, int cap)
{
    // The limit is checked on the capacity, before the byte count is worked out and taken.
    checkStringLength(cap, sizeof(C));
    auto *s = static_cast<StrRepT<C> *>(heldMalloc(strBytes<C>(cap), kStrWhat<C>));
    s->ref = 1;
    s->kind = std::is_same_v<C, char> ? RepKind::AnsiString : RepKind::WideString;
    s->len = len;
    s->cap = cap;
    // Only the terminator is written. The first len characters are uninitialised and the caller
    // has to fill them.
    s->data[len] = 0;
    return s;
}

template <typename C>
StrRepT<C> *newStrT(const C *data, int len)
{
    // An empty string is represented by null, so code that reads a string slot has to expect a
    // null pointer.
    if (len <= 0)
        return nullptr;
    StrRepT<C> *s = allocStr<C>(len, len);
    std::memcpy(s->data, data, sizeof(C) * size_t(len));
    return s;
}

// Grows capacity geometrically so that appending one piece at a time stays linear.
template <typename C>
void reserveStr(Slot &dst, int need)
{
    auto *s = static_cast<StrRepT<C> *>(dst.r);
    // Room alone is not enough: a string with other holders must be copied before it is written,
    // or they would see the change.
    if (s && s->ref == 1 && s->cap >= need)
        return;
    const int oldLen = s ? s->len : 0;
    checkStringLength(need, sizeof(C));
    // Without growth the fit stays exact, as when uniqueT asks for the present length. Growing
    // from 100 to 101 characters asks for 100 + 50 + 16 = 166.
    int cap = need;
    // Room to grow, but never past the limit when the length itself stays within it.
    if (s && need > s->len)
        cap = std::max(need, int(std::min<int64_t>(s->len + s->len / 2 + 16, text::kMaxBuildBytes / int64_t(sizeof(C)))));
    if (s && s->ref == 1) {
        // The old bytes are already paid for, so only the difference is taken.
        const qint64 grown = strBytes<C>(cap) - strBytes<C>(s->cap);
        HeldBytes::take(grown, kStrWhat<C>);
        auto *n = static_cast<StrRepT<C> *>(std::realloc(s, size_t(strBytes<C>(cap))));
        // A failed realloc leaves the old string in place and dst still pointing at it, so
        // returning the difference restores the state before the call.
        if (!n) {
            HeldBytes::giveBack(grown);
            throw std::bad_alloc();
        }
        // realloc carries over count, kind, length and text; only the capacity has to be updated.
        n->cap = cap;
        dst.r = n;
        return;
    }
    StrRepT<C> *n = allocStr<C>(oldLen, cap);
    if (oldLen)
        std::memcpy(n->data, s->data, sizeof(C) * size_t(oldLen));
    dst.r = n;
    release(s);
}

template <typename C>
void appendT(Slot &dst, const C *tail, int len)
{
    if (len <= 0)
        return;
    // The usual case first, without a call: room left in a string dst alone holds (a loop that
    // builds a string piece by piece spends its time here).
    if (auto *s = static_cast<StrRepT<C> *>(dst.r); s && s->ref == 1 && len <= s->cap - s->len) {
        // The storage does not move on this path, so a tail inside dst can be used as it is. The
        // test above subtracts instead of adding, which keeps a large len from overflowing.
        std::memmove(s->data + s->len, tail, sizeof(C) * size_t(len));
        s->len += len;
        s->data[s->len] = 0;
        return;
    }
    const int oldLen = dst.r ? static_cast<StrRepT<C> *>(dst.r)->len : 0;
    if (!dst.r) {
        // The first piece gets an exact fit; spare room comes with the next append.
        dst.r = newStrT<C>(tail, len);
        return;
    }
    // tail may point into dst itself (s := s + s): keep its offset, the storage may move.
    auto *cur = static_cast<StrRepT<C> *>(dst.r);
    // For s := s + s with "abc", tail is the start of the text and off is 0. After the move tail
    // is set to the new data plus 0, and the three characters are copied behind the old ones.
    const bool aliased = tail >= cur->data && tail < cur->data + cur->len;
    const ptrdiff_t off = aliased ? tail - cur->data : 0;
    reserveStr<C>(dst, oldLen + len);
    auto *s = static_cast<StrRepT<C> *>(dst.r);
    if (aliased)
        tail = s->data + off;
    std::memmove(s->data + oldLen, tail, sizeof(C) * size_t(len));
    s->len = oldLen + len;
    s->data[s->len] = 0;
}

template <typename C>
void setLengthT(Slot &dst, int len)
{
    // Length zero drops the storage, which keeps the rule that an empty string is null.
    if (len <= 0) {
        clearRep(dst);
        return;
    }
    const int oldLen = dst.r ? static_cast<StrRepT<C> *>(dst.r)->len : 0;
    if (dst.r) {
        reserveStr<C>(dst, len);
    } else {
        dst.r = allocStr<C>(0, len);
    }
    auto *s = static_cast<StrRepT<C> *>(dst.r);
    // Characters gained by lengthening become zero, so no leftover memory shows up in the script.
    if (len > oldLen)
        std::memset(s->data + oldLen, 0, sizeof(C) * size_t(len - oldLen));
    s->len = len;
    s->data[len] = 0;
}

template <typename C>
C *uniqueT(Slot &dst)
{
    // An empty string has no buffer to write to, so callers must be ready for null.
    if (!dst.r)
        return nullptr;
    // Asking for the present length returns at once when dst is the sole holder and makes an exact
    // copy when it is shared.
    reserveStr<C>(dst, static_cast<StrRepT<C> *>(dst.r)->len);
    return static_cast<StrRepT<C> *>(dst.r)->data;
}

template <typename C>
int compareT(const Slot &a, const Slot &b)
{
    const int la = a.r ? static_cast<StrRepT<C> *>(a.r)->len : 0;
    const int lb = b.r ? static_cast<StrRepT<C> *>(b.r)->len : 0;
    const C *da = a.r ? static_cast<StrRepT<C> *>(a.r)->data : nullptr;
    const C *db = b.r ? static_cast<StrRepT<C> *>(b.r)->data : nullptr;
    const int n = std::min(la, lb);
    for (int i = 0; i < n; ++i) {
        using U = std::make_unsigned_t<C>;
        // Comparing as unsigned puts byte 0xE4 after 'z' (0x7A) even where char is signed and 0xE4
        // would be negative. If the common part is equal the shorter string comes first: "ab"
        // before "abc".
        if (U(da[i]) != U(db[i]))
            return U(da[i]) < U(db[i]) ? -1 : 1;
    }
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

void releaseSlots(BlockRep *b)
{
    const Type *t = b->type;
    if (!t)
        return;
    // Record fields differ in type, so each is asked separately; array elements share one type and
    // one test covers them all.
    if (t->kind == TypeKind::Record) {
        for (int i = 0; i < b->count; ++i)
            if (t->fields[size_t(i)].type->isManaged())
                release(b->s[i].r);
    } else if (t->elem && t->elem->isManaged()) {
        for (int i = 0; i < b->count; ++i)
            release(b->s[i].r);
    }
}

BlockRep *allocBlock(const Type *type, int count, int cap)
{
    cap = std::max(cap, 1);
    text::checkBuildSize(int64_t(sizeof(Slot)) * cap, "数组");
    auto *b = static_cast<BlockRep *>(heldMalloc(blockBytes(cap), "数组"));
    b->ref = 1;
    b->kind = RepKind::Block;
    b->type = type;
    b->count = count;
    b->cap = cap;
    // Zeroed slots read as null references or as the number 0, so a new block can be used and
    // released before anything is stored in it.
    std::memset(static_cast<void *>(b->s), 0, sizeof(Slot) * size_t(cap));
    return b;
}

BlockRep *copyBlock(const BlockRep *src, int count, int cap)
{
    BlockRep *b = allocBlock(src->type, count, cap);
    const int n = std::min(count, src->count);
    // The copy is one level deep: slots are copied bitwise and each managed one gains a reference.
    // Nested blocks stay shared until they are made unique themselves.
    std::memcpy(static_cast<void *>(b->s), src->s, sizeof(Slot) * size_t(n));
    for (int i = 0; i < n; ++i)
        if (elementsManaged(src->type, i))
            addRef(b->s[i].r);
    return b;
}

} // namespace

StrRep *newStr(const char *data, int len) { return newStrT<char>(data, len); }
StrRep *newStr(QByteArrayView bytes)
{
    checkStringLength(bytes.size()); // before the length narrows to int
    return newStrT<char>(bytes.data(), int(bytes.size()));
}
WStrRep *newWStr(const char16_t *data, int len) { return newStrT<char16_t>(data, len); }
WStrRep *newWStr(const QString &text)
{
    checkStringLength(text.size(), sizeof(char16_t));
    return newStrT<char16_t>(reinterpret_cast<const char16_t *>(text.utf16()), int(text.size()));
}

void assignStr(Slot &dst, QByteArrayView bytes)
{
    // The new string is made before the old one goes. The bytes may lie inside dst's own text, and
    // if making it throws, dst keeps its value.
    Rep *made = newStr(bytes);
    release(dst.r);
    dst.r = made;
}
void assignWStr(Slot &dst, const QString &text)
{
    Rep *made = newWStr(text);
    release(dst.r);
    dst.r = made;
}

QByteArray toBytes(const Slot &s) { return QByteArray(strData(s), strLen(s)); }
QString toWide(const Slot &s)
{
    return QString(reinterpret_cast<const QChar *>(wstrData(s)), wstrLen(s));
}
QString ansiToQString(const Slot &s) { return text::fromAnsi(QByteArrayView(strData(s), strLen(s))); }

void appendStr(Slot &dst, const char *tail, int len) { appendT<char>(dst, tail, len); }
void appendWStr(Slot &dst, const char16_t *tail, int len) { appendT<char16_t>(dst, tail, len); }
void setStrLength(Slot &dst, int len) { setLengthT<char>(dst, len); }
void setWStrLength(Slot &dst, int len) { setLengthT<char16_t>(dst, len); }
char *uniqueStr(Slot &dst) { return uniqueT<char>(dst); }
char16_t *uniqueWStr(Slot &dst) { return uniqueT<char16_t>(dst); }
int compareStr(const Slot &a, const Slot &b) { return compareT<char>(a, b); }
int compareWStr(const Slot &a, const Slot &b) { return compareT<char16_t>(a, b); }

// The index matters only for records. An array gives the same answer for every element, which is
// why setArrayLength can ask about element 0.
bool elementsManaged(const Type *t, int index)
{
    if (!t)
        return false;
    if (t->kind == TypeKind::Record)
        return index < int(t->fields.size()) && t->fields[size_t(index)].type->isManaged();
    return t->elem && t->elem->isManaged();
}

BlockRep *newBlock(const Type *type, int count) { return allocBlock(type, count, count); }

// Type and count apply only when dst is empty; an existing block keeps its own. The pointer
// returned is the one now in dst, and one read earlier may be stale.
BlockRep *uniqueBlock(Slot &dst, const Type *type, int count)
{
    auto *b = static_cast<BlockRep *>(dst.r);
    if (!b) {
        b = allocBlock(type, count, count);
        dst.r = b;
        return b;
    }
    if (b->ref == 1)
        return b;
    BlockRep *n = copyBlock(b, b->count, b->count);
    dst.r = n;
    release(b);
    return n;
}

void setArrayLength(Slot &dst, const Type *arrayType, int len)
{
    if (len <= 0) {
        clearRep(dst);
        return;
    }
    auto *b = static_cast<BlockRep *>(dst.r);
    if (!b) {
        dst.r = allocBlock(arrayType, len, len);
        return;
    }
    // Sole ownership and enough capacity allow resizing in place; anything else goes to a new
    // block below.
    if (b->ref == 1 && len <= b->cap) {
        if (len < b->count) {
            // The array takes its new length before the elements cut off are let go: letting go
            // of an object may run its OnDestroy, which may use or resize this very array.
            const int count = b->count;
            b->count = len;
            if (elementsManaged(b->type, 0)) {
                // The references are moved out and their slots cleared before the first release,
                // because a release may run script code that moves or frees b. Nothing below
                // touches b again.
                std::vector<Rep *> gone;
                gone.reserve(size_t(count - len));
                for (int i = len; i < count; ++i)
                    gone.push_back(std::exchange(b->s[i].r, nullptr));
                for (Rep *r : gone)
                    release(r);
            }
            return;
        }
        // Slots past the old count may still hold numbers from before an earlier shortening, so
        // they are zeroed again.
        std::memset(static_cast<void *>(b->s + b->count), 0, sizeof(Slot) * size_t(len - b->count));
        b->count = len;
        return;
    }
    // Growing by one element at a time must stay linear, so leave room.
    const int cap = len > b->count ? std::max(len, b->count + b->count / 2) : len;
    // The new block takes its own references to the elements, so releasing the old one does not
    // end those still in use.
    BlockRep *n = copyBlock(b, len, cap);
    dst.r = n;
    release(b);
}

// Takes over the caller's reference in v: when the depth or the budget is refused, it is released
// here before the exception leaves, so the caller must not release it again.
VarRep *newVar(VarType vt, Slot v)
{
    int depth = 0;
    if (vt == VarType::Array) {
        // An array without inner variant arrays has depth 1, and so does an empty one. An array
        // holding one of those has 1 + 1 = 2.
        depth = 1 + (v.r ? nestedDepth(static_cast<const BlockRep *>(v.r)) : 0);
        if (depth > text::kMaxChainDepth) {
            release(v.r);
            refuseVariantDepth();
        }
    }
    try {
        HeldBytes::take(sizeof(VarRep), "变体");
    } catch (...) {
        if (varHoldsRep(vt))
            release(v.r);
        throw;
    }
    auto *r = new VarRep;
    r->ref = 1;
    r->kind = RepKind::Variant;
    r->vt = vt;
    r->low = 0;
    r->depth = depth;
    r->v = v;
    return r;
}

// Gives the depth an array would have with this element in it, and throws when that passes the
// limit. A null element or one that is no variant gives 1.
int arrayDepthWith(const Slot &element)
{
    const int depth = 1 + variantDepth(element.r);
    if (depth > text::kMaxChainDepth)
        refuseVariantDepth();
    return depth;
}

ObjRep *newObj(QObject *o, bool owned)
{
    // An object already inside its destructor gets no wrapper, just as a null one does, so the
    // caller has to handle a null result for a non-null object.
    if (!o || text::inQObjectDestructor(o))
        return nullptr;
    auto *r = new ObjRep;
    r->ref = 1;
    r->kind = RepKind::Object;
    r->qobj = o;
    r->native = nullptr;
    r->address = o;
    r->isQObject = true;
    r->owned = owned;
    r->cls = nullptr;
    return r;
}

ObjRep *newObj(void *native, const RuntimeClass *cls)
{
    if (!native)
        return nullptr;
    auto *r = new ObjRep;
    r->ref = 1;
    r->kind = RepKind::Object;
    r->native = native;
    r->address = native;
    r->isQObject = false;
    // Native objects are never owned, so destroyRep deletes only the wrapper and leaves the object
    // alone.
    r->owned = false;
    r->cls = cls;
    return r;
}

AddrRep *newAddress(int64_t value)
{
    // Address 0 becomes a null reference, so it cannot be told apart from nil.
    if (!value)
        return nullptr;
    auto *r = new AddrRep;
    r->ref = 1;
    r->kind = RepKind::Address;
    r->value = value;
    return r;
}

SetRep *newSet()
{
    HeldBytes::take(sizeof(SetRep), "集合");
    auto *r = new SetRep;
    r->ref = 1;
    r->kind = RepKind::Set;
    // All bits clear is the empty set.
    std::memset(r->bits, 0, sizeof r->bits);
    return r;
}

// Used before changing a set: an empty slot gets a new empty set, a sole holder keeps its own, and
// a shared one is replaced by a private copy of the bits.
SetRep *uniqueSet(Slot &dst)
{
    auto *s = static_cast<SetRep *>(dst.r);
    if (!s) {
        s = newSet();
        dst.r = s;
        return s;
    }
    if (s->ref == 1)
        return s;
    SetRep *n = newSet();
    std::memcpy(n->bits, s->bits, sizeof n->bits);
    dst.r = n;
    release(s);
    return n;
}

// Runs when the last reference is gone and does not check the count itself. Every new kind that
// takes from the budget needs a matching return here.
void destroyRep(Rep *r)
{
    switch (r->kind) {
    case RepKind::AnsiString:
        // The amount follows the capacity, not the length, because that is what was taken. It is
        // worked out before the free, while cap can still be read.
        HeldBytes::giveBack(strBytes<char>(static_cast<StrRep *>(r)->cap));
        std::free(r);
        break;
    case RepKind::WideString:
        HeldBytes::giveBack(strBytes<char16_t>(static_cast<WStrRep *>(r)->cap));
        std::free(r);
        break;
    case RepKind::Block: {
        auto *b = static_cast<BlockRep *>(r);
        // The elements go first, since their type and number are read from the block. Nested
        // blocks are released in turn through the same path.
        releaseSlots(b);
        HeldBytes::giveBack(blockBytes(b->cap));
        std::free(b);
        break;
    }
    case RepKind::Variant: {
        auto *v = static_cast<VarRep *>(r);
        if (varHoldsRep(v->vt))
            release(v->v.r);
        delete v;
        HeldBytes::giveBack(sizeof(VarRep));
        break;
    }
    case RepKind::Object: {
        auto *o = static_cast<ObjRep *>(r);
        // An object the script has since placed in a parent (a control shown in a window, a
        // component put under another) goes with that parent instead.
        if (o->owned && o->qobj && !o->qobj->parent())
            ObjectLife::free(o->qobj.data());
        // Whether or not the object itself was freed, its wrapper goes here. Wrappers were not
        // charged to the budget, so nothing is given back.
        delete o;
        break;
    }
    case RepKind::Set:
        delete static_cast<SetRep *>(r);
        HeldBytes::giveBack(sizeof(SetRep));
        break;
    case RepKind::Address:
        delete static_cast<AddrRep *>(r);
        break;
    }
}

} // namespace qiv::pascal
