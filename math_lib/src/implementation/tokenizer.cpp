// The first stage: the expression text into a list of tokens, one Unicode
// character at a time with one character of lookahead.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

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

// What the rules need to know of a character: its role, the token it makes
// when it is a token of its own, and whether it completes a name being read.
// Every character that is neither a digit nor a name letter breaks a name
// (it is skipped, or it is whitespace, a token, "_" or "."), but only the
// name ends complete one: digits, whitespace and the tokens of their own.
enum class Role : std::uint8_t { Skipped, Whitespace, TokenOfItsOwn, Underscore, Digit, Point, NameLetter };

struct CharacterInfo {
    Role role = Role::Skipped;
    Token::Kind kind = Token::Kind::Number;
    bool name_end = false;
};

constexpr bool is_whitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

constexpr CharacterInfo info_of(char32_t c) {
    using K = Token::Kind;
    const auto token = [](K kind) { return CharacterInfo{Role::TokenOfItsOwn, kind, true}; };
    if (is_whitespace(c)) return {Role::Whitespace, K::Number, true};
    if (c >= U'0' && c <= U'9') return {Role::Digit, K::Number, true};
    switch (c) {
        case U'!': return token(K::Factorial);
        case U'(':
        case U'[': return token(K::LeftParenthesis);
        case U')':
        case U']': return token(K::RightParenthesis);
        case U'*': return token(K::Multiply);
        case U'+': return token(K::Plus);
        case U',': return token(K::Comma);
        case U'-': return token(K::Minus);
        case U'/': return token(K::Divide);
        case U'^': return token(K::Power);
        case pi_sign: return token(K::PI);
        case root_sign: return token(K::UnicodeRoot);
        case U'_': return {Role::Underscore, K::Number, false};
        case U'.': return {Role::Point, K::Number, false};
        // The letters of "sin", "cos", "deg", "rad", "root" and "pi".
        case U'a':
        case U'c':
        case U'd':
        case U'e':
        case U'g':
        case U'i':
        case U'n':
        case U'o':
        case U'p':
        case U'r':
        case U's':
        case U't': return {Role::NameLetter, K::Number, false};
        default: return {};
    }
}

constexpr auto ascii_infos = [] {
    std::array<CharacterInfo, 128> infos{};
    for (char32_t c = 0; c < 128; ++c) infos[c] = info_of(c);
    return infos;
}();

struct Character {
    CharacterInfo info;
    char ascii = 0;  // the byte of an ASCII character
    std::size_t length = 0;
};

Character character_at(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return {ascii_infos[byte], static_cast<char>(byte), 1};
    const Decoded decoded = decode(text, at);
    return {info_of(decoded.character), 0, decoded.length};
}

// Reads the collection text as a number: the nearest double, +infinity above
// the double range, zero below it. The text holds digits and at most one
// "." unless a name ran into digits (as in "sinx2" or "pi.5"), which is an
// error.
Outcome<double> read_number(const std::string& text) {
    // Up to 15 digits, with or without a point: the digits make a whole
    // number m that a double holds exactly, and m ÷ 10^k for the k digits
    // after the point is one correctly rounded division of two exact doubles,
    // so it is the double nearest to the decimal.
    if (text.size() <= 16) {
        std::uint64_t whole = 0;
        int digits_after_point = -1;
        bool plain = true;
        for (const char c : text) {
            if (c >= '0' && c <= '9') {
                whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
                if (digits_after_point >= 0) ++digits_after_point;
            } else if (c == '.' && digits_after_point < 0) {
                digits_after_point = 0;
            } else {
                plain = false;
                break;
            }
        }
        const std::size_t digit_count = text.size() - (digits_after_point >= 0 ? 1 : 0);
        if (plain && digit_count >= 1 && digit_count <= 15) {
            constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            const double m = static_cast<double>(whole);
            return digits_after_point > 0 ? m / powers_of_ten[digits_after_point] : m;
        }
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
    std::string collection;  // the digits and "." of a number, or the letters of a name
    bool point_seen = false;

    std::size_t at = 0;
    Character current = text.empty() ? Character{} : character_at(text, 0);
    while (at < text.size()) {
        const std::size_t next_at = at + current.length;
        const bool has_next = next_at < text.size();
        const Character next = has_next ? character_at(text, next_at) : Character{};

        switch (current.info.role) {
            case Role::Whitespace:
            case Role::Skipped:  // a name being read stays open
                break;
            case Role::TokenOfItsOwn: tokens.emplace_back().kind = current.info.kind; break;
            case Role::Underscore: return CalcError::invalid_input("The _ character has to be filled");
            case Role::Digit:
                collection.push_back(current.ascii);
                if (!has_next || (next.info.role != Role::Digit && next.info.role != Role::Point)) {
                    Outcome<double> number = read_number(collection);
                    if (auto* error = std::get_if<CalcError>(&number)) return std::move(*error);
                    tokens.emplace_back().number = std::get<double>(number);
                    collection.clear();
                    point_seen = false;
                }
                break;
            case Role::Point:
                if (point_seen) return CalcError::parse("Second '.' in a number");
                if (!has_next || next.info.role != Role::Digit) return CalcError::parse("Number cant end on '.'");
                collection.push_back('.');
                point_seen = true;
                break;
            case Role::NameLetter:
                collection.push_back(current.ascii);
                if (!has_next || next.info.name_end) {
                    Token& token = tokens.emplace_back();
                    if (collection == "pi") {
                        token.kind = Token::Kind::PI;
                    } else {
                        token.kind = Token::Kind::Function;
                        token.name = collection;
                    }
                    collection.clear();
                }
                break;
        }
        at = next_at;
        current = next;
    }
    // A name left open by skipped characters is dropped.
    return tokens;
}

}  // namespace math_lib
