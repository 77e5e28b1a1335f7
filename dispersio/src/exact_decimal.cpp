// significand · 10^exponent = (N / D) · 2^exponent, with N = significand ·
// 5^exponent and D = 1 for a positive exponent, N = significand and D =
// 5^-exponent for a negative one. A guess of N / D in double arithmetic is
// within about one unit in the last place; exact integer arithmetic then
// picks the correctly rounded quotient among the guess and its neighbours.
// The scaling by 2^exponent is exact: every quotient lies far from the ends
// of the normal range.
#include "exact_decimal.hpp"

#include <array>
#include <bit>
#include <cstddef>

namespace dispersio {
namespace {

constexpr std::size_t kPowers = kLargestQuickExponent + 1;

constexpr auto kPowersOfFive = [] {
    std::array<std::uint64_t, kPowers> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < kPowers; ++i) powers[i] = powers[i - 1] * 5;
    return powers;
}();
static_assert(kPowersOfFive.back() < std::uint64_t{1} << 52, "every power of five is an exact double");

constexpr auto kInversePowersOfFive = [] {
    std::array<double, kPowers> inverses{};
    for (std::size_t i = 0; i < kPowers; ++i) inverses[i] = 1.0 / static_cast<double>(kPowersOfFive[i]);
    return inverses;
}();

constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;

// `half` below stays under 2^59: the offsets stay within a few halves, so
// under 2^63 in magnitude, and arithmetic modulo 2^64 gives them exactly.
constexpr int kLargestHalfShift = 59;

}  // namespace

bool exact_decimal_to_double(std::uint64_t significand, int exponent, double& value) {
    if (significand == 0 || significand >= std::uint64_t{1} << 62 || exponent < kSmallestQuickExponent ||
        exponent > kLargestQuickExponent) {
        return false;
    }
    // significand = high + low, both exact doubles.
    const auto whole = static_cast<std::int64_t>(significand);
    const auto high = static_cast<double>(whole);
    const auto low = static_cast<double>(whole - static_cast<std::int64_t>(high));
    const std::size_t power = static_cast<std::size_t>(exponent < 0 ? -exponent : exponent);
    const auto five = static_cast<double>(kPowersOfFive[power]);
    std::uint64_t n = significand;  // modulo 2^64, as all the products below
    std::uint64_t d = 1;
    double guess = 0.0;
    if (exponent >= 0) {
        n *= kPowersOfFive[power];
        guess = high * five + low * five;
    } else {
        d = kPowersOfFive[power];
        guess = high / five + low * kInversePowersOfFive[power];
    }
    // The guess is M · 2^e with M of 53 bits. In units of 2^e, N / D = M +
    // offset / (2 · half), where offset = N · 2^(1 - e) - 2M · D and half = D,
    // both scaled by one power of two so that they stay whole.
    const auto bits = std::bit_cast<std::uint64_t>(guess);
    std::uint64_t m = (bits & (kHidden - 1)) | kHidden;
    const int e = static_cast<int>(bits >> 52) - 1075;
    const int up = e < 1 ? 1 - e : 0;    // N's scale
    const int down = e > 1 ? e - 1 : 0;  // D's scale
    if (static_cast<int>(std::bit_width(d)) + down > kLargestHalfShift) return false;
    const auto half = static_cast<std::int64_t>(d << down);
    const std::uint64_t scaled_n = up < 64 ? n << up : 0;
    auto offset = static_cast<std::int64_t>(scaled_n - ((m * d) << (down + 1)));
    // M moves to the nearest whole number, ties to even, without a branch on
    // the way.
    const std::int64_t step = int{offset > half} - int{offset < -half};
    m += static_cast<std::uint64_t>(step);
    offset -= step * 2 * half;
    const std::int64_t tie = static_cast<std::int64_t>(m & 1) * (int{offset == half} - int{offset == -half});
    m += static_cast<std::uint64_t>(tie);
    offset -= tie * 2 * half;
    // A guess further off; or below a power of two, where the doubles lie
    // twice as close (M = 2^53 is the next power of two itself).
    if (offset > half || offset < -half || m < kHidden || m > 2 * kHidden || (m == kHidden && offset < 0)) {
        return false;
    }
    value = std::bit_cast<double>((static_cast<std::uint64_t>(e + exponent + 1075) << 52) + (m - kHidden));
    return true;
}

}  // namespace dispersio
