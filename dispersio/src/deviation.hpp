// The sample standard deviation.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <variant>

#include "compensated_sum.hpp"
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

// What the first of the two passes over the values needs, gathered while
// the values are made, in their order: their largest magnitude, their
// smallest magnitude that is not zero, and the compensated sum of their
// offsets from the first value. The deviation scales the values by a power
// of two before that sum; taken unscaled here, it differs by exactly that
// power wherever no sum leaves the normal range, which the two magnitudes
// tell.
class FirstPass {
public:
    void add(double x) {
        if (count_ == 0) first_ = x;
        ++count_;
        largest_.add(x);
        // A zero's pattern less one is the largest of all.
        const std::uint64_t magnitude_less_one = (std::bit_cast<std::uint64_t>(x) & ~kSign) - 1;
        if (magnitude_less_one < smallest_less_one_) smallest_less_one_ = magnitude_less_one;
        offsets_.add(x - first_);
    }

    double largest() const { return largest_.value(); }
    // Zero when every value is zero.
    double smallest_not_zero() const {
        return smallest_less_one_ == ~std::uint64_t{0} ? 0.0 : std::bit_cast<double>(smallest_less_one_ + 1);
    }
    // The sum of x - first over the values, the first value's offset too.
    Rounded offset_sum() const { return offsets_.value(); }

private:
    static constexpr std::uint64_t kSign = std::uint64_t{1} << 63;

    std::size_t count_ = 0;
    double first_ = 0.0;
    LargestMagnitude largest_;
    std::uint64_t smallest_less_one_ = ~std::uint64_t{0};
    CompensatedSum offsets_;
};

// The same, given the FirstPass of exactly these values: a pass fewer over
// them, with the same result to the last bit.
std::variant<double, math_lib::MathErrorKind> sample_standard_deviation(std::span<const double> values,
                                                                        const FirstPass& first_pass);

}  // namespace dispersio
