// sin and cos through double-double arithmetic. The argument is reduced by
// π/2: below 2^28 with π/2 held in eight pieces of 24 bits (each product with
// the quadrant count is exact), above with the bits of 2/π multiplied out on
// integers; then Taylor series in double-double.
#include <cmath>
#include <cstdint>

#include "math_lib/elementary.hpp"
#include "wide.hpp"

namespace math_lib {
namespace {

using namespace wide;

constexpr double half_pi_pieces[] = {
    0x1.921fb4p+0,  0x1.4442dp-24,   0x1.846988p-48,  0x1.8cc516p-72,
    0x1.01b838p-96, 0x1.a25204p-120, 0x1.382228p-145, 0x1.9f31dp-169,
};
constexpr Wide half_pi{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr double two_over_pi = 0x1.45f306dc9c883p-1;
// Quadrant counts stay below 2^28, so each piece times the count is exact.
constexpr double largest_by_pieces = 0x1p28;

// The first 1280 bits of 2/π, 32 to a word: enough for the largest doubles.
constexpr std::uint32_t two_over_pi_words[] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561,
    0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c, 0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484,
    0xe99c7026, 0xb45f7e41, 0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f,
    0xef2f118b, 0x5a0a6d1f, 0x6d367ecf, 0x27cb09b7, 0x4f463f66, 0x9e5fea2d, 0x7527bac7, 0xebe5f17b,
    0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08, 0x56033046, 0xfc7b6bab, 0xf0cfbc20, 0x9af4361d,
};

struct Reduced {
    Wide r;        // x − quadrant·π/2 (mod 2π), |r| <= π/4 or a hair more
    int quadrant;  // 0 … 3
};

// For 0 <= x < 2^28.
Reduced reduce_by_pieces(double x) {
    const double k = std::nearbyint(x * two_over_pi);
    Wide r{x, 0.0};
    for (const double piece : half_pi_pieces) r = add(r, negate(two_product(k, piece)));
    return {r, static_cast<int>(std::fmod(k, 4.0))};
}

// For finite x >= 2^28: x = m·2^e with a 53-bit integer m, and x·2/π mod 4
// formed exactly from the bits of 2/π that can reach below 4; eight words of
// them leave an error below 2^-160 in the fraction.
Reduced reduce_large(double x) {
    constexpr int words = 8;
    int exponent = 0;
    const double fraction = std::frexp(x, &exponent);
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int e = exponent - 53;
    // Word w adds m·word·2^(e − 32(w + 1)); while that weight is 4 or more
    // the term is a multiple of 4 and drops out.
    int first = 0;
    while (e - 32 * (first + 1) >= 2) ++first;
    const int s = e - 32 * (first + 1);

    // n = m × the words first … first + 7 read as one integer, in 32-bit
    // limbs from the least significant; the value is n·2^(s − 224).
    std::uint32_t n[words + 2] = {};
    const std::uint64_t m_limbs[2] = {m & 0xffffffffu, m >> 32};
    for (int i = 0; i < words; ++i) {
        const std::uint64_t word = two_over_pi_words[first + words - 1 - i];
        std::uint64_t carry = 0;
        for (int j = 0; j < words + 2 - i; ++j) {
            const std::uint64_t t = (j < 2 ? word * m_limbs[j] : 0) + n[i + j] + carry;
            n[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    const auto bits = [&n](int low, int count) {
        const std::uint64_t pair = (static_cast<std::uint64_t>(n[low / 32 + 1]) << 32) | n[low / 32];
        return (pair >> (low % 32)) & ((std::uint64_t{1} << count) - 1);
    };
    const int point = 32 * (words - 1) - s;
    int quadrant = static_cast<int>(bits(point, 2));
    // The fraction's first 160 bits; one of a half or more becomes the
    // negative distance to the next quadrant, taken on the integers so that
    // no bits cancel when x lies just below a multiple of π/2.
    std::uint64_t limbs[5];
    for (int i = 0; i < 5; ++i) limbs[i] = bits(point - 32 * (i + 1), 32);
    const bool upper_half = (limbs[0] >> 31) != 0;
    if (upper_half) {
        std::uint64_t borrow = 0;
        for (int i = 4; i >= 0; --i) {
            const std::uint64_t difference = (std::uint64_t{1} << 32) - limbs[i] - borrow;
            limbs[i] = difference & 0xffffffffu;
            borrow = difference >> 32 == 0 ? 1 : 0;
        }
        quadrant = (quadrant + 1) % 4;
    }
    Wide f{0.0, 0.0};
    for (int i = 4; i >= 0; --i) f = add(f, {std::ldexp(static_cast<double>(limbs[i]), -32 * (i + 1)), 0.0});
    if (upper_half) f = negate(f);
    return {multiply(f, half_pi), quadrant};
}

// Σ (−1)^i r^(2i+first) / (2i+first)! by Horner, for |r| <= π/4: 14 terms
// leave an error below 2^-110.
Wide series(Wide r, int first) {
    const Wide r2 = multiply(r, r);
    Wide sum{1.0, 0.0};
    for (int n = first + 28; n > first; n -= 2) {
        const double denominator = static_cast<double>(n) * static_cast<double>(n - 1);
        sum = add({1.0, 0.0}, negate(divide(multiply(r2, sum), {denominator, 0.0})));
    }
    return first == 1 ? multiply(r, sum) : sum;
}

// sin |x| for `shift` 0, cos |x| for 1 (cos x = sin(x + π/2)); x finite.
double sin_shifted(double x, int shift) {
    const double magnitude = std::fabs(x);
    const Reduced reduced = magnitude < largest_by_pieces ? reduce_by_pieces(magnitude) : reduce_large(magnitude);
    const int quadrant = (reduced.quadrant + shift) % 4;
    const Wide value = series(reduced.r, quadrant % 2 == 0 ? 1 : 0);
    return quadrant >= 2 ? -value.hi : value.hi;
}

}  // namespace

double accurate_sin(double x) {
    if (x == 0.0 || !std::isfinite(x)) return std::sin(x);
    const double value = sin_shifted(x, 0);
    return x < 0.0 ? -value : value;
}

double accurate_cos(double x) {
    if (!std::isfinite(x)) return std::cos(x);
    return sin_shifted(x, 1);
}

}  // namespace math_lib
