#pragma once

#include "platform/pascal/ObjectLife.h"
#include "platform/text/BuildSize.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <cstdint>
#include <cstring>
#include <new>

namespace qiv::pascal {

struct Type;
class RuntimeClass;

// One VM register, global or element: 8 bytes. Which member is live is known statically from the
// type the compiler gave the slot; managed members (pointers to a Rep) are reference counted and
// a null pointer always means the type's empty value (empty string, nil array, zero record).
union Slot {
    int64_t i;
    double d;
    void *p;
    struct Rep *r;
};
static_assert(sizeof(Slot) == 8);

enum class RepKind : uint8_t { AnsiString, WideString, Block, Variant, Object, Set, Address };

// Header of every reference-counted heap value. Scripts run on the GUI thread only, so the count
// is a plain integer.
struct Rep {
    int32_t ref;
    RepKind kind;
};

void destroyRep(Rep *r);

inline void addRef(Rep *r)
{
    if (r)
        ++r->ref;
}
inline void release(Rep *r)
{
    if (r && --r->ref == 0)
        destroyRep(r);
}
// Replaces a managed slot's value, keeping the new one alive first (a self-assignment is safe).
inline void assignRep(Slot &dst, Rep *src)
{
    addRef(src);
    Rep *old = dst.r;
    dst.r = src;
    release(old);
}
inline void clearRep(Slot &dst)
{
    Rep *old = dst.r;
    dst.r = nullptr;
    release(old);
}

// A string of `length` units of `unit` bytes is refused before it is allocated past the bound
// on what one call may build, in words that name its size (a runaway length is never a wrapped
// length or an exhausted process).
inline void checkStringLength(int64_t length, int64_t unit = 1)
{
    text::checkBuildSize(length * unit, "字符串");
}

// Byte string (GB18030) or UTF-16 string; always terminated by a zero unit after len.
template <typename C>
struct StrRepT : Rep {
    int32_t len;
    int32_t cap;
    C data[1];
};
using StrRep = StrRepT<char>;
using WStrRep = StrRepT<char16_t>;

StrRep *newStr(const char *data, int len);
StrRep *newStr(QByteArrayView bytes);
WStrRep *newWStr(const char16_t *data, int len);
WStrRep *newWStr(const QString &text);
// dst := the string, made before dst's old string is let go: a string refused at the size bound
// leaves dst as it was.
void assignStr(Slot &dst, QByteArrayView bytes);
void assignWStr(Slot &dst, const QString &text);

inline int strLen(const Slot &s) { return s.r ? static_cast<StrRep *>(s.r)->len : 0; }
inline int wstrLen(const Slot &s) { return s.r ? static_cast<WStrRep *>(s.r)->len : 0; }
inline const char *strData(const Slot &s) { return s.r ? static_cast<StrRep *>(s.r)->data : ""; }
inline const char16_t *wstrData(const Slot &s)
{
    return s.r ? static_cast<WStrRep *>(s.r)->data : u"";
}
QByteArray toBytes(const Slot &s);
QString toWide(const Slot &s);
QString ansiToQString(const Slot &s);

// dst := dst + tail, in place when dst is the only owner (appending in a loop is linear).
void appendStr(Slot &dst, const char *tail, int len);
void appendWStr(Slot &dst, const char16_t *tail, int len);
// Makes the string in dst writable and of the given length (new bytes are zero).
void setStrLength(Slot &dst, int len);
void setWStrLength(Slot &dst, int len);
char *uniqueStr(Slot &dst);
char16_t *uniqueWStr(Slot &dst);
int compareStr(const Slot &a, const Slot &b);
int compareWStr(const Slot &a, const Slot &b);

// Records, static arrays and dynamic arrays: a block of slots, copied on write. A null block is a
// record of zero fields or an empty array; writing through it creates it.
struct BlockRep : Rep {
    const Type *type; // the record or array type (element types decide which slots are managed)
    int32_t count;
    int32_t cap;
    Slot s[1];
};

BlockRep *newBlock(const Type *type, int count);
// The block in dst, made private to dst (copied when shared, created when null).
BlockRep *uniqueBlock(Slot &dst, const Type *type, int count);
void setArrayLength(Slot &dst, const Type *arrayType, int len);
inline int blockCount(const Slot &s) { return s.r ? static_cast<BlockRep *>(s.r)->count : 0; }
bool elementsManaged(const Type *blockType, int index);

// Variants are immutable boxes, so copying a variant is a reference count.
enum class VarType : uint8_t { Empty, Null, Integer, Float, Boolean, String, WideString, Object, Array };
struct VarRep : Rep {
    VarType vt;
    int32_t low; // the first index of an array
    int32_t depth; // how deep arrays nest in it: 0 for no array, 1 for an array of plain values
    Slot v; // String/WideString/Object/Array hold a managed Rep
};
// Takes over a managed v. An array whose variants nest deeper than the one depth bound of chains
// is refused (v released): freeing and converting a variant walk its arrays on the native stack.
VarRep *newVar(VarType vt, Slot v);
// The depth an array reaches with the variant `element` written into it, refused past the bound.
int arrayDepthWith(const Slot &element);
inline VarType varType(const Slot &s) { return s.r ? static_cast<VarRep *>(s.r)->vt : VarType::Empty; }

// A script's handle of a native object. QObjects are guarded, so a handle to a deleted object
// reads as dead instead of dangling.
struct ObjRep : Rep {
    QPointer<QObject> qobj;
    void *native;
    const void *address; // the object's address when the handle was made: its identity
    bool isQObject;
    bool owned; // the object dies with its last script reference while it has no parent (engine-made objects)
    const RuntimeClass *cls; // the run-time class the object was made by, when known
};
ObjRep *newObj(QObject *o, bool owned = false);
ObjRep *newObj(void *native, const RuntimeClass *cls);
// The object a handle names, nil when it has been freed (deleted, or waiting for native code that
// works on it to return).
inline QObject *liveObject(const ObjRep *o)
{
    QObject *object = o->qobj.data();
    return ObjectLife::isFreed(object) ? nullptr : object;
}
inline void *objPtr(const Slot &s)
{
    if (!s.r)
        return nullptr;
    auto *o = static_cast<ObjRep *>(s.r);
    return o->isQObject ? static_cast<void *>(liveObject(o)) : o->native;
}
// A Pointer that is no object: a number a native routine handed out (a memory block of the
// run-time library, a buffer's address). Scripts compare and pass it on, never reach through it.
struct AddrRep : Rep {
    int64_t value;
};
AddrRep *newAddress(int64_t value); // null for 0
// A Pointer slot holds nil, an object's handle (a counted reference, so the object's handle
// outlives the statement that made it) or an address; this is its number (an object's address).
inline int64_t pointerValue(const Slot &s)
{
    if (!s.r)
        return 0;
    if (s.r->kind == RepKind::Address)
        return static_cast<const AddrRep *>(s.r)->value;
    if (s.r->kind == RepKind::Object)
        return int64_t(reinterpret_cast<intptr_t>(static_cast<const ObjRep *>(s.r)->address));
    return int64_t(reinterpret_cast<intptr_t>(s.r));
}
inline bool isObjectRep(const Slot &s) { return s.r && s.r->kind == RepKind::Object; }

// Whether two object handles name the same object. Freeing an object leaves its handles as they
// were: not nil, equal to each other, and never equal to a live object that took its address.
// Pointers compare the same way, and an address only with an address of the same number.
inline bool sameObject(const Slot &a, const Slot &b)
{
    if (a.r == b.r)
        return true;
    if (!a.r || !b.r)
        return false;
    if (a.r->kind != RepKind::Object || b.r->kind != RepKind::Object) [[unlikely]]
        return a.r->kind == RepKind::Address && b.r->kind == RepKind::Address && pointerValue(a) == pointerValue(b);
    const auto *x = static_cast<const ObjRep *>(a.r);
    const auto *y = static_cast<const ObjRep *>(b.r);
    return x->address == y->address && (objPtr(a) != nullptr) == (objPtr(b) != nullptr);
}

// A set of up to 256 ordinal values.
struct SetRep : Rep {
    uint64_t bits[4];
};
SetRep *newSet();
SetRep *uniqueSet(Slot &dst);
inline bool setHas(const Slot &s, int64_t v)
{
    return s.r && v >= 0 && v < 256 && (static_cast<SetRep *>(s.r)->bits[v >> 6] >> (v & 63)) & 1;
}

} // namespace qiv::pascal
