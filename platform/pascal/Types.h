#pragma once

#include <QtCore/QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace qiv::pascal {

struct ClassDecl;

enum class TypeKind : uint8_t {
    Void,
    Boolean,
    Char,
    WideChar,
    Enum,
    Integer,
    Float,
    String,
    WideString,
    Pointer,
    Variant,
    Set,
    Record,
    StaticArray,
    DynArray,
    OpenArray,
    ArrayOfConst,
    Proc,
    Class,
    Nil,
};

// Width and signedness of an integer type; every integer lives in a 64-bit slot.
enum class IntKind : uint8_t { S8, U8, S16, U16, S32, U32, S64 };
enum class ParamMode : uint8_t { Value, Const, Var };

struct Type;

struct Param {
    QByteArray name;
    const Type *type = nullptr;
    ParamMode mode = ParamMode::Value;
};

struct Signature {
    std::vector<Param> params;
    const Type *result = nullptr; // null for a procedure
    bool ofObject = false;
};

struct Field {
    QByteArray key; // upper case
    QByteArray name;
    const Type *type = nullptr;
};

// A type as the compiler and the VM see it. Aliases are further names of the same object; a type
// copy (TDateTime) is a new object with the representation of its source.
struct Type {
    TypeKind kind = TypeKind::Void;
    QByteArray name;
    IntKind ik = IntKind::S32;
    const Type *elem = nullptr; // array element, set element
    int64_t low = 0, high = 0;  // static array bounds; ordinal range of enums, chars, sub-ranges
    std::vector<Field> fields;
    std::vector<QByteArray> enumNames;
    std::shared_ptr<Signature> sig;
    const ClassDecl *cls = nullptr;

    bool isManaged() const;
    bool isOrdinal() const;
    bool isIntegral() const { return kind == TypeKind::Integer; }
    bool isNumeric() const { return kind == TypeKind::Integer || kind == TypeKind::Float; }
    bool isStringLike() const;
    bool isArray() const
    {
        return kind == TypeKind::StaticArray || kind == TypeKind::DynArray || kind == TypeKind::OpenArray;
    }
    int fieldIndex(const QByteArray &key) const;
    int slotCount() const; // elements of a static array, fields of a record
    // Slots a value of the type holds in blocks, nested ones included (0 for a type held in
    // its slot or in a block of changing size); at most `cap`.
    int64_t fixedBlockSlots(int64_t cap) const;
};

// The built-in types, shared by every compile.
struct Builtins {
    const Type *voidT, *boolean, *charT, *wideChar, *shortInt, *byte, *smallInt, *word, *integer,
        *cardinal, *int64, *single, *doubleT, *extended, *string, *wideString, *pchar, *pointer,
        *variant, *nilT, *variantArray, *arrayOfConst, *tobjectFallback;
    static const Builtins &get();
};

int64_t intMin(IntKind k);
int64_t intMax(IntKind k);
QByteArray typeDisplayName(const Type *t);

} // namespace qiv::pascal
