// pow, sin and cos as the calculator uses them: the C library's where it is
// accurate (glibc: within one unit in the last place), its own accurate ones
// where it is not (MinGW-w64's runtime: pow up to ~23 units off, sin and cos
// near multiples of π/2 further), so both systems give the same results.
#pragma once

#include <cmath>

namespace math_lib {

// Accurate to far below half a unit in the last place, so the result is the
// exact one rounded to nearest but for results within about 2^-90 of the
// midpoint between two doubles. Special values (zeros, infinities, NaN, a
// negative base with a fractional exponent) give what the C library gives.
double accurate_pow(double x, double y);
// The same, for every argument.
double accurate_sin(double x);
double accurate_cos(double x);

#ifdef __MINGW32__
inline double power(double x, double y) { return accurate_pow(x, y); }
inline double sine(double x) { return accurate_sin(x); }
inline double cosine(double x) { return accurate_cos(x); }
#else
inline double power(double x, double y) { return std::pow(x, y); }
inline double sine(double x) { return std::sin(x); }
inline double cosine(double x) { return std::cos(x); }
#endif

}  // namespace math_lib
