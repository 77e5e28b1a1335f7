// The texts of the result and error fields.
#pragma once

#include <string>

#include "math_lib/math_lib.hpp"

namespace calc {

// "∞", "-∞", "NaN"; exponent form with six digits after the point for
// magnitudes >= 1e7 or <= 1e-7 (zero excepted), else the shortest positional
// digits.
std::string format_result(double x);

// Heading, line feed, then the error kind's name or the carried text.
std::string format_calc_error(const math_lib::CalcError& error);

}  // namespace calc
