// The entry: the three stages in order, with their traces between them.
#include <cstring>
#include <iostream>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "math_lib/math_lib.hpp"
#include "number_text_write.hpp"

namespace math_lib {
namespace {

// The list form's entry of each token kind: the whole entry of a kind
// without payload, the part before the payload of Number and Function.
constexpr std::string_view entry_texts[] = {
    "    Number(\n        ",
    "    PI,\n",
    "    Plus,\n",
    "    Minus,\n",
    "    UnaryMinus,\n",
    "    Multiply,\n",
    "    Divide,\n",
    "    Power,\n",
    "    UnicodeRoot,\n",
    "    Factorial,\n",
    "    LeftParenthesis,\n",
    "    RightParenthesis,\n",
    "    Function(\n        \"",
    "    Comma,\n",
};

char* put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

constexpr std::string_view entry_end = ",\n    ),\n";

// Appends the list form to `out`: room for the longest form is made first,
// then the entries are written into it.
void append_list_form(std::string& out, const TokenList& tokens) {
    if (tokens.empty()) {
        out.append("[]");
        return;
    }
    std::size_t room = 3;
    for (const Token& token : tokens) {
        room += entry_texts[static_cast<std::size_t>(token.kind)].size();
        if (token.kind == Token::Kind::Number) room += trace_number_room + entry_end.size();
        if (token.kind == Token::Kind::Function) room += 2 * token.name.size() + 1 + entry_end.size();
    }
    const std::size_t start = out.size();
    out.resize(start + room);
    char* at = out.data() + start;
    at = put(at, "[\n");
    for (const Token& token : tokens) {
        at = put(at, entry_texts[static_cast<std::size_t>(token.kind)]);
        if (token.kind == Token::Kind::Number) {
            at = write_trace_number(at, token.number);
            at = put(at, entry_end);
        } else if (token.kind == Token::Kind::Function) {
            for (const char c : token.name) {
                if (c == '"' || c == '\\') *at++ = '\\';
                *at++ = c;
            }
            *at++ = '"';
            at = put(at, entry_end);
        }
    }
    *at++ = ']';
    out.resize(static_cast<std::size_t>(at - out.data()));
}

void write(std::ostream& trace, const std::string& text) {
    trace.write(text.data(), static_cast<std::streamsize>(text.size()));
}

Outcome<double> run_stages(std::string_view text, std::ostream& trace) {
    std::string line;
    line.append("The Expression: ").append(text).push_back('\n');
    write(trace, line);

    Outcome<TokenList> tokens = tokenize(text);
    if (auto* error = std::get_if<CalcError>(&tokens)) return std::move(*error);
    line.assign("The Tokens:\n");
    append_list_form(line, std::get<TokenList>(tokens));
    line.push_back('\n');
    write(trace, line);

    Outcome<TokenList> reverse_polish = to_reverse_polish(std::get<TokenList>(std::move(tokens)));
    if (auto* error = std::get_if<CalcError>(&reverse_polish)) return std::move(*error);
    line.assign("The RPN:\n");
    append_list_form(line, std::get<TokenList>(reverse_polish));
    line.push_back('\n');
    write(trace, line);

    Outcome<double> value = evaluate_reverse_polish(std::get<TokenList>(std::move(reverse_polish)));
    if (std::holds_alternative<CalcError>(value)) return value;
    char result_line[32 + display_number_room];
    char* end = put(result_line, "The Result: ");
    end = write_display_number(end, std::get<double>(value));
    *end++ = '\n';
    trace.write(result_line, end - result_line);
    return value;
}

}  // namespace

std::string list_form(const TokenList& tokens) {
    std::string out;
    append_list_form(out, tokens);
    return out;
}

Outcome<double> evaluate(std::string_view text, std::ostream& trace) {
    // Failures are values: nothing may leave this function as an exception,
    // not even the lack of memory for a giant expression or a trace stream
    // that was set to throw.
    try {
        return run_stages(text, trace);
    } catch (const std::bad_alloc&) {
        return CalcError::invalid_input("Not enough memory for this expression");
    } catch (...) {
        return CalcError::parse("Unexpected error");
    }
}

Outcome<double> evaluate(std::string_view text) { return evaluate(text, std::cout); }

}  // namespace math_lib
