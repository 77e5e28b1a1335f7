// pow through double-double arithmetic: log of the base and the product with
// the exponent carry about 104 bits, so the final rounding to a double is
// correct but for results extremely close to a halfway point. Standard C++
// only, and no fused multiply-add (the build forbids contraction), so the
// results are the same on every system with IEEE doubles.
#include <cmath>
#include <limits>

#include "math_lib/power.hpp"

namespace math_lib {
namespace {

// An unevaluated sum hi + lo with |lo| at most half an ulp of hi.
struct Wide {
    double hi;
    double lo;
};

Wide two_sum(double a, double b) {
    const double s = a + b;
    const double v = s - a;
    return {s, (a - (s - v)) + (b - v)};
}

// Needs |a| >= |b| (or a == 0).
Wide quick_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// Dekker's split into two halves of 26 bits; |a| must stay below 2^996.
Wide split(double a) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};
}

Wide two_product(double a, double b) {
    const double p = a * b;
    const Wide x = split(a);
    const Wide y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

Wide add(Wide a, Wide b) {
    Wide s = two_sum(a.hi, b.hi);
    const Wide t = two_sum(a.lo, b.lo);
    s.lo += t.hi;
    s = quick_two_sum(s.hi, s.lo);
    s.lo += t.lo;
    return quick_two_sum(s.hi, s.lo);
}

Wide multiply(Wide a, Wide b) {
    Wide p = two_product(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quick_two_sum(p.hi, p.lo);
}

Wide negate(Wide a) { return {-a.hi, -a.lo}; }

Wide divide(Wide a, Wide b) {
    const double q1 = a.hi / b.hi;
    Wide r = add(a, negate(multiply(b, {q1, 0.0})));
    const double q2 = r.hi / b.hi;
    r = add(r, negate(multiply(b, {q2, 0.0})));
    const double q3 = r.hi / b.hi;
    return add(quick_two_sum(q1, q2), {q3, 0.0});
}

constexpr Wide ln2{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};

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
    return add(add(two_product(n, ln2.hi), {n * ln2.lo, 0.0}), log_m);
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

// e^t for a double-double t with |t| below 760.
double exp_wide(Wide t) {
    const double k = std::nearbyint(t.hi / ln2.hi);
    const Wide r = add(t, negate(add(two_product(k, ln2.hi), {k * ln2.lo, 0.0})));
    const Wide e = add({1.0, 0.0}, expm1_reduced(r));
    return scale_rounded(e, static_cast<int>(k));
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
    return sign * exp_wide(multiply({y, 0.0}, log_x));
}

}  // namespace math_lib
