/*
 * Stores flags in a bit vector that grows when written past its end and refuses indexes outside
 * its bounds.
 */
#include "platform/vcl/EListError.h"
#include "platform/vcl/TBits.h"

#include "platform/text/Exception.h"

namespace {
// A bound on growth, so that a mistyped index cannot ask for gigabytes.
constexpr int kMaxBits = 1 << 24;

[[noreturn]] void rangeError() { throw EListError(QStringLiteral("Bits index out of range")); }
} // namespace

void TBits::SetSize(int Value)
{
    if (Value < 0 || Value > kMaxBits)
        rangeError();
    // Bits added by growing start clear.
    m_bits.resize(size_t(Value), false);
}

bool TBits::Bits(int Index) const
{
    if (Index < 0 || Index >= Size())
        rangeError();
    return m_bits[size_t(Index)];
}

void TBits::SetBits(int Index, bool Value)
{
    // Index may be at most kMaxBits - 1, so that Index + 1 below stays within the limit SetSize
    // accepts.
    if (Index < 0 || Index >= kMaxBits)
        rangeError();
    if (Index >= Size())
        SetSize(Index + 1);
    m_bits[size_t(Index)] = Value;
}

int TBits::OpenBit() const
{
    for (int i = 0; i < Size(); ++i)
        if (!m_bits[size_t(i)])
            return i;
    return Size();
}
