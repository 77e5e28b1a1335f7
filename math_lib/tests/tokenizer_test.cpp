/*
 * Checks math_lib::tokenize against a table of texts with their expected tokens, a table of texts
 * with their expected errors, and a run of random decimal numbers. Each table row becomes a
 * parameterized test that first holds the returned variant to one alternative and then compares
 * its content. The random test takes std::from_chars as its reference for rounding.
 */
#include <charconv>
#include <limits>
#include <random>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace math_lib_test {
namespace {

const double inf = std::numeric_limits<double>::infinity();

struct TokenizeCase {
    std::string text;
    TokenList tokens;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// TokenizeCase.
void PrintTo(const TokenizeCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

// Rows here must succeed, even when characters are dropped on the way. A skipped character does
// not end a name, so abc gives the one name ac, while the space in "p i" splits it in two. The
// text pi is the constant only when it is the whole name, hence pipi is a function token.
// 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even one. Some
// literals are split after a hex escape because a digit that follows would be read as part of the
// escape.
const TokenizeCase token_cases[] = {
    {"", {}},
    {" \t\n\r\v\f", {}},
    {"12.5", {N(12.5)}},
    {".5", {N(0.5)}},
    {"007", {N(7)}},
    {"0.000", {N(0)}},
    {"2+3", {N(2), T(K::Plus), N(3)}},
    {"2-3", {N(2), T(K::Minus), N(3)}},
    {"!([)]*+,-/^",
     {T(K::Factorial), T(K::LeftParenthesis), T(K::LeftParenthesis), T(K::RightParenthesis), T(K::RightParenthesis),
      T(K::Multiply), T(K::Plus), T(K::Comma), T(K::Minus), T(K::Divide), T(K::Power)}},
    {"π√", {T(K::PI), T(K::UnicodeRoot)}},
    {"2π2", {N(2), T(K::PI), N(2)}},
    {"sin(30)", {F("sin"), T(K::LeftParenthesis), N(30), T(K::RightParenthesis)}},
    {"sin (30)", {F("sin"), T(K::LeftParenthesis), N(30), T(K::RightParenthesis)}},
    {"root(2,9)", {F("root"), T(K::LeftParenthesis), N(2), T(K::Comma), N(9), T(K::RightParenthesis)}},
    {"pi", {T(K::PI)}},
    {"pi2", {T(K::PI), N(2)}},
    {"2pi", {N(2), T(K::PI)}},
    {"pipi", {F("pipi")}},
    {"p i", {F("p"), F("i")}},
    {"e5", {F("e"), N(5)}},
    {"cos", {F("cos")}},
    {"2 x 3", {N(2), N(3)}},
    {"1 000", {N(1), N(0)}},
    {"abc", {F("ac")}},
    {"sinx", {}},
    {"SIN(1)", {T(K::LeftParenthesis), N(1), T(K::RightParenthesis)}},
    {"tan(1)", {F("tan"), T(K::LeftParenthesis), N(1), T(K::RightParenthesis)}},
    {"[1]", {T(K::LeftParenthesis), N(1), T(K::RightParenthesis)}},
    {"(1)", {T(K::LeftParenthesis), N(1), T(K::RightParenthesis)}},
    // Unicode whitespace ends a name; other characters are skipped and do not.
    {"1\u00A02\u30003", {N(1), N(2), N(3)}},
    {"sin\u2009(1)", {F("sin"), T(K::LeftParenthesis), N(1), T(K::RightParenthesis)}},
    {"sin\u200B(cos)", {T(K::LeftParenthesis), F("sincos"), T(K::RightParenthesis)}},
    // Digits of other scripts are skipped.
    {"1\u06632", {N(1), N(2)}},
    // Numbers: correctly rounded, +infinity above the range, zero below it.
    {"123456789012345678901234567890", {N(1.2345678901234568e29)}},
    {"0.1", {N(0.1)}},
    {"9007199254740993", {N(9007199254740992.0)}},
    {"1" + std::string(400, '0'), {N(inf)}},
    {"0." + std::string(400, '0') + "1", {N(0.0)}},
    {"0." + std::string(323, '0') + "5", {N(5e-324)}},
    // Bytes that are not UTF-8 are skipped, one at a time.
    {"\xff"
     "1",
     {N(1)}},
    {"1\xe2\x88", {N(1)}},
    {"\xc0\xa8"
     "2",
     {N(2)}},
    {"2\xcf\x80"
     "2",
     {N(2), T(K::PI), N(2)}},
    {"\xcf", {}},
};

class TokenizeTest : public testing::TestWithParam<TokenizeCase> {};

TEST_P(TokenizeTest, GivesTheTokens) {
    const auto outcome = math_lib::tokenize(GetParam().text);
    // On an error ASSERT leaves the test, so the std::get below cannot throw. The message has a
    // std::get of its own, which is evaluated only when the check fails.
    ASSERT_TRUE(std::holds_alternative<TokenList>(outcome)) << testing::PrintToString(std::get<CalcError>(outcome));
    EXPECT_EQ(std::get<TokenList>(outcome), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(Table, TokenizeTest, testing::ValuesIn(token_cases));

struct TokenizeErrorCase {
    std::string text;
    CalcError error;
};

void PrintTo(const TokenizeErrorCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

// Where a text has two faults the earlier one is reported: _1..2 complains about the underscore,
// 1..2_ about the point. A point needs a digit right after it, so 1..2 fails at its first point,
// while the last point of 1.2. is reported as a second one. In sinx2 the skipped x leaves the name
// open and the digit joins it as sin2; in e5 of the table above, name and number separate.
const TokenizeErrorCase token_error_cases[] = {
    {"3_", invalid("The _ character has to be filled")},
    {"_", invalid("The _ character has to be filled")},
    {"_1..2", invalid("The _ character has to be filled")},
    {"5.", parse("Number cant end on '.'")},
    {"5.+1", parse("Number cant end on '.'")},
    {".", parse("Number cant end on '.'")},
    {"1..2", parse("Number cant end on '.'")},
    {"1..2_", parse("Number cant end on '.'")},
    {"5 .", parse("Number cant end on '.'")},
    {"sin.x", parse("Number cant end on '.'")},
    {"1.2.3", parse("Second '.' in a number")},
    {".5.", parse("Second '.' in a number")},
    {"1.2.", parse("Second '.' in a number")},
    // A name that runs into digits is an error, not a crash.
    {"sinx2", parse("Invalid number: sin2")},
    {"pi.5", parse("Invalid number: pi.5")},
    {"sinx(1)", parse("Invalid number: sin1")},
    {"nanx5", parse("Invalid number: nan5")},
    {"ex1.5", parse("Invalid number: e1.5")},
    {"pi.5+1", parse("Invalid number: pi.5")},
};

class TokenizeErrorTest : public testing::TestWithParam<TokenizeErrorCase> {};

TEST_P(TokenizeErrorTest, GivesTheError) {
    const auto outcome = math_lib::tokenize(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<CalcError>(outcome));
    EXPECT_EQ(std::get<CalcError>(outcome), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Table, TokenizeErrorTest, testing::ValuesIn(token_error_cases));

// Numbers are the doubles nearest to their digits, for every length and
// place of the point.
TEST(Tokenize, NumbersAreCorrectlyRounded) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937_64 random(99);
    for (int i = 0; i < 100000; ++i) {
        // Lengths run from 1 to 22 digits, past the 17 significant digits that identify a double
        // and past the range of a 64-bit integer.
        const int length = 1 + static_cast<int>(random() % 22);
        // With length 3, point 0 gives a text like .407, point 1 gives 4.07, and point 3 is never
        // reached by the loop and gives 407. A text therefore never ends in a point, which the
        // tokenizer rejects.
        const int point = static_cast<int>(random() % (length + 1));  // none when at the end
        std::string text;
        for (int d = 0; d < length; ++d) {
            if (d == point) text.push_back('.');
            text.push_back(static_cast<char>('0' + random() % 10));
        }
        double expected = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const auto outcome = math_lib::tokenize(text);
        ASSERT_TRUE(std::holds_alternative<TokenList>(outcome)) << text;
        EXPECT_EQ(std::get<TokenList>(outcome), TokenList{N(expected)}) << text;
    }
}

}  // namespace
}  // namespace math_lib_test
