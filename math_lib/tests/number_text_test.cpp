#include <charconv>
#include <cmath>
#include <limits>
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

std::string zeros(std::size_t count) { return std::string(count, '0'); }

double read_back(const std::string& text) {
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ec, std::errc{}) << text;
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return value;
}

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

TEST_P(NumberTextTest, TraceForm) {
    EXPECT_EQ(trace_number(GetParam().value), GetParam().trace);
}

TEST_P(NumberTextTest, DisplayForm) {
    EXPECT_EQ(display_number(GetParam().value), GetParam().display);
}

INSTANTIATE_TEST_SUITE_P(Table, NumberTextTest, testing::ValuesIn(number_text_cases));

// The display form always reads back to the same value.
TEST(NumberText, DisplayFormRoundTrips) {
    const double values[] = {0.1, 1.0 / 3.0, 2.0 / 3.0, 1e23, 5e-324, 1.7976931348623157e308,
                             123456.789e-10, 6.02214076e23, 9007199254740993.0, 0.30000000000000004};
    for (const double value : values) {
        EXPECT_EQ(read_back(display_number(value)), value) << display_number(value);
        EXPECT_EQ(read_back(trace_number(value)), value) << trace_number(value);
    }
}

}  // namespace
