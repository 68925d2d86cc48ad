#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

#include <cstdint>
#include <iterator>

// The value tags of the binary filer: one byte in front of every typed value. The ordinals are
// fixed by every stream ever written; the list below is the only place that knows them.
#define QIV_VALUE_TYPES(X) \
    X(vaNull)          /*  0: list end, Null variant */ \
    X(vaList)          /*  1 */ \
    X(vaInt8)          /*  2 */ \
    X(vaInt16)         /*  3 */ \
    X(vaInt32)         /*  4 */ \
    X(vaExtended)      /*  5: 80-bit float */ \
    X(vaString)        /*  6: 1-byte length */ \
    X(vaIdent)         /*  7 */ \
    X(vaFalse)         /*  8 */ \
    X(vaTrue)          /*  9 */ \
    X(vaBinary)        /* 10: 4-byte size */ \
    X(vaSet)           /* 11 */ \
    X(vaLString)       /* 12: 4-byte length */ \
    X(vaNil)           /* 13 */ \
    X(vaCollection)    /* 14 */ \
    X(vaSingle)        /* 15 */ \
    X(vaCurrency)      /* 16: int64 of value * 10000 */ \
    X(vaDate)          /* 17: double, days since 1899-12-30 */ \
    X(vaWString)       /* 18: 4-byte UTF-16 unit count */ \
    X(vaInt64)         /* 19 */ \
    X(vaUTF8String)    /* 20: 4-byte length */ \
    X(vaDouble)        /* 21 */

enum TValueType : std::uint8_t {
#define QIV_VALUE_TYPE_ENUM(name) name,
    QIV_VALUE_TYPES(QIV_VALUE_TYPE_ENUM)
#undef QIV_VALUE_TYPE_ENUM
};

// Flags of the optional prefix byte (0xF0 | flags) in front of a component record.
enum TFilerFlag : std::uint8_t {
    ffInherited = 0x01,
    ffChildPos = 0x02,
    ffInline = 0x04,
};

namespace qiv::vcl {

inline constexpr QLatin1StringView valueTypeNames[] = {
#define QIV_VALUE_TYPE_NAME(name) QLatin1StringView(#name),
    QIV_VALUE_TYPES(QIV_VALUE_TYPE_NAME)
#undef QIV_VALUE_TYPE_NAME
};

inline constexpr int valueTypeCount = int(std::size(valueTypeNames));
static_assert(valueTypeCount == vaDouble + 1, "value tags must be dense from vaNull");

constexpr bool isValueType(int tag) { return tag >= 0 && tag < valueTypeCount; }

// "vaInt8" for a known tag; "0x3F" for a byte that is no tag, so messages can show either.
QString valueTypeName(int tag);

} // namespace qiv::vcl
