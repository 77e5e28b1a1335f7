// The quick conversion of a short decimal numeral: a significand of up to 64
// bits and a small power of ten.
//
// significand · 10^exponent = significand · 5^exponent · 2^exponent.
//
// For a positive exponent the product significand · 5^exponent is exact in
// 128 bits, and so is its rounding to 53 bits.
//
// For a negative exponent -n, 1 / 5^n is taken as R · 2^-(63 + t), where t
// is the bit length of 5^n and R = floor(2^(63 + t) / 5^n) has 64 bits. With
// the significand shifted up to 64 bits, w, the product P = w · R falls
// short of the exact Q = w · 2^(63 + t) / 5^n by less than w < 2^64, one
// unit of P's upper half. So the bits of P's upper half that lie below the
// rounding bit tell the rounding of Q too, unless they are all zeros or all
// ones: then Q may lie on a midpoint, or across one, and the caller takes
// the careful way (about one number in 250).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace dispersio {

// The powers of ten that exact_decimal_to_double takes: 5^22 is the largest
// power of five below 2^52.
inline constexpr int kLargestQuickExponent = 22;
inline constexpr int kSmallestQuickExponent = -kLargestQuickExponent;

#ifdef __SIZEOF_INT128__

namespace exact_decimal_detail {

__extension__ using Wide = unsigned __int128;

inline constexpr std::size_t kPowers = kLargestQuickExponent + 1;

inline constexpr auto kPowersOfFive = [] {
    std::array<std::uint64_t, kPowers> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < kPowers; ++i) powers[i] = powers[i - 1] * 5;
    return powers;
}();
static_assert(kPowersOfFive.back() < std::uint64_t{1} << 52, "every 2^(63 + t) below fits in 128 bits");

// 1 / 5^n = R · 2^-(63 + t) (rounded down), R of 64 bits.
struct Reciprocal {
    std::uint64_t r = 0;
    int t = 0;
};

inline constexpr auto kReciprocalsOfFive = [] {
    std::array<Reciprocal, kPowers> reciprocals{};
    for (std::size_t n = 1; n < kPowers; ++n) {
        const int t = static_cast<int>(std::bit_width(kPowersOfFive[n]));
        reciprocals[n] = {static_cast<std::uint64_t>((Wide{1} << (63 + t)) / kPowersOfFive[n]), t};
    }
    return reciprocals;
}();

inline constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;

// The double m · 2^e, m in [2^52, 2^53] (2^53 carries into the exponent).
inline double compose(std::uint64_t m, int e) {
    return std::bit_cast<double>((static_cast<std::uint64_t>(e + 52 + 1023) << 52) + (m - kHidden));
}

// significand · 5^power · 2^power, rounded to nearest, ties to even.
inline double times_power_of_ten(std::uint64_t significand, int power) {
    const Wide product = static_cast<Wide>(significand) * kPowersOfFive[static_cast<std::size_t>(power)];
    const auto high = static_cast<std::uint64_t>(product >> 64);
    const int length =
        high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(product));
    if (length <= 53) return compose(static_cast<std::uint64_t>(product) << (53 - length), power + length - 53);
    const int shift = length - 53;
    std::uint64_t m = static_cast<std::uint64_t>(product >> shift);
    const Wide rest = product & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (m & 1) != 0)) ++m;
    return compose(m, power + shift);
}

}  // namespace exact_decimal_detail

// Sets `value` to significand · 10^exponent rounded to the nearest double,
// ties to even, and returns true, for a significand that is not zero and an
// exponent in [kSmallestQuickExponent, kLargestQuickExponent]. Returns false,
// leaving `value` alone, where it cannot decide quickly (or lacks 128-bit
// integers): the caller converts the numeral the careful way then.
[[gnu::always_inline]] inline bool exact_decimal_to_double(std::uint64_t significand, int exponent, double& value) {
    using namespace exact_decimal_detail;
    if (significand == 0 || exponent < kSmallestQuickExponent || exponent > kLargestQuickExponent) return false;
    if (exponent >= 0) {
        value = times_power_of_ten(significand, exponent);
        return true;
    }
    const Reciprocal& reciprocal = kReciprocalsOfFive[static_cast<std::size_t>(-exponent)];
    const int leading = std::countl_zero(significand);
    const Wide product = static_cast<Wide>(significand << leading) * reciprocal.r;
    const auto high = static_cast<std::uint64_t>(product >> 64);  // 2^62 <= high < 2^64
    const int shift = 11 - static_cast<int>((high >> 63) ^ 1);    // to 53 bits
    const std::uint64_t below = high & ((std::uint64_t{1} << (shift - 1)) - 1);
    if (below == 0 || below == (std::uint64_t{1} << (shift - 1)) - 1) return false;
    const std::uint64_t m = (high >> shift) + ((high >> (shift - 1)) & 1);
    value = compose(m, shift + 64 - leading + exponent - 63 - reciprocal.t);
    return true;
}

#else

// Without 128-bit integers every numeral takes the careful way.
inline bool exact_decimal_to_double(std::uint64_t, int, double&) { return false; }

#endif

}  // namespace dispersio
