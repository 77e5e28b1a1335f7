// The sample standard deviation.
#pragma once

#include <cmath>
#include <limits>
#include <span>
#include <variant>

#include "math_lib/math_lib.hpp"

namespace dispersio {

// The sample standard deviation (divisor n - 1) of at least two values, within
// one unit in the last place of the exact value: NaN when a value is NaN or
// infinite, exactly 0 when all values are equal. The error is the check that
// the variance is not negative, which the computation guarantees.
std::variant<double, math_lib::MathErrorKind> sample_standard_deviation(std::span<const double> values);

// The largest magnitude of a sequence of values, infinity when one of them is
// NaN or infinite: gathered while the values are made, it spares
// sample_standard_deviation a pass over them.
class LargestMagnitude {
public:
    void add(double x) {
        const double magnitude = std::fabs(x);
        constexpr double kLargestFinite = std::numeric_limits<double>::max();
        if (!(magnitude <= largest_)) {
            largest_ = magnitude <= kLargestFinite ? magnitude : std::numeric_limits<double>::infinity();
        }
    }
    double value() const { return largest_; }

private:
    double largest_ = 0.0;
};

// The same, given the LargestMagnitude of exactly these values.
std::variant<double, math_lib::MathErrorKind> sample_standard_deviation(std::span<const double> values,
                                                                        double largest_magnitude);

}  // namespace dispersio
