/*
 * Pins the exact strings that math_lib::to_string gives for error kinds, whole errors and token
 * kinds, together with the integer values of the first and last token kind. The tests share no
 * state and can run in any order. Each compares with a literal, so a reworded message fails here.
 */
#include <string>

#include <gtest/gtest.h>

#include "math_lib/math_lib.hpp"

namespace {

using math_lib::CalcError;
using math_lib::MathErrorKind;
using math_lib::Token;

TEST(TextForms, MathErrorKindIsTheBareName) {
    EXPECT_EQ(math_lib::to_string(MathErrorKind::DivisionByZero), "DivisionByZero");
    EXPECT_EQ(math_lib::to_string(MathErrorKind::NegativeNumber), "NegativeNumber");
}

TEST(TextForms, CalcErrorHasItsHeadingAndTheDetail) {
    // Heading and detail are joined by one newline with none after the detail, and the detail of a
    // math error is the bare kind name tested above.
    EXPECT_EQ(math_lib::to_string(CalcError::math(MathErrorKind::DivisionByZero)), "Math error:\nDivisionByZero");
    EXPECT_EQ(math_lib::to_string(CalcError::math(MathErrorKind::NegativeNumber)), "Math error:\nNegativeNumber");
    EXPECT_EQ(math_lib::to_string(CalcError::invalid_input("Cannot calculate emptiness")),
              "Invalid input:\nCannot calculate emptiness");
    EXPECT_EQ(math_lib::to_string(CalcError::parse("Unknown function: tan")), "Parse error:\nUnknown function: tan");
}

TEST(TextForms, TokenKindNames) {
    using K = Token::Kind;
    const std::pair<K, const char*> names[] = {
        {K::Number, "Number"},
        {K::PI, "PI"},
        {K::Plus, "Plus"},
        {K::Minus, "Minus"},
        {K::UnaryMinus, "UnaryMinus"},
        {K::Multiply, "Multiply"},
        {K::Divide, "Divide"},
        {K::Power, "Power"},
        {K::UnicodeRoot, "UnicodeRoot"},
        {K::Factorial, "Factorial"},
        {K::LeftParenthesis, "LeftParenthesis"},
        {K::RightParenthesis, "RightParenthesis"},
        {K::Function, "Function"},
        {K::Comma, "Comma"},
    };
    for (const auto& [kind, name] : names) EXPECT_EQ(math_lib::to_string(kind), name);
    // The kinds are numbered in this order.
    EXPECT_EQ(static_cast<int>(K::Number), 0);
    // The table has fourteen rows, which fits the values 0 to 13; these two checks pin both ends.
    EXPECT_EQ(static_cast<int>(K::Comma), 13);
}

}  // namespace
