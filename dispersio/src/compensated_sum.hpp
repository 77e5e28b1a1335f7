// Sums carried with the errors of their roundings.
#pragma once

namespace dispersio {

// A rounded result and the exact error of that rounding; also a value
// carried in two parts (high + low). Of doubles, or of vectors of them.
template <class V>
struct RoundedOf {
    V value;
    V error;
};
using Rounded = RoundedOf<double>;

// a + b (Knuth's two-sum, no branch).
template <class V>
[[gnu::always_inline]] inline RoundedOf<V> two_sum(V a, V b) {
    const V sum = a + b;
    const V b_part = sum - a;
    return {sum, (a - (sum - b_part)) + (b - b_part)};
}

// A running sum with the errors of its roundings gathered beside it.
class CompensatedSum {
public:
    void add(double x) {
        const Rounded sum = two_sum(sum_, x);
        sum_ = sum.value;
        errors_ += sum.error;
    }
    // Adds a term known to be small against the sum.
    void add_small(double x) { errors_ += x; }
    Rounded value() const { return two_sum(sum_, errors_); }

private:
    double sum_ = 0.0;
    double errors_ = 0.0;
};

}  // namespace dispersio
