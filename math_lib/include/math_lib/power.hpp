// The power function behind ^, roots and the Gamma function.
#pragma once

namespace math_lib {

// x raised to y with an error far below half a unit in the last place: the
// exact result rounded to nearest, but for results that lie within about
// 2^-90 of the midpoint between two doubles (exact halfway cases among them).
// Special values (zeros, infinities, NaN, negative bases with a fractional
// exponent) give what the C library's pow gives.
double accurate_pow(double x, double y);

// The pow the evaluation uses: the C library's where that is within one unit
// in the last place (glibc), `accurate_pow` where it is not (MinGW-w64's
// runtime is up to ~23 units off), so both systems give the same results.
inline double power(double x, double y);

}  // namespace math_lib

#include <cmath>

inline double math_lib::power(double x, double y) {
#ifdef __MINGW32__
    return accurate_pow(x, y);
#else
    return std::pow(x, y);
#endif
}
