// The quick conversion of a short decimal numeral: a significand of up to 64
// bits and a small power of ten.
#pragma once

#include <cstdint>

namespace dispersio {

// The powers of ten that exact_decimal_to_double takes: 5^22 is the largest
// power of five below 2^52.
inline constexpr int kLargestQuickExponent = 22;
inline constexpr int kSmallestQuickExponent = -kLargestQuickExponent;

// Sets `value` to significand · 10^exponent rounded to the nearest double,
// ties to even, and returns true, for a significand that is not zero and an
// exponent in [kSmallestQuickExponent, kLargestQuickExponent]. Returns false,
// leaving `value` alone, where it cannot decide quickly (or lacks 128-bit
// integers): the caller converts the numeral the careful way then.
bool exact_decimal_to_double(std::uint64_t significand, int exponent, double& value);

}  // namespace dispersio
