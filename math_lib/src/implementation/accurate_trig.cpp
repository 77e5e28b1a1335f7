// sin and cos through double-double arithmetic: the argument is reduced by
// π/2 held in eight pieces of 24 bits (each product with the quadrant count
// is exact), then Taylor series in double-double.
#include <cmath>

#include "math_lib/elementary.hpp"
#include "wide.hpp"

namespace math_lib {
namespace {

using namespace wide;

constexpr double half_pi_pieces[] = {
    0x1.921fb4p+0,    0x1.4442dp-24,    0x1.846988p-48,   0x1.8cc516p-72,
    0x1.01b838p-96,   0x1.a25204p-120,  0x1.382228p-145,  0x1.9f31dp-169,
};
constexpr double two_over_pi = 0x1.45f306dc9c883p-1;
// Quadrant counts stay below 2^28, so each piece times the count is exact.
constexpr double largest_reduced = 0x1p28;

struct Reduced {
    Wide r;        // |r| <= π/4 (a little more at worst)
    int quadrant;  // 0 … 3
};

Reduced reduce(double x) {
    const double k = std::nearbyint(x * two_over_pi);
    Wide r{x, 0.0};
    for (const double piece : half_pi_pieces) r = add(r, negate(two_product(k, piece)));
    const auto quadrant = static_cast<int>(std::fmod(k, 4.0));
    return {r, quadrant < 0 ? quadrant + 4 : quadrant};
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

Wide sin_reduced(Wide r) { return series(r, 1); }
Wide cos_reduced(Wide r) { return series(r, 0); }

// sin for `shift` 0, cos for 1: cos x = sin(x + π/2).
double sin_shifted(double x, int shift) {
    const Reduced reduced = reduce(x);
    const int quadrant = (reduced.quadrant + shift) % 4;
    const Wide value = quadrant % 2 == 0 ? sin_reduced(reduced.r) : cos_reduced(reduced.r);
    return quadrant >= 2 ? -value.hi : value.hi;
}

}  // namespace

double accurate_sin(double x) {
    if (x == 0.0 || !(std::fabs(x) < largest_reduced)) return std::sin(x);
    return sin_shifted(x, 0);
}

double accurate_cos(double x) {
    if (!(std::fabs(x) < largest_reduced)) return std::cos(x);
    return sin_shifted(x, 1);
}

}  // namespace math_lib
