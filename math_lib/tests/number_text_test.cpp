/*
 * Checks the two ways a double is written as text: the trace form, which keeps a decimal point on
 * whole numbers and turns to an exponent for very large and very small values, and the display
 * form, which writes plain decimals at any size. A table fixes exact texts, and the other tests
 * check properties over many values. expect_shortest_digits joins these checks for the random
 * tests: the display text must read back to the same double, and both forms must have the digits
 * that std::to_chars gives.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "math_lib/number_text.hpp"

namespace {

using math_lib::display_number;
using math_lib::trace_number;

struct NumberTextCase {
    double value;
    std::string trace;
    std::string display;
};

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Spells out the long runs of zeros in the display form. The largest double has 309 places, of
// which 17 are digits, so zeros(292) fills the rest.
std::string zeros(std::size_t count) { return std::string(count, '0'); }

// Returns a value and so cannot use the ASSERT macros, which need a void function. A failed read
// is recorded, and the caller gets the 0.0 set at the start.
double read_back(const std::string& text) {
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ec, std::errc{}) << text;
    // from_chars stops without an error at the first character it cannot use, so only the end
    // position shows that the whole text was read.
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return value;
}

// The shortest digits need not be the typed ones: 12345678901234567890 is displayed as
// 12345678901234567000, because 17 digits already single out the double and zeros fill the
// remaining places.
const NumberTextCase number_text_cases[] = {
    {0.0, "0.0", "0"},
    {-0.0, "-0.0", "-0"},
    {1.0, "1.0", "1"},
    {2.0, "2.0", "2"},
    {5.0, "5.0", "5"},
    {0.5, "0.5", "0.5"},
    {0.1, "0.1", "0.1"},
    {0.1 + 0.2, "0.30000000000000004", "0.30000000000000004"},
    {123.456, "123.456", "123.456"},
    {-2.5, "-2.5", "-2.5"},
    {1024.0, "1024.0", "1024"},
    {180.0, "180.0", "180"},
    {3.141592653589793, "3.141592653589793", "3.141592653589793"},
    {3.9999999999999996, "3.9999999999999996", "3.9999999999999996"},
    {0.8862269254527596, "0.8862269254527596", "0.8862269254527596"},
    // The exponent form starts at 1e16 ...
    {9999999999999998.0, "9999999999999998.0", "9999999999999998"},
    {1e16, "1e16", "10000000000000000"},
    {-1e16, "-1e16", "-10000000000000000"},
    {1.5e16, "1.5e16", "15000000000000000"},
    {1e20, "1e20", "100000000000000000000"},
    {1e23, "1e23", "100000000000000000000000"},
    {12345678901234567890.0, "1.2345678901234567e19", "12345678901234567000"},
    {1.5511210043330984e25, "1.5511210043330984e25", "15511210043330984000000000"},
    {1.7976931348623157e308, "1.7976931348623157e308", "17976931348623157" + zeros(292)},
    // ... and below 1e-4.
    {1e-4, "0.0001", "0.0001"},
    {0.00011, "0.00011", "0.00011"},
    {9e-5, "9e-5", "0.00009"},
    {9.999999999999999e-5, "9.999999999999999e-5", "0.00009999999999999999"},
    {1.5e-5, "1.5e-5", "0.000015"},
    {-1.5e-5, "-1.5e-5", "-0.000015"},
    {0.001, "0.001", "0.001"},
    {1e-300, "1e-300", "0." + zeros(299) + "1"},
    {5e-324, "5e-324", "0." + zeros(323) + "5"},
    {2.2250738585072014e-308, "2.2250738585072014e-308", "0." + zeros(307) + "22250738585072014"},
    // Neither form carries the sign of a NaN.
    {inf, "inf", "inf"},
    {-inf, "-inf", "-inf"},
    {nan, "NaN", "NaN"},
    {-nan, "NaN", "NaN"},
    {std::copysign(nan, -1.0), "NaN", "NaN"},
};

class NumberTextTest : public testing::TestWithParam<NumberTextCase> {};

TEST_P(NumberTextTest, TraceForm) { EXPECT_EQ(trace_number(GetParam().value), GetParam().trace); }

TEST_P(NumberTextTest, DisplayForm) { EXPECT_EQ(display_number(GetParam().value), GetParam().display); }

INSTANTIATE_TEST_SUITE_P(Table, NumberTextTest, testing::ValuesIn(number_text_cases));

// The display form always reads back to the same value.
TEST(NumberText, DisplayFormRoundTrips) {
    // No double holds 9007199254740993, which is 2^53 + 1, so that literal is already rounded to
    // 9007199254740992 before the test sees it.
    const double values[] = {
        0.1,           1.0 / 3.0,          2.0 / 3.0,          1e23, 5e-324, 1.7976931348623157e308, 123456.789e-10,
        6.02214076e23, 9007199254740993.0, 0.30000000000000004};
    for (const double value : values) {
        EXPECT_EQ(read_back(display_number(value)), value) << display_number(value);
        EXPECT_EQ(read_back(trace_number(value)), value) << trace_number(value);
    }
}

// The digits of the display form are those of the shortest scientific
// form of std::to_chars, for short decimals, their neighbours and any double.
std::string significant_digits(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    // Zeros at either end only place the number, so "0.000015" and "15000" both come down to "15".
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) return "0";
    digits.erase(0, first);
    digits.erase(digits.find_last_not_of('0') + 1);
    return digits;
}

std::string reference_digits(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    // to_chars writes no terminating null, so the end has to come from result.ptr.
    std::string mantissa(text, result.ptr);
    // The exponent is cut off first, or its digits would be counted among those of the number.
    return significant_digits(mantissa.substr(0, mantissa.find('e')));
}

// Meant for finite values: inf and NaN have no digits to compare, and a NaN never equals what is
// read back.
void expect_shortest_digits(double value) {
    const std::string display = display_number(value);
    EXPECT_EQ(significant_digits(display), reference_digits(value)) << display;
    EXPECT_EQ(read_back(display), value) << display;
    const std::string trace = trace_number(value);
    // Without an exponent find gives npos, and substr then takes the whole trace text.
    EXPECT_EQ(significant_digits(trace.substr(0, trace.find('e'))), reference_digits(value)) << trace;
}

TEST(NumberText, ShortestDigitsOfShortDecimals) {
    std::mt19937_64 random(2024);
    for (int k = 0; k <= 12; ++k) {
        for (int i = 0; i < 3000; ++i) {
            // Takes a thousand numbers each below 1000, below 10^8 and below 10^16. With k = 2, an
            // r of 150 becomes "150e-2", which is 1.5.
            const std::uint64_t r = random() % (i < 1000 ? 1000 : i < 2000 ? 100000000 : 10000000000000000ULL);
            const std::string text = std::to_string(r) + "e-" + std::to_string(k);
            double value = 0.0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            expect_shortest_digits(value);
            // The doubles on either side of a short decimal need digits of their own; a form that
            // rounded too far would print the short decimal for them as well.
            expect_shortest_digits(std::nextafter(value, 0.0));
            expect_shortest_digits(std::nextafter(value, inf));
        }
    }
}

TEST(NumberText, ShortestDigitsOfAnyDouble) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        // Clears the sign bit, so the values are not negative, while the other bits reach every
        // exponent, including the subnormal numbers.
        const std::uint64_t bits = random() & 0x7FFFFFFFFFFFFFFFULL;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // Patterns with all exponent bits set are infinities or NaNs.
        if (!std::isfinite(value)) continue;
        expect_shortest_digits(value);
    }
    // The magnitudes where short decimals are typed, densely.
    std::uniform_real_distribution<double> magnitude(-5.0, 17.0);
    // Draws the power of ten evenly, so small and large magnitudes get equal shares. The range
    // takes in both points where the trace form changes, 1e-4 and 1e16.
    for (int i = 0; i < 200000; ++i) expect_shortest_digits(std::pow(10.0, magnitude(random)));
}

}  // namespace
