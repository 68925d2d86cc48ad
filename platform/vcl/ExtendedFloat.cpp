#include "platform/vcl/ExtendedFloat.h"

#include <bit>

namespace qiv::vcl {

namespace {

constexpr int doubleBias = 1023;
constexpr int extendedBias = 16383;
constexpr std::uint64_t fractionMask = (std::uint64_t(1) << 52) - 1;
constexpr std::uint64_t integerBit = std::uint64_t(1) << 63;

Extended80 pack(bool negative, int exponent, std::uint64_t mantissa)
{
    Extended80 out{};
    for (int i = 0; i < 8; ++i)
        out[i] = std::uint8_t(mantissa >> (8 * i));
    const unsigned top = (negative ? 0x8000u : 0u) | unsigned(exponent & 0x7FFF);
    out[8] = std::uint8_t(top);
    out[9] = std::uint8_t(top >> 8);
    return out;
}

double fromBits(bool negative, std::uint64_t bits)
{
    return std::bit_cast<double>(bits | (negative ? (std::uint64_t(1) << 63) : 0));
}

// Shifts right with rounding to nearest, ties to even; shift is 1..64.
std::uint64_t shiftRound(std::uint64_t value, int shift)
{
    const std::uint64_t kept = shift >= 64 ? 0 : value >> shift;
    const std::uint64_t lost = shift >= 64 ? value : value & ((std::uint64_t(1) << shift) - 1);
    const std::uint64_t half = std::uint64_t(1) << (shift - 1);
    if (lost > half || (lost == half && (kept & 1)))
        return kept + 1;
    return kept;
}

} // namespace

Extended80 doubleToExtended(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = bits >> 63;
    const int exponent = int((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & fractionMask;

    if (exponent == 0x7FF) // infinity keeps an empty fraction, a NaN its payload
        return pack(negative, 0x7FFF, integerBit | (fraction << 11));
    if (exponent == 0) {
        if (fraction == 0)
            return pack(negative, 0, 0);
        // A subnormal double is a normal extended: move its highest bit to the integer bit.
        const int highest = 63 - std::countl_zero(fraction);
        return pack(negative, highest - 1074 + extendedBias, fraction << (63 - highest));
    }
    return pack(negative, exponent - doubleBias + extendedBias, integerBit | (fraction << 11));
}

double extendedToDouble(const Extended80 &bytes)
{
    std::uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[i];
    const unsigned top = unsigned(bytes[8]) | (unsigned(bytes[9]) << 8);
    const bool negative = top & 0x8000;
    const int exponent = int(top & 0x7FFF);

    if (exponent == 0x7FFF) {
        const std::uint64_t payload = (mantissa << 1) >> 12;
        if ((mantissa << 1) == 0)
            return fromBits(negative, std::uint64_t(0x7FF) << 52);
        // Keep what fits of the payload; a NaN must not turn into infinity.
        return fromBits(negative, (std::uint64_t(0x7FF) << 52) | (payload ? payload : (std::uint64_t(1) << 51)));
    }
    if (mantissa == 0)
        return fromBits(negative, 0);

    // Normalise (denormal and unnormal encodings have a clear integer bit).
    const int leading = std::countl_zero(mantissa);
    mantissa <<= leading;
    const int unbiased = (exponent == 0 ? 1 : exponent) - extendedBias - leading;

    if (unbiased > doubleBias)
        return fromBits(negative, std::uint64_t(0x7FF) << 52);
    if (unbiased >= 1 - doubleBias) {
        std::uint64_t significand = shiftRound(mantissa, 11); // 53 bits, or 2^53 after a carry
        int biased = unbiased + doubleBias;
        if (significand >> 53) {
            significand >>= 1;
            ++biased;
        }
        if (biased >= 0x7FF)
            return fromBits(negative, std::uint64_t(0x7FF) << 52);
        return fromBits(negative, (std::uint64_t(biased) << 52) | (significand & fractionMask));
    }
    // Subnormal result: the value is mantissa * 2^(unbiased - 63), the unit 2^-1074.
    const int shift = 11 + (1 - doubleBias - unbiased);
    if (shift > 64)
        return fromBits(negative, 0);
    // A carry into bit 52 yields the smallest normal double, which these bits encode as they are.
    return fromBits(negative, shiftRound(mantissa, shift));
}

} // namespace qiv::vcl
