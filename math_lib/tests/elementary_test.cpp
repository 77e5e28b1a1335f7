#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "math_lib/elementary.hpp"

namespace math_lib_test {
namespace {

using math_lib::accurate_cos;
using math_lib::accurate_pow;
using math_lib::accurate_sin;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

std::uint64_t bits(double x) {
    std::uint64_t b = 0;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

struct PowCase {
    double x;
    double y;
    double expected;
};

TEST(AccuratePow, SpecialValuesAndExactResults) {
    const PowCase cases[] = {
        {2, 10, 1024},
        {9, 0.5, 3},
        {10, 22, 1e22},
        {3, 33, 5559060566555523.0},
        {1.25, 23, 0x1.52d02c7e14af6p+7},  // 5^23 / 2^46 lies halfway: to even
        {-2, 3, -8},
        {-1, 4294967295.0, -1},
        {-3, 4, 81},
        {0.5, 1074, 0x1p-1074},  // the smallest subnormal
        {2, -1030, 0x1p-1030},
        {2, 1023, 0x1p1023},
        {2, 1024, inf},
        {-2, 1025, -inf},
        {0.5, 1075, 0},  // halfway to the smallest subnormal: even
        {-0.5, 1077, -0.0},
        {1.0000001, 0, 1},
        {nan, 0, 1},
        {1, nan, 1},
        {0, 3, 0},
        {-0.0, 3, -0.0},
        {-0.0, 2, 0},
        {0, 0, 1},
        {inf, 2, inf},
        {-inf, 3, -inf},
        {2, inf, inf},
        {0.5, inf, 0},
        {2, 1e300, inf},
        {2, -1e300, 0},
        {-2, 1e300, inf},  // a huge exponent is even
    };
    for (const auto& c : cases) {
        const double got = accurate_pow(c.x, c.y);
        EXPECT_EQ(bits(got), bits(c.expected)) << c.x << " ^ " << c.y << " gave " << got;
    }
    EXPECT_TRUE(std::isnan(accurate_pow(-2, 0.5)));
    EXPECT_EQ(bits(accurate_sin(-0.0)), bits(-0.0));
    EXPECT_EQ(accurate_cos(0.0), 1.0);
    EXPECT_EQ(accurate_sin(0x1p-1074), 0x1p-1074);
    // The double nearest to a multiple of π/2 (about 2^-61 from it): glibc's
    // cos is 8 units off here; the exact value, rounded, is this.
    EXPECT_EQ(accurate_cos(6381956970095103.0 * 0x1p797), -0x1.14ae72e6ba22fp-61);
    EXPECT_EQ(accurate_sin(6381956970095103.0 * 0x1p797), 1.0);
    EXPECT_TRUE(std::isnan(accurate_sin(inf)) && std::isnan(accurate_cos(nan)));
    EXPECT_TRUE(std::isnan(accurate_pow(nan, 1)));
}

#ifdef __GLIBC__
// Doubles apart, counting through zero; both must be numbers.
std::int64_t units_apart(double a, double b) {
    const auto ordered = [](double x) {
        const auto m = static_cast<std::int64_t>(bits(x) & 0x7fffffffffffffffULL);
        return std::signbit(x) ? -m : m;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// glibc's pow is within about half a unit: both round nearly the same exact
// value, so they may differ by one unit where it lies close to a halfway point.
TEST(AccuratePow, AgreesWithGlibcWithinOneUnit) {
    std::mt19937_64 engine(7);
    const auto unit = [&] { return static_cast<double>(engine() >> 11) * 0x1p-53; };
    long total = 0, differ = 0;
    const auto check = [&](double x, double y) {
        const double mine = accurate_pow(x, y);
        const double theirs = std::pow(x, y);
        ++total;
        if (bits(mine) == bits(theirs)) return;
        ++differ;
        ASSERT_FALSE(std::isnan(mine) || std::isnan(theirs)) << x << " ^ " << y;
        EXPECT_LE(units_apart(mine, theirs), 1) << std::hexfloat << x << " ^ " << y;
    };
    // The cases that were far off with MinGW's own pow.
    check(1.0000001, 1e9);
    check(1.000001, 1e5);
    check(7, 300);
    for (int i = 0; i < 200000; ++i) {
        check(1.0 + unit() * 1e-6, std::floor(unit() * 4294967295.0));  // near 1, huge exponents
        check(unit() * 60.0, std::floor(unit() * 400.0));               // whole powers
        check(-unit() * 3.0, std::floor(unit() * 1000.0));              // negative bases
        check(unit() * 1e6, 1.0 / (0.1 + unit() * 12.0));               // roots
        check(1.0 + unit() * 70.0, unit() * 170.0);                     // Gamma's power term
        check(std::ldexp(unit(), -900), 1.0 + unit());                  // towards subnormals
    }
    std::cout << total << " powers, " << differ << " one unit apart from glibc\n";
}

TEST(AccurateTrigonometry, AgreesWithGlibcWithinOneUnit) {
    // Called through pointers, so the compiler cannot fold them with its own
    // correctly rounded arithmetic.
    double (*const volatile c_sin)(double) = std::sin;
    double (*const volatile c_cos)(double) = std::cos;
    std::mt19937_64 engine(11);
    const auto unit = [&] { return static_cast<double>(engine() >> 11) * 0x1p-53; };
    long total = 0, differ = 0;
    const auto check = [&](double x) {
        for (const bool is_sin : {true, false}) {
            const double mine = is_sin ? accurate_sin(x) : accurate_cos(x);
            const double theirs = is_sin ? c_sin(x) : c_cos(x);
            ++total;
            if (bits(mine) == bits(theirs)) continue;
            ++differ;
            EXPECT_LE(units_apart(mine, theirs), 1)
                << (is_sin ? "sin " : "cos ") << std::hexfloat << x << ": " << mine << " for " << theirs;
        }
    };
    // Near multiples of π/2, where a reduction with too few bits loses most.
    for (const double x :
         {3.141592653589793, 1.5707963267948966, 6.283185307179586, 355.0, 103993.0, 268435455.5, 268435456.0, 1e-300,
          -1e-8, 0.7853981633974483, 1e9, 1e22, 0x1.921fb54442d18p+1023, 1.7976931348623157e308}) {
        check(x);
        check(-x);
    }
    for (int i = 0; i < 200000; ++i) {
        check((unit() - 0.5) * 2000.0);
        check(std::nearbyint((unit() - 0.5) * 2000.0 / 1.5707963267948966) * 1.5707963267948966 +
              (unit() - 0.5) * 1e-6);
        check(std::ldexp(unit(), static_cast<int>(unit() * 28.0)));
        check(std::ldexp(0.5 + unit() / 2.0, 28 + static_cast<int>(unit() * 996.0)));  // the whole range
    }
    std::cout << total << " sines and cosines, " << differ << " one unit apart from glibc\n";
}
#endif

}  // namespace
}  // namespace math_lib_test
