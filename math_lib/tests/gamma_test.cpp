#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace math_lib_test {
namespace {

struct GammaCase {
    double x;
    double value;
};

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// The values of this implementation's order of operations, which differ from
// the true Gamma function in the last digits (Γ(5) = 24).
const GammaCase gamma_cases[] = {
    {1.5, 0.8862269254527596},
    {0.5, 1.7724538509055159},
    {0.25, 3.625609908221909},
    {-0.5, -3.5449077018110255},
    {5, 24.000000000000114},
    {169.5, 3.281470451067767e303},
    {170.5, inf},
    {inf, inf},
    {nan, nan},
};

class GammaTest : public testing::TestWithParam<GammaCase> {};

TEST_P(GammaTest, GivesTheValue) {
    const double value = math_lib::gamma(GetParam().x);
    EXPECT_TRUE(same_value(value, GetParam().value)) << math_lib::trace_number(value);
}

INSTANTIATE_TEST_SUITE_P(Table, GammaTest, testing::ValuesIn(gamma_cases));

// Close to the true function over the range the calculator uses.
TEST(Gamma, FollowsTheGammaFunction) {
    for (double x = 1.0; x < 160.0; x += 0.37) {
        EXPECT_NEAR(math_lib::gamma(x) / std::tgamma(x), 1.0, 1e-12) << x;
    }
    for (double x = -5.9; x < 0.5; x += 0.37) {
        EXPECT_NEAR(math_lib::gamma(x) / std::tgamma(x), 1.0, 1e-12) << x;
    }
}

}  // namespace
}  // namespace math_lib_test
