// The sample standard deviation.
#pragma once

#include <span>
#include <variant>

#include "math_lib/math_lib.hpp"

namespace dispersio {

// The sample standard deviation (divisor n - 1) of at least two values, within
// one unit in the last place of the exact value: NaN when a value is NaN or
// infinite, exactly 0 when all values are equal. The error is the check that
// the variance is not negative, which the computation guarantees.
std::variant<double, math_lib::MathErrorKind> sample_standard_deviation(std::span<const double> values);

}  // namespace dispersio
