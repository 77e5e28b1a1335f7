/*
 * Checks how expressions are put into reverse Polish order. reverse_polish_of runs the tokenizer
 * and then the conversion, so the tables can be written as plain text, and an error from either
 * stage comes back in the same way. One table gives the expected order of tokens, the other the
 * parenthesis errors, and the last test hands a list of tokens directly to the conversion.
 */
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace math_lib_test {
namespace {

math_lib::Outcome<TokenList> reverse_polish_of(const std::string& text) {
    auto tokens = math_lib::tokenize(text);
    // Leaves with the tokenizer's error, so the std::get below always finds a list.
    if (auto* error = std::get_if<CalcError>(&tokens)) return *error;
    return math_lib::to_reverse_polish(std::get<TokenList>(std::move(tokens)));
}

struct ReversePolishCase {
    std::string text;
    TokenList reverse_polish;
};

void PrintTo(const ReversePolishCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

// The conversion does not check that operators have their numbers: "2*-3" yields a list whose
// Multiply comes after a single number. In "--2" only the first sign is a unary minus. A comma
// sends out the operators waiting before it, so "1+2,3" has Plus ahead of 3; after it, Plus would
// take 2 and 3.
const ReversePolishCase reverse_polish_cases[] = {
    {"2", {N(2)}},
    {"π", {T(K::PI)}},
    {"2+3*4", {N(2), N(3), N(4), T(K::Multiply), T(K::Plus)}},
    {"(2+3) * 4", {N(2), N(3), T(K::Plus), N(4), T(K::Multiply)}},
    {"2*3+4", {N(2), N(3), T(K::Multiply), N(4), T(K::Plus)}},
    {"8/4/2", {N(8), N(4), T(K::Divide), N(2), T(K::Divide)}},
    {"2-3-4", {N(2), N(3), T(K::Minus), N(4), T(K::Minus)}},
    {"2^3^2", {N(2), N(3), N(2), T(K::Power), T(K::Power)}},
    {"2√3√4", {N(2), N(3), N(4), T(K::UnicodeRoot), T(K::UnicodeRoot)}},
    {"-2^2", {N(2), T(K::UnaryMinus), N(2), T(K::Power)}},
    {"(-3)", {N(3), T(K::UnaryMinus)}},
    {"--2", {T(K::UnaryMinus), N(2), T(K::Minus)}},
    {"2*-3", {N(2), T(K::Multiply), N(3), T(K::Minus)}},
    {"2+-3", {N(2), T(K::Plus), N(3), T(K::Minus)}},
    {"5!-1", {N(5), T(K::Factorial), N(1), T(K::Minus)}},
    {"2^3!", {N(2), N(3), T(K::Factorial), T(K::Power)}},
    {"sin(30)+1", {N(30), F("sin"), N(1), T(K::Plus)}},
    {"sin(-1)", {N(1), T(K::UnaryMinus), F("sin")}},
    {"root(2,9)", {N(2), N(9), F("root")}},
    {"root(2,-9)", {N(2), N(9), T(K::UnaryMinus), F("root")}},
    {"cos(sin(1)*2)", {N(1), F("sin"), N(2), T(K::Multiply), F("cos")}},
    {"2,3", {N(2), N(3)}},
    {"1+2,3", {N(1), N(2), T(K::Plus), N(3)}},
    {"(2√-4)", {N(2), N(4), T(K::UnaryMinus), T(K::UnicodeRoot)}},
    {"[1+2]*3", {N(1), N(2), T(K::Plus), N(3), T(K::Multiply)}},
    {"()", {}},
    {"", {}},
};

class ReversePolishTest : public testing::TestWithParam<ReversePolishCase> {};

TEST_P(ReversePolishTest, GivesTheOrder) {
    const auto outcome = reverse_polish_of(GetParam().text);
    // The message is built only when the check fails, and then the outcome does hold a CalcError.
    ASSERT_TRUE(std::holds_alternative<TokenList>(outcome)) << testing::PrintToString(std::get<CalcError>(outcome));
    EXPECT_EQ(std::get<TokenList>(outcome), GetParam().reverse_polish);
}

INSTANTIATE_TEST_SUITE_P(Table, ReversePolishTest, testing::ValuesIn(reverse_polish_cases));

struct ReversePolishErrorCase {
    std::string text;
    CalcError error;
};

void PrintTo(const ReversePolishErrorCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

// Matching counts are not enough: "1)+(2" has one of each, but its closing parenthesis comes
// before anything is open. One left open gives the other error, also when it belongs to a
// function, as in "sin(1".
const ReversePolishErrorCase reverse_polish_error_cases[] = {
    {")", parse("Wrong parenthesis combination")},
    {"(1))", parse("Wrong parenthesis combination")},
    {"1)+(2", parse("Wrong parenthesis combination")},
    {"(", parse("Unexpected parenthesis in expression")},
    {"((1)", parse("Unexpected parenthesis in expression")},
    {"(2", parse("Unexpected parenthesis in expression")},
    {"sin(1", parse("Unexpected parenthesis in expression")},
};

class ReversePolishErrorTest : public testing::TestWithParam<ReversePolishErrorCase> {};

TEST_P(ReversePolishErrorTest, GivesTheError) {
    const auto outcome = reverse_polish_of(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<CalcError>(outcome));
    EXPECT_EQ(std::get<CalcError>(outcome), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Table, ReversePolishErrorTest, testing::ValuesIn(reverse_polish_error_cases));

// Lists that the tokenizer never makes are converted by the same rules.
TEST(ReversePolish, TakesAnyTokenList) {
    // The unary minus waits for its number, so 2 goes out first, and the comma itself leaves no
    // token in the result.
    const auto outcome = math_lib::to_reverse_polish({T(K::UnaryMinus), N(2), T(K::Comma), T(K::Factorial)});
    ASSERT_TRUE(std::holds_alternative<TokenList>(outcome));
    // The parentheses around TokenList keep the preprocessor from taking the commas inside the
    // braces as separators of macro arguments.
    EXPECT_EQ(std::get<TokenList>(outcome), (TokenList{N(2), T(K::UnaryMinus), T(K::Factorial)}));
}

}  // namespace
}  // namespace math_lib_test
