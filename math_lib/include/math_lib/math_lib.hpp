// The expression library: turns an expression text into a number or an error.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace math_lib {

// Arithmetic failure, shared with dispersio.
enum class MathErrorKind : std::uint8_t { DivisionByZero = 0, NegativeNumber = 1 };

// The bare variant name: "DivisionByZero" or "NegativeNumber".
std::string_view to_string(MathErrorKind kind);

// The failure of `evaluate`.
struct CalcError {
    enum class Variant : std::uint8_t { Math = 0, InvalidInput = 1, Parse = 2 };

    Variant variant = Variant::Parse;
    MathErrorKind math_kind = MathErrorKind::DivisionByZero;  // meaningful for Math only
    std::string text;                                         // meaningful for InvalidInput and Parse

    static CalcError math(MathErrorKind kind) { return {Variant::Math, kind, {}}; }
    static CalcError invalid_input(std::string text) { return {Variant::InvalidInput, {}, std::move(text)}; }
    static CalcError parse(std::string text) { return {Variant::Parse, {}, std::move(text)}; }

    bool operator==(const CalcError&) const = default;
};

// "Math error:", "Invalid input:" or "Parse error:", a line feed, then the
// kind's name or the carried text.
std::string to_string(const CalcError& error);

struct Token {
    enum class Kind : std::uint8_t {
        Number,
        PI,
        Plus,
        Minus,
        UnaryMinus,
        Multiply,
        Divide,
        Power,
        UnicodeRoot,
        Factorial,
        LeftParenthesis,
        RightParenthesis,
        Function,
        Comma,
    };

    Kind kind = Kind::Number;
    double number = 0.0;  // Number only
    std::string name;     // Function only

    static Token of(Kind kind) { return {kind, 0.0, {}}; }
    static Token num(double value) { return {Kind::Number, value, {}}; }
    static Token function(std::string name) { return {Kind::Function, 0.0, std::move(name)}; }

    bool operator==(const Token&) const = default;
};

using TokenList = std::vector<Token>;

template <class T>
using Outcome = std::variant<T, CalcError>;

std::string_view to_string(Token::Kind kind);

// The multi-line, indented list form written by the traces.
std::string list_form(const TokenList& tokens);

Outcome<TokenList> tokenize(std::string_view text);
Outcome<TokenList> to_reverse_polish(TokenList tokens);
Outcome<double> evaluate_reverse_polish(TokenList tokens);
double gamma(double x);

// Runs the three stages, writing the traces to `trace`.
Outcome<double> evaluate(std::string_view text, std::ostream& trace);
// Same, tracing to standard output.
Outcome<double> evaluate(std::string_view text);

}  // namespace math_lib
