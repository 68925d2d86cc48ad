#pragma once

#include <array>
#include <cstdint>

// The filer's 80-bit extended float: 8 bytes of mantissa with an explicit integer bit, then the
// sign and a 15-bit exponent (bias 16383), little-endian. Converted bit by bit, so the bytes do not
// depend on what the compiler's long double is. Every double converts exactly; an extended value
// that no double holds rounds to the nearest double (ties to even), too large ones to infinity.
namespace qiv::vcl {

using Extended80 = std::array<std::uint8_t, 10>;

Extended80 doubleToExtended(double value);
double extendedToDouble(const Extended80 &bytes);

} // namespace qiv::vcl
