// The first stage: the expression text into a list of tokens, one Unicode
// character at a time with one character of lookahead.
#include <charconv>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "math_lib/math_lib.hpp"

namespace math_lib {
namespace {

// A character that is not valid UTF-8 decodes as this value, which no rule
// of the tokenizer names, so it is skipped like any other unknown character.
constexpr char32_t invalid_character = 0xFFFFFFFF;

struct Decoded {
    char32_t character;
    std::size_t length;
};

// Decodes the character that starts at `at` (which is inside the text). An
// invalid or truncated sequence is one invalid character of one byte.
Decoded decode(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t character = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, character = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, character = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, character = lead & 0x07, minimum = 0x10000;
    } else {
        return {invalid_character, 1};
    }
    if (text.size() - at < length) return {invalid_character, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) return {invalid_character, 1};
        character = (character << 6) | (next & 0x3F);
    }
    if (character < minimum || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
        return {invalid_character, 1};
    }
    return {character, length};
}

constexpr char32_t pi_sign = U'\u03C0';
constexpr char32_t root_sign = U'\u221A';

bool is_whitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool is_name_letter(char32_t c) {
    switch (c) {
        case U'a': case U'c': case U'd': case U'e': case U'g': case U'i':
        case U'n': case U'o': case U'p': case U'r': case U's': case U't':
            return true;
        default:
            return false;
    }
}

bool is_name_breaker(char32_t c) { return !is_digit(c) && !is_name_letter(c); }

// The characters after which a name being read is complete.
bool is_name_end(char32_t c) {
    if (is_digit(c) || is_whitespace(c)) return true;
    switch (c) {
        case U'!': case U'(': case U')': case U'*': case U'+': case U',': case U'-':
        case U'/': case U'[': case U']': case U'^': case pi_sign: case root_sign:
            return true;
        default:
            return false;
    }
}

// The token of a character that is a token on its own, if it is one.
bool single_character_token(char32_t c, Token::Kind& kind) {
    using K = Token::Kind;
    switch (c) {
        case U'!': kind = K::Factorial; return true;
        case U'(': case U'[': kind = K::LeftParenthesis; return true;
        case U')': case U']': kind = K::RightParenthesis; return true;
        case U'*': kind = K::Multiply; return true;
        case U'+': kind = K::Plus; return true;
        case U',': kind = K::Comma; return true;
        case U'-': kind = K::Minus; return true;
        case U'/': kind = K::Divide; return true;
        case U'^': kind = K::Power; return true;
        case pi_sign: kind = K::PI; return true;
        case root_sign: kind = K::UnicodeRoot; return true;
        default: return false;
    }
}

// Reads the collection text as a number: the nearest double, +infinity above
// the double range, zero below it. The text holds digits and at most one
// "." unless a name ran into digits (as in "sinx2" or "pi.5"), which is an
// error.
Outcome<double> read_number(const std::string& text) {
    // Up to 15 digits without a point: a whole number that a double holds exactly.
    if (text.size() <= 15) {
        std::uint64_t whole = 0;
        bool only_digits = true;
        for (const char c : text) {
            if (c < '0' || c > '9') {
                only_digits = false;
                break;
            }
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (only_digits && !text.empty()) return static_cast<double>(whole);
    }
    std::size_t points = 0;
    std::size_t digits = 0;
    for (const char c : text) {
        if (c == '.') {
            ++points;
        } else if (c >= '0' && c <= '9') {
            ++digits;
        } else {
            return CalcError::parse("Invalid number: " + text);
        }
    }
    if (points > 1 || digits == 0) return CalcError::parse("Invalid number: " + text);

    double value = 0.0;
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the range when a non-zero digit stands before the point,
        // else below the smallest subnormal.
        const std::size_t point = text.find('.');
        const std::string_view whole = std::string_view(text).substr(0, point);
        const bool large = whole.find_first_not_of('0') != std::string_view::npos;
        return large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (result.ec != std::errc{} || result.ptr != end) return CalcError::parse("Invalid number: " + text);
    return value;
}

}  // namespace

Outcome<TokenList> tokenize(std::string_view text) {
    TokenList tokens;
    tokens.reserve(std::min<std::size_t>(text.size(), 1024));
    std::string collection;
    bool point_seen = false;

    // Appends the collection text as a number; false on an error.
    const auto make_number = [&](CalcError& error) {
        Outcome<double> number = read_number(collection);
        if (auto* failure = std::get_if<CalcError>(&number)) {
            error = std::move(*failure);
            return false;
        }
        tokens.push_back(Token::num(std::get<double>(number)));
        collection.clear();
        point_seen = false;
        return true;
    };
    const auto complete_name = [&] {
        if (collection == "pi") {
            tokens.push_back(Token::of(Token::Kind::PI));
        } else {
            tokens.push_back(Token::function(collection));
        }
        collection.clear();
    };
    const auto point_error = [&] {
        return CalcError::parse(point_seen ? "Second '.' in a number" : "Number cant end on '.'");
    };

    std::size_t at = 0;
    Decoded current = text.empty() ? Decoded{0, 0} : decode(text, 0);
    while (at < text.size()) {
        const char32_t c = current.character;
        const std::size_t next_at = at + current.length;
        const bool has_next = next_at < text.size();
        const Decoded next = has_next ? decode(text, next_at) : Decoded{0, 0};
        const char32_t n = next.character;
        at = next_at;
        current = next;

        if (is_whitespace(c)) continue;
        Token::Kind kind;
        if (single_character_token(c, kind)) {
            tokens.push_back(Token::of(kind));
            continue;
        }
        if (c == U'_') return CalcError::invalid_input("The _ character has to be filled");

        if (!has_next) {
            if (is_digit(c)) {
                collection.push_back(static_cast<char>(c));
                CalcError error;
                if (!make_number(error)) return error;
            } else if (is_name_letter(c)) {
                collection.push_back(static_cast<char>(c));
                complete_name();
            } else if (c == U'.') {
                return point_error();
            }
            continue;
        }

        if (is_digit(c)) {
            collection.push_back(static_cast<char>(c));
            if (!is_digit(n) && n != U'.') {
                CalcError error;
                if (!make_number(error)) return error;
            }
        } else if (c == U'.') {
            if (point_seen || !is_digit(n)) return point_error();
            collection.push_back('.');
            point_seen = true;
        } else if (is_name_breaker(c)) {
            continue;  // skipped; a name being read stays open
        } else {
            collection.push_back(static_cast<char>(c));
            if (is_name_end(n)) complete_name();
        }
    }
    // A name left open by skipped characters is dropped.
    return tokens;
}

}  // namespace math_lib
