#pragma once

#include <QtCore/QMetaEnum>
#include <QtCore/QMetaType>

#include <cstdint>
#include <optional>

namespace qiv::vcl {

// Sets published as a value class of their own (bits() and fromBits(), one bit per ordinal of
// the element enum) rather than as a Q_FLAG. Once known here with their element enum, the
// inspector shows and edits them as sets, and a QVariant of one converts to and from its bits.
void registerEnumSetType(QMetaType setType, QMetaEnum elements);
// The element enum of a registered set type; nothing for any other type.
std::optional<QMetaEnum> enumSetElements(QMetaType setType);

template <typename S, typename E>
void registerEnumSet()
{
    if (!QMetaType::hasRegisteredConverterFunction<S, int>())
        QMetaType::registerConverter<S, int>([](const S &set) { return int(set.bits()); });
    if (!QMetaType::hasRegisteredConverterFunction<int, S>())
        QMetaType::registerConverter<int, S>([](const int &bits) { return S::fromBits(std::uint32_t(bits)); });
    registerEnumSetType(QMetaType::fromType<S>(), QMetaEnum::fromType<E>());
}

} // namespace qiv::vcl
