// The Gamma function by a Lanczos approximation with 11 coefficients and
// g = 10.900511, reflected below 0.5. The order of the operations is part of
// the result.
#include <cmath>
#include <numbers>

#include "math_lib/elementary.hpp"
#include "math_lib/math_lib.hpp"

namespace math_lib {
namespace {

constexpr double g = 10.900511;
using std::numbers::e;
using std::numbers::pi;
constexpr double scale = 1.8603827342052657;

// c0 … c10; the coefficients with an even index from c2 on are negative and
// are subtracted by their magnitude.
constexpr double c0 = 0.000024857408913875355;
constexpr double c1 = 1.0514237858172197;
constexpr double c2 = 3.4568709722201625;
constexpr double c3 = 4.512277094668948;
constexpr double c4 = 2.9828522532357664;
constexpr double c5 = 1.056397115771267;
constexpr double c6 = 0.19542877319164587;
constexpr double c7 = 0.01709705434044412;
constexpr double c8 = 0.0005719261174043057;
constexpr double c9 = 4.633994733599057e-6;
constexpr double c10 = 2.7199490848860772e-9;

// The series over the denominators d[1] … d[10], strictly left to right.
double series(const double (&d)[11]) {
    return c0 + c1 / d[1] - c2 / d[2] + c3 / d[3] - c4 / d[4] + c5 / d[5] - c6 / d[6] + c7 / d[7] - c8 / d[8] +
           c9 / d[9] - c10 / d[10];
}

}  // namespace

double gamma(double x) {
    double d[11] = {};
    if (x < 0.5) {
        // Γ(x) = π ÷ (sin(πx) × Γ(1 − x)), with Γ(1 − x) formed inline.
        for (int k = 1; k <= 10; ++k) d[k] = static_cast<double>(k) - x;
        const double s = sine(x * pi);
        const double m = (s * series(d)) * scale;
        const double y = 0.5 - x;
        const double b = (g + y) / e;
        const double p = power(b, y);
        return pi / (p * m);
    }
    // x of 0.5 or more, and NaN.
    for (int k = 1; k <= 10; ++k) d[k] = (static_cast<double>(k) + x) - 1.0;
    const double t = series(d) * scale;
    const double y = x - 0.5;
    const double b = (g + y) / e;
    return power(b, y) * t;
}

}  // namespace math_lib
