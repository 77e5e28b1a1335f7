/*
 * Checks the values and errors that expressions give, leaving the trace aside. One table pairs a
 * text with the exact double expected, another pairs a text with the error, and both go through
 * quiet_evaluate. The last tests skip the text stages and hand token lists straight to
 * evaluate_reverse_polish, to reach lists that no text produces and to compare factorials with a
 * plain loop. Table values are compared by bit pattern, so the order of the floating-point
 * operations is part of what is checked.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace math_lib_test {
namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// evaluate needs a stream for its trace; this one is dropped on return, and only the outcome is
// kept.
math_lib::Outcome<double> quiet_evaluate(const std::string& text) {
    std::ostringstream trace;
    return math_lib::evaluate(text, trace);
}

struct ValueCase {
    std::string text;
    double value;
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

// A minus sign at the start binds tighter than ^, so "-2^2" is (-2)^2 = 4. Powers group from the
// right, "2^3^2" being 2^9 = 512, while minus and divide group from the left. The cap on exponents
// shows in the sign: 10000000000 is even, but it is cut to 4294967295, which is odd, so the power
// of -1 is -1. Root index 0 has an infinite reciprocal, hence inf for 2, 0 for 0 and 1 for 1. As a
// double, 1/3 is slightly too small, so the cube root of 64 ends just below 4.
const ValueCase value_cases[] = {
    {"2+3", 5},
    {"0.1+0.2", 0.30000000000000004},
    {"7-2-1", 4},
    {"2-3-4", -5},
    {"2+3*4", 14},
    {"(2+3) * 4", 20},
    {"8/4/2", 1},
    {"1/3", 1.0 / 3.0},
    {"-0", -0.0},
    {"(-3)", -3},
    {"-(0)", -0.0},
    {"π", 3.141592653589793},
    {"pi", 3.141592653589793},
    {"2*π", 2 * 3.141592653589793},
    // Powers: whole exponents only, capped at 4294967295.
    {"2^10", 1024},
    {"0^0", 1},
    {"2^3^2", 512},
    {"-2^2", 4},
    {"(-2)^3", -8},
    {"(-1)^10000000000", -1},
    {"(-1)^4294967296", -1},
    {"(-1)^4294967294", 1},
    {"2^4294967296", inf},
    {"0.5^2000", 0},
    {"2^(0-0)", 1},
    // Roots: the reciprocal of the index first, then the power.
    {"(2√9)", 3},
    {"2√9", 3},
    {"(3√64)", 3.9999999999999996},
    {"(0√2)", inf},
    {"(0√0)", 0},
    {"(0√1)", 1},
    {"2√0", 0},
    {"root(3,27)", 3},
    {"root(2,9)", 3},
    {"root(0,2)", inf},
    // Factorials: whole ones multiplied out from the largest factor down.
    {"0!", 1},
    {"(-0)!", 1},
    {"1!", 1},
    {"2!", 2},
    {"3!", 6},
    {"5!-1", 119},
    {"2^3!", 64},
    {"20!", 2432902008176640000.0},
    {"25!", 1.5511210043330984e25},
    {"170!", 7.257415615308004e306},
    {"171!", inf},
    {"2147483647!", inf},
    {"2147483648!", inf},
    {"1" + std::string(300, '0') + "!", inf},
    {"1" + std::string(400, '0') + "!", inf},
    {"0.5!", 0.8862269254527596},
    {"168.5!", 3.281470451067767e303},
    {"169.5!", inf},
    {"3!!", 720},
    // Functions.
    {"sin(0)", 0},
    {"cos(0)", 1},
    {"sin(1)", std::sin(1.0)},
    {"cos(π)", -1},
    {"sin(-1)", std::sin(-1.0)},
    {"sin(30)+1", std::sin(30.0) + 1},
    {"deg(π)", 180},
    {"rad(180)", 3.141592653589793},
    {"deg(1)", 57.29577951308232},
    {"rad(1)", 0.017453292519943295},
    // Beyond the range: infinities and NaN, not errors.
    {"(0√2)-(0√2)", nan},
    {"1/((0√2)-(0√2))", nan},
    {"0-(0√2)", -inf},
    {"1" + std::string(400, '0'), inf},
    {"(1" + std::string(400, '0') + ")*0", nan},
};

class EvaluationTest : public testing::TestWithParam<ValueCase> {};

TEST_P(EvaluationTest, GivesTheValue) {
    const auto outcome = quiet_evaluate(GetParam().text);
    // Ends the test before std::get can throw, and describe then shows which error came instead of
    // a value.
    ASSERT_TRUE(std::holds_alternative<double>(outcome)) << describe(outcome);
    // same_value differs from == in two ways that the table needs: it tells -0.0 from 0.0, and it
    // takes one NaN as equal to another.
    EXPECT_TRUE(same_value(std::get<double>(outcome), GetParam().value))
        << describe(outcome) << ", expected " << math_lib::trace_number(GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Table, EvaluationTest, testing::ValuesIn(value_cases));

// A sign after an operator is a subtraction, so in "2*-3" the multiplication finds 2 alone and a
// number is missing, while "2^(-1)" has a proper -1 and fails for being negative. A 1 with 400
// zeros reads as infinity, and neither infinity nor NaN counts as a whole exponent. The letter x
// is dropped, so "x" is as empty as "()" and "sinx2" is read as sin2.
struct ErrorCase {
    std::string text;
    CalcError error;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

// Every error text, and the causes of each.
const ErrorCase error_cases[] = {
    {"3_", invalid("The _ character has to be filled")},
    {"1.2.3", parse("Second '.' in a number")},
    {"5.", parse("Number cant end on '.'")},
    {"(1))", parse("Wrong parenthesis combination")},
    {"(2", parse("Unexpected parenthesis in expression")},
    {"", invalid("Cannot calculate emptiness")},
    {"  ", invalid("Cannot calculate emptiness")},
    {"()", invalid("Cannot calculate emptiness")},
    {"x", invalid("Cannot calculate emptiness")},
    {"sinx", invalid("Cannot calculate emptiness")},
    {"2*-3", parse("A needed number is missing")},
    {"--2", parse("A needed number is missing")},
    {"2^-1", parse("A needed number is missing")},
    {"+", parse("A needed number is missing")},
    {"-", parse("A needed number is missing")},
    {"!", parse("A needed number is missing")},
    {"√4", parse("A needed number is missing")},
    {"root(9)", parse("A needed number is missing")},
    {"tan()", parse("A needed number is missing")},
    {"sin()", parse("A needed number is missing")},
    {"1/0", math(MathErrorKind::DivisionByZero)},
    {"0/0", math(MathErrorKind::DivisionByZero)},
    {"1/(1-1)", math(MathErrorKind::DivisionByZero)},
    {"1/(-0)", math(MathErrorKind::DivisionByZero)},
    {"2^(-1)", math(MathErrorKind::NegativeNumber)},
    {"2^(-0.5)", math(MathErrorKind::NegativeNumber)},
    {"(2√-4)", math(MathErrorKind::NegativeNumber)},
    {"root(2,-4)", math(MathErrorKind::NegativeNumber)},
    {"(-1)!", math(MathErrorKind::NegativeNumber)},
    {"(-0.5)!", math(MathErrorKind::NegativeNumber)},
    {"(0-(0√2))!", math(MathErrorKind::NegativeNumber)},
    {"2^0.5", parse("Exponent needs to be whole")},
    {"2^(1" + std::string(400, '0') + ")", parse("Exponent needs to be whole")},
    {"2^((0√2)-(0√2))", parse("Exponent needs to be whole")},
    {"tan(1)", parse("Unknown function: tan")},
    {"ac(1)", parse("Unknown function: ac")},
    {"e5", parse("Unknown function: e")},
    {"2 3", parse("Too many numbers in expression")},
    {"2,3", parse("Too many numbers in expression")},
    {"sin(1,2)", parse("Too many numbers in expression")},
    {"sinx2", parse("Invalid number: sin2")},
    {"pi.5", parse("Invalid number: pi.5")},
};

class EvaluationErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(EvaluationErrorTest, GivesTheError) {
    const auto outcome = quiet_evaluate(GetParam().text);
    // On a mismatch describe shows the value that came out where an error was due.
    ASSERT_TRUE(std::holds_alternative<CalcError>(outcome)) << describe(outcome);
    EXPECT_EQ(std::get<CalcError>(outcome), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Table, EvaluationErrorTest, testing::ValuesIn(error_cases));

// Lists that the conversion never makes: brackets and commas are passed
// over, and a list that leaves no number is an unexpected error.
TEST(EvaluateReversePolish, ListsTheConversionNeverMakes) {
    using math_lib::evaluate_reverse_polish;
    EXPECT_EQ(std::get<CalcError>(evaluate_reverse_polish({T(K::Comma)})), parse("Unexpected error"));
    EXPECT_EQ(std::get<CalcError>(evaluate_reverse_polish({T(K::LeftParenthesis), T(K::RightParenthesis)})),
              parse("Unexpected error"));
    // A list with no tokens is told apart from one whose tokens leave no number: it gets the error
    // of an empty text.
    EXPECT_EQ(std::get<CalcError>(evaluate_reverse_polish({})), invalid("Cannot calculate emptiness"));
    // The brackets and the comma do not disturb the numbers around them, so Plus still finds 2 and
    // 3.
    EXPECT_EQ(std::get<double>(evaluate_reverse_polish(
                  {T(K::LeftParenthesis), N(2), T(K::Comma), N(3), T(K::RightParenthesis), T(K::Plus)})),
              5.0);
    // The function's name is looked at only when there is a number.
    EXPECT_EQ(std::get<CalcError>(evaluate_reverse_polish({F("tan")})), parse("A needed number is missing"));
}

// The whole factorial stops multiplying once the product is +infinity; the
// results are those of multiplying every factor, bit for bit.
TEST(EvaluateReversePolish, WholeFactorialIsEveryFactorMultipliedOut) {
    // Starts at 1, because for 0 the loop below would give 0 where 0! is 1. The factorials pass
    // the largest double at 171, so the range covers finite products and a long run of infinite
    // ones.
    for (int x = 1; x <= 400; ++x) {
        double product = x;
        // Goes from the largest factor down, since the order of the multiplications decides how
        // products too long for a double are rounded; counting up could differ in the last bits.
        // For 1 and 2 the loop does not run or multiplies by nothing further, which leaves x
        // itself.
        for (int factor = x - 1; factor >= 2; --factor) product *= static_cast<double>(factor);
        const auto outcome = math_lib::evaluate_reverse_polish({N(x), T(K::Factorial)});
        ASSERT_TRUE(std::holds_alternative<double>(outcome));
        EXPECT_TRUE(same_value(std::get<double>(outcome), product)) << x;
    }
}

TEST(EvaluateReversePolish, HugeWholeFactorialsAreInfinite) {
    // 171 is the first whole number whose factorial is too large for a double. The next values lie
    // around 2147483647, the largest signed 32-bit integer, where a counter of that size would
    // overflow. Multiplying out every factor of 1e300 would never finish, so the test also needs
    // the evaluation to reach infinity early.
    const double arguments[] = {
        171, 1000, 2147483646, 2147483647, 2147483648.0, 9007199254740992.0, 1e300, std::numeric_limits<double>::max()};
    for (const double x : arguments) {
        const auto outcome = math_lib::evaluate_reverse_polish({N(x), T(K::Factorial)});
        ASSERT_TRUE(std::holds_alternative<double>(outcome));
        EXPECT_EQ(std::get<double>(outcome), inf) << x;
    }
}

}  // namespace
}  // namespace math_lib_test
