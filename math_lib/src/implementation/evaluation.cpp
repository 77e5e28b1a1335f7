// The third stage: the reverse Polish list computed on a stack of doubles.
// The order of every floating-point operation below is part of the result.
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "math_lib/elementary.hpp"
#include "math_lib/math_lib.hpp"

namespace math_lib {
namespace {

using K = Token::Kind;

using std::numbers::pi;
constexpr double largest_exponent = 4294967295.0;
constexpr std::int64_t largest_factor_count = 2147483647;

CalcError missing_number_error() { return CalcError::parse("A needed number is missing"); }

bool is_whole(double x) { return x - std::trunc(x) == 0.0; }

// x! for a whole x of 1 or more: x × (x − 1) × … from the largest factor
// down, with at most 2147483647 factors counted from x. Every factor is at
// least 2, so once the product is +infinity it stays there and the rest of
// the factors are not multiplied in.
double whole_factorial(double x) {
    const std::int64_t count =
        x >= static_cast<double>(largest_factor_count) ? largest_factor_count : static_cast<std::int64_t>(x);
    double product = x;
    for (std::int64_t i = 1; i <= count - 2; ++i) {
        product *= x - static_cast<double>(i);
        if (product == std::numeric_limits<double>::infinity()) break;
    }
    return product;
}

Outcome<double> factorial(double x) {
    if (x == 0.0) return 1.0;
    if (x < 0.0) return CalcError::math(MathErrorKind::NegativeNumber);
    if (!std::isfinite(x) || !is_whole(x)) return gamma(x + 1.0);
    return whole_factorial(x);
}

Outcome<double> raise(double a, double b) {
    if (b < 0.0) return CalcError::math(MathErrorKind::NegativeNumber);
    if (!is_whole(b)) return CalcError::parse("Exponent needs to be whole");
    const double n = std::fmin(std::trunc(b), largest_exponent);
    return power(a, n);
}

// The root of the given index: the reciprocal of the index first, then the power.
Outcome<double> root(double index, double radicand) {
    if (radicand < 0.0) return CalcError::math(MathErrorKind::NegativeNumber);
    return power(radicand, 1.0 / index);
}

}  // namespace

Outcome<double> evaluate_reverse_polish(TokenList tokens) {
    if (tokens.empty()) return CalcError::invalid_input("Cannot calculate emptiness");

    std::vector<double> stack;
    stack.reserve(tokens.size());
    const auto pop = [&stack] {
        const double top = stack.back();
        stack.pop_back();
        return top;
    };
    // Pushes the outcome's value; false on an error, which then stands in
    // `error`.
    CalcError error;
    const auto push = [&](Outcome<double>&& outcome) {
        if (auto* failure = std::get_if<CalcError>(&outcome)) {
            error = std::move(*failure);
            return false;
        }
        stack.push_back(std::get<double>(outcome));
        return true;
    };

    for (const Token& token : tokens) {
        switch (token.kind) {
            case K::Number: stack.push_back(token.number); break;
            case K::PI: stack.push_back(pi); break;
            case K::Plus:
            case K::Minus:
            case K::Multiply:
            case K::Divide:
            case K::Power:
            case K::UnicodeRoot: {
                if (stack.size() < 2) return missing_number_error();
                const double b = pop();
                const double a = pop();
                switch (token.kind) {
                    case K::Plus: stack.push_back(a + b); break;
                    case K::Minus: stack.push_back(a - b); break;
                    case K::Multiply: stack.push_back(a * b); break;
                    case K::Divide:
                        if (b == 0.0) return CalcError::math(MathErrorKind::DivisionByZero);
                        stack.push_back(a / b);
                        break;
                    case K::Power:
                        if (!push(raise(a, b))) return error;
                        break;
                    default:  // UnicodeRoot: index a, radicand b
                        if (!push(root(a, b))) return error;
                        break;
                }
                break;
            }
            case K::UnaryMinus:
                if (stack.empty()) return missing_number_error();
                stack.back() = -stack.back();
                break;
            case K::Factorial:
                if (stack.empty()) return missing_number_error();
                if (!push(factorial(pop()))) return error;
                break;
            case K::Function: {
                if (stack.empty()) return missing_number_error();
                const double x = pop();
                const std::string& name = token.name;
                if (name == "sin") {
                    stack.push_back(sine(x));
                } else if (name == "cos") {
                    stack.push_back(cosine(x));
                } else if (name == "deg") {
                    stack.push_back((x * 180.0) / pi);
                } else if (name == "rad") {
                    stack.push_back((x * pi) / 180.0);
                } else if (name == "root") {
                    if (stack.empty()) return missing_number_error();
                    if (!push(root(pop(), x))) return error;
                } else {
                    return CalcError::parse("Unknown function: " + name);
                }
                break;
            }
            case K::LeftParenthesis:
            case K::RightParenthesis:
            case K::Comma: break;
        }
    }

    if (stack.empty()) return CalcError::parse("Unexpected error");
    if (stack.size() > 1) return CalcError::parse("Too many numbers in expression");
    return stack.front();
}

}  // namespace math_lib
