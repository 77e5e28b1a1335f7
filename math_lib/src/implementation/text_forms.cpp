// The text forms of the library's shared types.
#include <string>
#include <string_view>

#include "math_lib/math_lib.hpp"

namespace math_lib {

// The views returned here point at string literals, which live as long as the program, so a caller
// may keep one without copying it.
std::string_view to_string(MathErrorKind kind) {
    switch (kind) {
        case MathErrorKind::DivisionByZero: return "DivisionByZero";
        case MathErrorKind::NegativeNumber: return "NegativeNumber";
    }
    return "NegativeNumber";  // not reached: the enumeration has two values
}

// Builds a heading line and puts the detail on the next. For example, a parse error with the text
// "Number cant end on '.'" gives "Parse error:\nNumber cant end on '.'".
std::string to_string(const CalcError& error) {
    std::string out;
    switch (error.variant) {
        case CalcError::Variant::Math:
            out = "Math error:\n";
            out += to_string(error.math_kind);
            // Returns early because a math error takes its detail from math_kind; error.text is
            // left out.
            return out;
        case CalcError::Variant::InvalidInput: out = "Invalid input:\n"; break;
        case CalcError::Variant::Parse: out = "Parse error:\n"; break;
    }
    // With an empty text the result is the heading alone, still ending in its newline.
    out += error.text;
    return out;
}

// Depends on the kind alone, so the function tokens for "sin" and "cos" both give "Function".
std::string_view to_string(Token::Kind kind) {
    switch (kind) {
        case Token::Kind::Number: return "Number";
        case Token::Kind::PI: return "PI";
        case Token::Kind::Plus: return "Plus";
        case Token::Kind::Minus: return "Minus";
        case Token::Kind::UnaryMinus: return "UnaryMinus";
        case Token::Kind::Multiply: return "Multiply";
        case Token::Kind::Divide: return "Divide";
        case Token::Kind::Power: return "Power";
        case Token::Kind::UnicodeRoot: return "UnicodeRoot";
        case Token::Kind::Factorial: return "Factorial";
        case Token::Kind::LeftParenthesis: return "LeftParenthesis";
        case Token::Kind::RightParenthesis: return "RightParenthesis";
        case Token::Kind::Function: return "Function";
        case Token::Kind::Comma: return "Comma";
    }
    return "Comma";  // not reached: every kind is listed
}

}  // namespace math_lib
