// The second stage: the token list reordered into reverse Polish form by an
// operator stack (shunting-yard), deciding on the way which minus signs are
// negations and dropping brackets and commas.
#include <optional>
#include <utility>

#include "math_lib/math_lib.hpp"

namespace math_lib {
namespace {

using K = Token::Kind;

int precedence(K kind) {
    switch (kind) {
        case K::Plus:
        case K::Minus: return 1;
        case K::Multiply:
        case K::Divide: return 2;
        case K::Power:
        case K::UnicodeRoot: return 3;
        case K::UnaryMinus: return 4;
        case K::Function: return 5;
        case K::Factorial: return 6;
        default: return 0;
    }
}

bool is_right_associative(K kind) { return kind == K::UnaryMinus || kind == K::Power || kind == K::UnicodeRoot; }

// A minus is a negation at the start, after an opening bracket, a root sign,
// a function name or a comma; after anything else it is a subtraction.
K minus_kind(std::optional<K> previous) {
    if (!previous) return K::UnaryMinus;
    switch (*previous) {
        case K::LeftParenthesis:
        case K::UnicodeRoot:
        case K::Function:
        case K::Comma: return K::UnaryMinus;
        default: return K::Minus;
    }
}

// Moves a token to the end of a list. Only a name is worth a move of its
// own; building the token in place spares the move of an empty text.
void move_to(TokenList& list, Token& token) {
    Token& moved = list.emplace_back();
    moved.kind = token.kind;
    moved.number = token.number;
    if (!token.name.empty()) moved.name = std::move(token.name);
}

}  // namespace

Outcome<TokenList> to_reverse_polish(TokenList tokens) {
    TokenList output;
    output.reserve(tokens.size());
    TokenList stack;
    stack.reserve(16);
    std::optional<K> previous;

    const auto move_top_to_output = [&] {
        move_to(output, stack.back());
        stack.pop_back();
    };

    for (Token& token : tokens) {
        switch (token.kind) {
            case K::Number:
            case K::PI:
            case K::Factorial: move_to(output, token); break;
            case K::LeftParenthesis:
            case K::Function: move_to(stack, token); break;
            case K::Minus:
            case K::Plus:
            case K::UnaryMinus:
            case K::Multiply:
            case K::Divide:
            case K::Power:
            case K::UnicodeRoot: {
                if (token.kind == K::Minus) token.kind = minus_kind(previous);
                const K o = token.kind;
                while (!stack.empty() && stack.back().kind != K::LeftParenthesis) {
                    const int top = precedence(stack.back().kind);
                    if (!(top > precedence(o) || (top == precedence(o) && !is_right_associative(o)))) break;
                    move_top_to_output();
                }
                move_to(stack, token);
                break;
            }
            case K::RightParenthesis:
                while (!stack.empty() && stack.back().kind != K::LeftParenthesis) move_top_to_output();
                if (stack.empty()) return CalcError::parse("Wrong parenthesis combination");
                stack.pop_back();
                if (!stack.empty() && stack.back().kind == K::Function) move_top_to_output();
                break;
            case K::Comma:
                while (!stack.empty() && stack.back().kind != K::LeftParenthesis) move_top_to_output();
                break;
        }
        previous = token.kind;
    }

    while (!stack.empty()) {
        if (stack.back().kind == K::LeftParenthesis) {
            return CalcError::parse("Unexpected parenthesis in expression");
        }
        move_top_to_output();
    }
    return output;
}

}  // namespace math_lib
