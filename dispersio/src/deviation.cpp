// Two passes over the values, scaled by a power of two so that the largest
// magnitude lies in [0.5, 1): the mean, then the sum of the squared
// deviations with the correction (sum of deviations)² / n. Every sum is
// compensated and every deviation and square is carried exactly (as a rounded
// value and its error); the variance and its root are taken to about twice
// the precision of double, so the result is rounded once, at the end. The
// additions run in input order and no multiply-add is fused.
#include "deviation.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace dispersio {
namespace {

// Veltkamp's split of x into a high part of 26 bits and the rest.
template <class V>
[[gnu::always_inline]] inline RoundedOf<V> split(V x) {
    const V spread = 134217729.0 * x;  // 2^27 + 1
    const V high = spread - (spread - x);
    return {high, x - high};
}

// a · b (Dekker's product; exact while nothing overflows or falls below the
// normal range).
Rounded two_product(double a, double b) {
    const double product = a * b;
    const Rounded x = split(a);
    const Rounded y = split(b);
    return {product, ((x.value * y.value - product) + x.value * y.error + x.error * y.value) + x.error * y.error};
}

// x · x, the same with one split.
template <class V>
[[gnu::always_inline]] inline RoundedOf<V> two_square(V x) {
    const V square = x * x;
    const RoundedOf<V> parts = split(x);
    return {square,
            ((parts.value * parts.value - square) + 2.0 * parts.value * parts.error) + parts.error * parts.error};
}

// Arithmetic on two-part values, to about twice the precision of double.
Rounded subtract(Rounded a, Rounded b) {
    const Rounded high = two_sum(a.value, -b.value);
    return two_sum(high.value, high.error + (a.error - b.error));
}

Rounded square(Rounded a) {
    const Rounded high = two_square(a.value);
    return two_sum(high.value, high.error + 2.0 * a.value * a.error);
}

Rounded divide(Rounded a, double b) {
    const double quotient = a.value / b;
    const Rounded back = two_product(quotient, b);
    return two_sum(quotient, (((a.value - back.value) - back.error) + a.error) / b);
}

// The square root of a positive two-part value, rounded once: the root of
// the high part, corrected by one Newton step from the exact remainder.
double square_root(Rounded a) {
    const double root = std::sqrt(a.value);
    const Rounded back = two_product(root, root);
    return root + (((a.value - back.value) - back.error) + a.error) / (2.0 * root);
}

// Multiplication by 2^exponent, |exponent| <= 1100, in two exact steps (the
// second rounds only what falls below the normal range).
class PowerOfTwo {
public:
    explicit PowerOfTwo(int exponent)
        : first_(std::ldexp(1.0, exponent / 2)), second_(std::ldexp(1.0, exponent - exponent / 2)) {}
    template <class V>
    V times(V x) const {
        return x * first_ * second_;
    }

private:
    double first_;
    double second_;
};

// What a value adds to the sums of the deviations and of their squares:
// its deviation from the mean, d + e, and its square, d² + e·(2d + e), each
// as a rounded value and a small rest. Of one double, or of a vector of them.
template <class V>
struct Terms {
    RoundedOf<V> deviation;
    RoundedOf<V> square;
};

template <class V>
[[gnu::always_inline]] inline Terms<V> terms_of(V scaled, V negative_mean) {
    const RoundedOf<V> deviation = two_sum(scaled, negative_mean);
    const RoundedOf<V> square = two_square(deviation.value);
    return {deviation, {square.value, square.error + deviation.error * (2.0 * deviation.value + deviation.error)}};
}

// The deviation from the values scaled by 2^-exponent and the mean of the
// scaled values. The terms of two values at a time are computed side by side
// where the compiler has vectors of two doubles; the sums still take them
// one by one, in order.
std::variant<double, math_lib::MathErrorKind> from_mean(std::span<const double> values, int exponent, double mean) {
    const PowerOfTwo scale(-exponent);
    const double count = static_cast<double>(values.size());
    const double degrees_of_freedom = static_cast<double>(values.size() - 1);
    CompensatedSum deviations;
    CompensatedSum squares;
    const auto add = [&](double deviation, double deviation_error, double square, double square_error) {
        deviations.add(deviation);
        deviations.add_small(deviation_error);
        squares.add(square);
        squares.add_small(square_error);
    };
    std::size_t i = 0;
#if defined(__GNUC__) && defined(__SSE2__)
    using Pair = double __attribute__((vector_size(2 * sizeof(double))));
    const Pair negative_mean = {-mean, -mean};
    for (; i + 2 <= values.size(); i += 2) {
        Pair x;
        std::memcpy(&x, values.data() + i, sizeof x);
        const Terms<Pair> terms = terms_of(scale.times(x), negative_mean);
        for (int lane = 0; lane < 2; ++lane) {
            add(terms.deviation.value[lane], terms.deviation.error[lane], terms.square.value[lane],
                terms.square.error[lane]);
        }
    }
#endif
    for (; i < values.size(); ++i) {
        const Terms<double> terms = terms_of(scale.times(values[i]), -mean);
        add(terms.deviation.value, terms.deviation.error, terms.square.value, terms.square.error);
    }
    const Rounded sum_of_squares = subtract(squares.value(), divide(square(deviations.value()), count));
    const Rounded quotient = divide(sum_of_squares, degrees_of_freedom);
    const Rounded variance = quotient.value > 0.0 ? quotient : Rounded{0.0, 0.0};  // never below 0
    if (variance.value < 0.0) return math_lib::MathErrorKind::NegativeNumber;      // guards an impossible state
    if (variance.value == 0.0) return 0.0;
    return std::ldexp(square_root(variance), exponent);
}

// The exponent that scales the largest magnitude into [0.5, 1); none when
// the result needs no pass: NaN for NaN or infinity, 0 when all are zero.
std::variant<int, double> scale_exponent(double largest_magnitude) {
    if (!(largest_magnitude <= std::numeric_limits<double>::max())) return std::numeric_limits<double>::quiet_NaN();
    if (largest_magnitude == 0.0) return 0.0;
    int exponent = 0;
    std::frexp(largest_magnitude, &exponent);
    return exponent;
}

}  // namespace

std::variant<double, math_lib::MathErrorKind> sample_standard_deviation(std::span<const double> values) {
    FirstPass first_pass;
    for (const double x : values) first_pass.add(x);
    return sample_standard_deviation(values, first_pass);
}

std::variant<double, math_lib::MathErrorKind> sample_standard_deviation(std::span<const double> values,
                                                                        double largest_magnitude) {
    const auto exponent = scale_exponent(largest_magnitude);
    if (const double* result = std::get_if<double>(&exponent)) return *result;
    const PowerOfTwo scale(-std::get<int>(exponent));
    // The mean, as the first value plus the mean offset from it: equal values
    // give exactly their value, so their deviations are exactly zero.
    const double first = scale.times(values[0]);
    CompensatedSum offsets;
    for (const double x : values) offsets.add(scale.times(x) - first);
    const double mean = first + offsets.value().value / static_cast<double>(values.size());
    return from_mean(values, std::get<int>(exponent), mean);
}

std::variant<double, math_lib::MathErrorKind> sample_standard_deviation(std::span<const double> values,
                                                                        const FirstPass& first_pass) {
    const double largest = first_pass.largest();
    const auto exponent = scale_exponent(largest);
    if (const double* result = std::get_if<double>(&exponent)) return *result;
    // Scaling commutes with every rounding of the offset sum while each sum,
    // scaled or not, neither overflows nor falls below the normal range. The
    // sums stay below 4·n·largest in magnitude; and every one is a whole
    // multiple of the smallest value's unit in the last place, above
    // smallest · 2^-53, so a sum that is not zero is at least that.
    const PowerOfTwo scale(-std::get<int>(exponent));
    const double count = static_cast<double>(values.size());
    const double unit = first_pass.smallest_not_zero() * 0x1p-53;
    const bool exact = largest <= std::numeric_limits<double>::max() / (8.0 * count) &&
                       std::min(unit, scale.times(unit)) >= std::numeric_limits<double>::min();
    if (!exact) return sample_standard_deviation(values, largest);
    const double first = scale.times(values[0]);
    const double mean = first + scale.times(first_pass.offset_sum().value) / count;
    return from_mean(values, std::get<int>(exponent), mean);
}

}  // namespace dispersio
