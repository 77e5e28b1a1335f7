#include "main/result_text.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

struct ResultCase {
    double value;
    const char* text;
};

TEST(FormatResult, FollowsTheRulesInOrder) {
    const double inf = std::numeric_limits<double>::infinity();
    const ResultCase cases[] = {
        {inf, "∞"},
        {-inf, "-∞"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<double>::quiet_NaN(), "NaN"},
        // Exponent form from 1e7 up and from 1e-7 down, both limits included.
        {1e7, "1.000000e7"},
        {-2.5e10, "-2.500000e10"},
        {1.5896418e-15, "1.589642e-15"},
        {1e-7, "1.000000e-7"},
        {-1e-7, "-1.000000e-7"},
        {1e300, "1.000000e300"},
        {5e-324, "4.940656e-324"},
        {std::numeric_limits<double>::max(), "1.797693e308"},
        // Exact ties go to the even digit; rounding may carry into the exponent.
        {12345675.0, "1.234568e7"},
        {12345665.0, "1.234566e7"},
        {99999995.0, "1.000000e8"},
        {9999999.5, "9999999.5"},
        // Positional: the shortest digits that read back to the same double.
        {1.1e-7, "0.00000011"},
        {1268.1265413, "1268.1265413"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {3.0, "3"},
        {-42.5, "-42.5"},
        {0.0, "0"},
        {-0.0, "-0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc::format_result(c.value), c.text) << "value " << c.value;
    }
}

// The error field shows the library's own error text.
TEST(FormatCalcError, IsTheLibrarysErrorText) {
    using math_lib::CalcError;
    EXPECT_EQ(calc::format_calc_error(CalcError::math(math_lib::MathErrorKind::DivisionByZero)),
              "Math error:\nDivisionByZero");
    EXPECT_EQ(calc::format_calc_error(CalcError::invalid_input("The _ character has to be filled")),
              "Invalid input:\nThe _ character has to be filled");
}

}  // namespace
