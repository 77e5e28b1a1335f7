// Numeric helpers shared by layouts and bindings.
#pragma once

#include <cstdint>
#include <limits>

namespace tk {

// Float to array position: drops the fraction; NaN and negatives give 0,
// values beyond the largest 64-bit unsigned number give that number. A bare
// cast of such values is undefined behaviour.
constexpr std::uint64_t saturating_index(double value) {
    if (!(value > 0.0)) {
        return 0;
    }
    // 2^64 is exact in double; anything at or above it saturates.
    if (value >= 18446744073709551616.0) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return static_cast<std::uint64_t>(value);
}

// Length arithmetic: each single-precision operand is widened to double, the
// expression is computed left to right, and the result is rounded to single
// precision once, at the end: `(tk::len(width) - 15 - 15).to_float()`.
class Length64 {
public:
    constexpr explicit Length64(double value) : value_(value) {}

    constexpr float to_float() const { return static_cast<float>(value_); }
    constexpr double value() const { return value_; }

    friend constexpr Length64 operator+(Length64 a, double b) { return Length64(a.value_ + b); }
    friend constexpr Length64 operator-(Length64 a, double b) { return Length64(a.value_ - b); }
    friend constexpr Length64 operator*(Length64 a, double b) { return Length64(a.value_ * b); }
    friend constexpr Length64 operator/(Length64 a, double b) { return Length64(a.value_ / b); }
    friend constexpr Length64 operator+(Length64 a, Length64 b) { return Length64(a.value_ + b.value_); }
    friend constexpr Length64 operator-(Length64 a, Length64 b) { return Length64(a.value_ - b.value_); }
    friend constexpr Length64 operator*(Length64 a, Length64 b) { return Length64(a.value_ * b.value_); }
    friend constexpr Length64 operator/(Length64 a, Length64 b) { return Length64(a.value_ / b.value_); }

private:
    double value_;
};

constexpr Length64 len(float value) { return Length64(value); }

}  // namespace tk
