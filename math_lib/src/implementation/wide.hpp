// Double-double arithmetic: a value held as the unevaluated sum of two
// doubles, good for about 104 bits. It relies on every operation being
// rounded to double on its own (the build forbids fused multiply-add).
#pragma once

namespace math_lib::wide {

// An unevaluated sum hi + lo with |lo| at most half an ulp of hi.
struct Wide {
    double hi;
    double lo;
};

inline Wide two_sum(double a, double b) {
    const double s = a + b;
    const double v = s - a;
    return {s, (a - (s - v)) + (b - v)};
}

// Needs |a| >= |b| (or a == 0).
inline Wide quick_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// Dekker's split into two halves of 26 bits; |a| must stay below 2^996.
inline Wide split(double a) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};
}

inline Wide two_product(double a, double b) {
    const double p = a * b;
    const Wide x = split(a);
    const Wide y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

inline Wide add(Wide a, Wide b) {
    Wide s = two_sum(a.hi, b.hi);
    const Wide t = two_sum(a.lo, b.lo);
    s.lo += t.hi;
    s = quick_two_sum(s.hi, s.lo);
    s.lo += t.lo;
    return quick_two_sum(s.hi, s.lo);
}

inline Wide multiply(Wide a, Wide b) {
    Wide p = two_product(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quick_two_sum(p.hi, p.lo);
}

inline Wide negate(Wide a) { return {-a.hi, -a.lo}; }

inline Wide divide(Wide a, Wide b) {
    const double q1 = a.hi / b.hi;
    Wide r = add(a, negate(multiply(b, {q1, 0.0})));
    const double q2 = r.hi / b.hi;
    r = add(r, negate(multiply(b, {q2, 0.0})));
    const double q3 = r.hi / b.hi;
    return add(quick_two_sum(q1, q2), {q3, 0.0});
}

}  // namespace math_lib::wide
