#pragma once

#include <QtCore/QMetaType>

#include <cstdint>
#include <initializer_list>

namespace qiv::data {

// A Pascal set of a small enumeration: element n is bit 1 << n, so bits() is the pattern that
// scripts and streams exchange, while the enumeration keeps its ordinals (QFlags would need the
// bit values as the enumerators' values).
template <class E>
class EnumSet
{
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> elements)
    {
        for (E e : elements)
            m_bits |= bit(e);
    }
    static constexpr EnumSet fromBits(std::uint32_t bits)
    {
        EnumSet s;
        s.m_bits = bits;
        return s;
    }

    constexpr bool contains(E e) const { return (m_bits & bit(e)) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr std::uint32_t bits() const { return m_bits; }
    constexpr EnumSet &operator<<(E e)
    {
        m_bits |= bit(e);
        return *this;
    }
    constexpr EnumSet &remove(E e)
    {
        m_bits &= ~bit(e);
        return *this;
    }
    constexpr EnumSet operator+(EnumSet o) const { return fromBits(m_bits | o.m_bits); }
    constexpr EnumSet operator-(EnumSet o) const { return fromBits(m_bits & ~o.m_bits); }
    constexpr EnumSet operator*(EnumSet o) const { return fromBits(m_bits & o.m_bits); }
    constexpr bool operator==(const EnumSet &o) const = default;

private:
    static constexpr std::uint32_t bit(E e) { return std::uint32_t(1) << static_cast<unsigned>(e); }
    std::uint32_t m_bits = 0;
};

} // namespace qiv::data
