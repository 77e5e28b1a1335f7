// Short forms of tokens and outcomes for the tables of the tests, and their
// printing in failure messages.
#pragma once

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <variant>

#include "math_lib/math_lib.hpp"
#include "math_lib/number_text.hpp"

namespace math_lib {

inline void PrintTo(const Token& token, std::ostream* out) {
    *out << to_string(token.kind);
    if (token.kind == Token::Kind::Number) *out << "(" << trace_number(token.number) << ")";
    if (token.kind == Token::Kind::Function) *out << "(\"" << token.name << "\")";
}

inline void PrintTo(const CalcError& error, std::ostream* out) { *out << to_string(error); }

}  // namespace math_lib

namespace math_lib_test {

using math_lib::CalcError;
using math_lib::MathErrorKind;
using math_lib::Token;
using math_lib::TokenList;
using K = Token::Kind;

inline Token N(double value) { return Token::num(value); }
inline Token T(K kind) { return Token::of(kind); }
inline Token F(const char* name) { return Token::function(name); }

inline CalcError parse(const char* text) { return CalcError::parse(text); }
inline CalcError invalid(const char* text) { return CalcError::invalid_input(text); }
inline CalcError math(MathErrorKind kind) { return CalcError::math(kind); }

// Equal as the same 64-bit pattern, except that every NaN equals every NaN.
inline bool same_value(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline std::string describe(const math_lib::Outcome<double>& outcome) {
    if (const double* value = std::get_if<double>(&outcome)) {
        return "value " + math_lib::trace_number(*value);
    }
    return "error " + math_lib::to_string(std::get<CalcError>(outcome));
}

}  // namespace math_lib_test
