// pow through double-double arithmetic: log of the base and the product with
// the exponent carry about 104 bits, so the final rounding to a double is
// correct but for results extremely close to a halfway point.
#include <cmath>
#include <limits>

#include "math_lib/elementary.hpp"
#include "wide.hpp"

namespace math_lib {
namespace {

using namespace wide;

constexpr Wide ln2{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};

// n·ln 2 for a whole n: the product with the high part exact, the low part's
// error far below what the callers keep.
Wide times_ln2(double n) { return add(two_product(n, ln2.hi), {n * ln2.lo, 0.0}); }

// ln(x) for a finite x > 0.
Wide log_wide(double x) {
    int e = 0;
    double m = std::frexp(x, &e);  // subnormals too: m in [0.5, 1)
    if (m < 0.70710678118654752) {
        m *= 2.0;
        --e;
    }
    // ln m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + …) with s = (m − 1)/(m + 1),
    // |s| < 0.172; 22 terms leave an error below 2^-110.
    const Wide s = divide({m - 1.0, 0.0}, two_sum(m, 1.0));
    const Wide s2 = multiply(s, s);
    Wide sum = {1.0 / 45.0, 0.0};
    for (int k = 21; k >= 0; --k) {
        sum = add(divide({1.0, 0.0}, {2.0 * k + 1.0, 0.0}), multiply(s2, sum));
    }
    const Wide log_m = multiply(multiply({2.0, 0.0}, s), sum);
    const double n = static_cast<double>(e);
    return add(times_ln2(n), log_m);
}

// e^t − 1 for |t| below about 0.35, as a double-double.
Wide expm1_reduced(Wide t) {
    // Scaled down by 2^10, a Taylor polynomial of degree 10, then squared
    // back up through (1 + u)^2 − 1 = u (2 + u).
    const Wide r{std::ldexp(t.hi, -10), std::ldexp(t.lo, -10)};
    Wide u = {1.0, 0.0};
    for (int n = 10; n >= 2; --n) u = add({1.0, 0.0}, multiply(divide(r, {static_cast<double>(n), 0.0}), u));
    u = multiply(r, u);
    for (int i = 0; i < 10; ++i) u = multiply(u, add({2.0, 0.0}, u));
    return u;
}

// Rounds (hi + lo) · 2^k once, also where the result is subnormal.
double scale_rounded(Wide v, int k) {
    const double scaled = std::ldexp(v.hi, k);
    if (std::fabs(scaled) >= std::numeric_limits<double>::min() || v.hi == 0.0) return scaled;
    // ldexp rounded v.hi to the subnormal grid; the part it dropped together
    // with lo decides whether the nearest grid point is a neighbour.
    const double rest = (v.hi - std::ldexp(scaled, -k)) + v.lo;
    const double half_step = std::ldexp(std::numeric_limits<double>::denorm_min(), -k - 1);
    if (rest > half_step) return std::nextafter(scaled, std::numeric_limits<double>::infinity());
    if (rest < -half_step) return std::nextafter(scaled, -std::numeric_limits<double>::infinity());
    return scaled;
}

// e^t for a double-double t with |t| below 760, as a double-double scaled
// by 2^k.
Wide exp_wide(Wide t, int& k) {
    const double count = std::nearbyint(t.hi / ln2.hi);
    const Wide r = add(t, negate(times_ln2(count)));
    k = static_cast<int>(count);
    return add({1.0, 0.0}, expm1_reduced(r));
}

// x^n by squaring in double-double: exact while the result fits in 106
// bits, as every result that is an exact halfway point between doubles does.
Wide whole_power(double x, double n) {
    Wide result{1.0, 0.0};
    Wide base{x, 0.0};
    for (double left = n; left > 0.0; left = std::floor(left / 2.0)) {
        if (std::fmod(left, 2.0) == 1.0) result = multiply(result, base);
        base = multiply(base, base);
    }
    return result;
}

// Whether hi + lo is too close to the midpoint between hi and its neighbour
// to be rounded by the approximation.
bool near_midpoint(double hi, double lo) {
    const double half_ulp =
        (std::nextafter(std::fabs(hi), std::numeric_limits<double>::infinity()) - std::fabs(hi)) / 2.0;
    return std::fabs(std::fabs(lo) - half_ulp) <= half_ulp * 0x1p-40;
}

bool is_odd_integer(double y) { return std::fabs(y) < 0x1p53 && std::fmod(y, 2.0) != 0.0 && y == std::trunc(y); }

}  // namespace

double accurate_pow(double x, double y) {
    if (x == 1.0 || y == 0.0 || x == 0.0 || !std::isfinite(x) || !std::isfinite(y)) return std::pow(x, y);
    if (x < 0.0 && y != std::trunc(y)) return std::pow(x, y);  // NaN
    const double sign = x < 0.0 && is_odd_integer(y) ? -1.0 : 1.0;
    const Wide log_x = log_wide(std::fabs(x));
    // Far outside the range of doubles the product needs no precision (and
    // would overflow the split): the result is an infinity or a zero.
    const double rough = y * log_x.hi;
    if (rough > 760.0) return sign * std::numeric_limits<double>::infinity();
    if (rough < -760.0) return sign * 0.0;
    int k = 0;
    const Wide e = exp_wide(multiply({y, 0.0}, log_x), k);
    // An exact halfway case (1.25^23) is rounded to even from the exact power.
    if (near_midpoint(e.hi, e.lo) && y > 0.0 && y == std::trunc(y) && y < 0x1p31) {
        const Wide exact = whole_power(std::fabs(x), y);
        if (std::isfinite(exact.hi) && std::fabs(exact.hi) >= std::numeric_limits<double>::min())
            return sign * exact.hi;
    }
    return sign * scale_rounded(e, k);
}

}  // namespace math_lib
