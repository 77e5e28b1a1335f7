/*
 * Tests number parsing, white-space splitting, the one-pass reader, the growing array and the
 * deviation, mostly by sending the same input along separate routes and demanding the same bits. A
 * token goes through parse, which compares the block check with the character walk. A text goes
 * through read, which compares a whole reading with readings in small pieces. read_in_steps builds
 * the same result from split and parse, and expect_same_reading sets the two side by side, so a
 * fault in parse or split also shows up in the reader's tests. Independent references are a state
 * machine, strtod and a plain walk over code points; the random inputs come from fixed seeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "deviation.hpp"
#include "growing_array.hpp"
#include "input.hpp"
#include "number_grammar.hpp"

namespace dispersio {
namespace {

// ---------------------------------------------------------------- numbers

// The token followed by padding, so that parse_number may check it as a block.
struct PaddedToken {
    // The padding makes the bytes after the token readable, so that readable() exceeds the token's
    // own length. parse_number picks the block check from that number, not from the text.
    explicit PaddedToken(std::string_view token) : text(token) { text.append(kInputPadding, ' '); }
    // The view is cut from the member string on each call instead of being stored, since a stored
    // view would still point at the old string after a copy. It is valid only while this object
    // lives.
    std::string_view token() const { return std::string_view(text).substr(0, text.size() - kInputPadding); }
    std::size_t readable() const { return text.size(); }
    std::string text;
};

// Converts with both checks (one block, one character at a time), which must agree.
std::optional<double> parse(std::string_view token) {
    // The named object keeps the padded bytes alive for the view that is passed below.
    const PaddedToken padded(token);
    double by_block = -1.0;
    double by_character = -1.0;
    const bool block_accepts = parse_number(padded.token(), padded.readable(), by_block);
    // Here only the token's own bytes count as readable, so a token under 32 bytes takes the
    // character walk while the padded call above takes the block. At exactly 32 bytes both calls
    // use the block, and beyond that both walk.
    const bool character_accepts = parse_number(token, token.size(), by_character);
    EXPECT_EQ(block_accepts, character_accepts) << token;
    // EXPECT_EQ does not stop the function, so a disagreement is recorded and then treated as a
    // refusal; neither value would mean anything to the caller.
    if (!block_accepts || !character_accepts) return std::nullopt;
    // Comparing bytes tells -0.0 from 0.0 and lets a NaN match itself, neither of which == would
    // do.
    EXPECT_EQ(std::memcmp(&by_block, &by_character, sizeof(double)), 0) << token;
    // In a block of exactly 32 bytes, where a sanitizer sees any read past it.
    if (token.size() <= 32) {
        const auto exact_block = std::make_unique<char[]>(32);
        // Spaces fill the bytes behind the token, which the block check reads and must mask away.
        std::memset(exact_block.get(), ' ', 32);
        std::memcpy(exact_block.get(), token.data(), token.size());
        double in_block = -1.0;
        EXPECT_TRUE(parse_number(std::string_view(exact_block.get(), token.size()), 32, in_block)) << token;
        EXPECT_EQ(std::memcmp(&by_block, &in_block, sizeof(double)), 0) << token;
    }
    // The three results have been compared by now, so returning the first stands for all of them.
    return by_block;
}

// Equality of bits: 0.0 and -0.0 differ, and two NaNs are equal only with the same sign and
// payload. Tests that accept any NaN use std::isnan instead.
bool same_double(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

// Pins exact results, including those beyond the range of double. For 1e400 the first digit's
// exponent 0 plus 400 is not negative, so the result is an infinity; for -1e-400 the sum is -400,
// so it is a zero that keeps its minus sign. Exponents with a long run of nines check that the sum
// is capped rather than overflowing.
TEST(NumberGrammar, AcceptsSignsPointsAndExponents) {
    const struct {
        const char* token;
        double value;
    } cases[] = {
        {"5", 5.0},
        {"+5", 5.0},
        {"-5", -5.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.25", 5.25},
        {"1e5", 1e5},
        {"1E-5", 1e-5},
        {"1.e+5", 1e5},
        {"-5.0e0", -5.0},
        {"007", 7.0},
        {"-0", -0.0},
        {"0e999999", 0.0},
        {"1e400", HUGE_VAL},
        {"-1e400", -HUGE_VAL},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"2e-324", 0.0},
        {"4.9e-324", 4.9e-324},
        {"1e-310", 1e-310},
        {"1.7976931348623159e308", HUGE_VAL},
        {"0.000000000000000000000000000000000000000000000000001e330", 1e279},
        {"100000000000000000000000000000000000000000000000000e-400", 0.0},
        {"1e99999999999999999999", HUGE_VAL},
        {"-1e-99999999999999999999", -0.0},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"inf", HUGE_VAL},
        {"-Infinity", -HUGE_VAL},
        {"+INF", HUGE_VAL},
        {"iNfInItY", HUGE_VAL},
    };
    for (const auto& c : cases) {
        const auto value = parse(c.token);
        // A fatal check, because the next line dereferences the optional.
        ASSERT_TRUE(value.has_value()) << c.token;
        EXPECT_TRUE(same_double(*value, c.value)) << c.token << " gave " << *value;
    }
    // Only NaN-ness is checked here, while parse has already required both routes to give the same
    // bits.
    for (const char* word : {"nan", "NaN", "-nan", "+NAN"}) {
        const auto value = parse(word);
        ASSERT_TRUE(value.has_value()) << word;
        EXPECT_TRUE(std::isnan(*value)) << word;
    }
}

// Each token breaks one rule or adds a foreign character. In "1e5-1" the mark is bit 1, so a sign
// may stand at bit 0 or bit 2, and the one at bit 3 makes it no number. Some literals are split in
// two because a hexadecimal escape takes in every hexadecimal digit that follows: "\xbf1" would be
// one escape, not a byte and a "1".
TEST(NumberGrammar, RefusesEverythingElse) {
    for (const char* token : {"",
                              "+",
                              "-",
                              ".",
                              "+.",
                              "e5",
                              ".e5",
                              "1e",
                              "1e+",
                              "1E-",
                              "+-5",
                              "--5",
                              "5-",
                              "1-e5",
                              "1e5-1",
                              "1e5e5",
                              "1.2.3",
                              "nan(1)",
                              "nan()",
                              "infinit",
                              "infinityy",
                              "+-inf",
                              "inf5",
                              "0x10",
                              "1_000",
                              "1,5",
                              "1d",
                              " 1",
                              "1 ",
                              "\xd9\xa1",
                              "1\xc3\xa9",
                              "\xef\xbb\xbf"
                              "1",
                              "1\xe2\x80\x8b"
                              "2",
                              "++1",
                              "1..",
                              "..1",
                              "1e1.5"}) {
        EXPECT_FALSE(parse(token).has_value()) << token;
    }
}

// The numeral grammar as a state machine, written apart from the code under test.
bool matches_numeral_grammar(std::string_view token) {
    // Two states stand for a point, since it means different things: after a digit the token is
    // already complete ("5."), while a point without one still needs a digit ("." is refused, ".5"
    // accepted).
    enum State { start, sign, whole, point_after_digit, lone_point, fraction, mark, exponent_sign, exponent, fail };
    State state = start;
    for (const char c : token) {
        const bool digit = c >= '0' && c <= '9';
        const bool plus_minus = c == '+' || c == '-';
        const bool e = c == 'e' || c == 'E';
        switch (state) {
            case start: state = plus_minus ? sign : digit ? whole : c == '.' ? lone_point : fail; break;
            case sign: state = digit ? whole : c == '.' ? lone_point : fail; break;
            case whole: state = digit ? whole : c == '.' ? point_after_digit : e ? mark : fail; break;
            case point_after_digit: state = digit ? fraction : e ? mark : fail; break;
            case lone_point: state = digit ? fraction : fail; break;
            case fraction: state = digit ? fraction : e ? mark : fail; break;
            case mark: state = plus_minus ? exponent_sign : digit ? exponent : fail; break;
            case exponent_sign: state = digit ? exponent : fail; break;
            case exponent: state = digit ? exponent : fail; break;
            // Failure is final, so the rest of the token need not be looked at.
            case fail: return false;
        }
    }
    // The accepting states are those where a digit has been seen and nothing is pending. Ending in
    // sign, lone_point, mark or exponent_sign means a digit is still owed, as in "1e+"; the empty
    // token ends in start and is refused too.
    return state == whole || state == point_after_digit || state == fraction || state == exponent;
}

// Tokens over the alphabet of numerals, checked against the state machine
// and converted by strtod (correctly rounded, an infinity or a zero beyond
// the range).
TEST(NumberGrammar, AgreesWithReferenceOnRandomTokens) {
    // Each digit stands four times and the point twice, so 40 of the 46 characters are digits.
    // With an even choice a long token would hardly ever be a numeral, and the conversion would go
    // almost untested.
    const std::string alphabet = "0123456789012345678901234567890123456789..eE+-";
    // A fixed seed gives the same tokens on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        std::string token;
        // Even rounds make tokens of 1 to 12 characters, odd ones up to 45, so that both tokens
        // that fit a 32-byte block and longer ones occur.
        const int length = 1 + static_cast<int>(random() % (i % 2 == 0 ? 12 : 45));
        for (int k = 0; k < length; ++k) token.push_back(alphabet[random() % alphabet.size()]);
        const auto value = parse(token);
        const bool expected = matches_numeral_grammar(token);
        ASSERT_EQ(value.has_value(), expected) << token;
        if (expected) {
            // strtod also takes words, hexadecimal and a numeral followed by other text, so it
            // serves as the reference only once the state machine has accepted the whole token.
            const double reference = std::strtod(token.c_str(), nullptr);
            ASSERT_TRUE(same_double(*value, reference)) << token << ": " << *value << " vs " << reference;
        }
    }
}

TEST(NumberGrammar, ConvertsShortestFormsOfRandomDoublesExactly) {
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        // Random bits rather than random values spread the exponents over the whole range,
        // subnormal numbers included.
        const std::uint64_t bits = random();
        double x = 0.0;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x)) continue;
        char text[64];
        // "%.17g" gives enough digits to identify any double, and "%.15e" always writes an
        // exponent. The longest result has 24 characters, such as a sign, 17 digits, a point and
        // "e-308", so the buffer cannot cut it.
        const int length = std::snprintf(text, sizeof text, i % 2 == 0 ? "%.17g" : "%.15e", x);
        const auto value = parse(std::string_view(text, static_cast<std::size_t>(length)));
        ASSERT_TRUE(value.has_value()) << text;
        // The reference is strtod of the text, not x: the 16 significant digits of "%.15e" do not
        // always lead back to x.
        ASSERT_TRUE(same_double(*value, std::strtod(text, nullptr))) << text;
    }
}

// Exact midpoints between neighbouring doubles go to the even one, written
// as integers (2^53 and up) and with a point (below 2^53), near and off the
// midpoint; and neighbours of powers of two, where the spacing halves.
TEST(NumberGrammar, RoundsMidpointsToEvenAndKnowsPowersOfTwo) {
    std::mt19937_64 random(13);
    for (int i = 0; i < 20000; ++i) {
        // m has its top bit at 2^52, so it is a full 53-bit significand. 2m + 1 then needs 54
        // bits, one more than a double holds, which puts it exactly halfway between two
        // neighbours.
        const std::uint64_t m = (std::uint64_t{1} << 52) | (random() & ((std::uint64_t{1} << 52) - 1));
        for (int scale = -3; scale <= 8; ++scale) {
            std::string text;
            if (scale >= 0) {  // (2m + 1) · 2^(scale - 1): a whole number from 2^53 on
                // Twice the wanted number, so that a half can be held in an integer; at scale 8 it
                // still stays below 2^62. With m = 2^52 and scale 0 it is 9007199254740993,
                // written as "4503599627370496.5", which must round down to the even 2^52.
                const std::uint64_t midpoint = (2 * m + 1) << scale;
                text = std::to_string(midpoint / 2) + (midpoint % 2 != 0 ? ".5" : "");
            } else {  // (2m + 1) / 2^(1 - scale), in decimal with 1 - scale digits after the point
                // Dividing by 2^k equals multiplying by 5^k and moving the point k places left. At
                // scale -3, k is 4 and the factor 625, so the product stays below 2^54 · 625,
                // which fits 64 bits; a scale of -4 would need 3125 and overflow.
                std::uint64_t digits = 2 * m + 1;
                for (int k = 0; k < 1 - scale; ++k) digits *= 5;
                std::string all = std::to_string(digits);
                text = all.substr(0, all.size() - static_cast<std::size_t>(1 - scale)) + "." +
                       all.substr(all.size() - static_cast<std::size_t>(1 - scale));
            }
            // Where the text has a point, a further "1" lies just above the midpoint and must
            // round up; on a whole number it gives a different, longer number. The leading zeros
            // of "+00" count toward the 19 digits of the quick conversion, so they can push a
            // numeral to the general one without changing its value.
            for (const std::string& token :
                 {text, text + "1", std::string("-") + text, text + "e0", std::string("+00") + text}) {
                const auto value = parse(token);
                ASSERT_TRUE(value.has_value()) << token;
                ASSERT_TRUE(same_double(*value, std::strtod(token.c_str(), nullptr))) << token;
            }
        }
    }
    // 9007199254740993 is 2^53 + 1, halfway between 2^53 and 2^53 + 2, and goes down to the even
    // 2^53; 9007199254740995 is 2^53 + 3 and goes up to 2^53 + 4. 4611686018427387903 is 2^62 - 1
    // and rounds up to the power of two itself.
    for (const char* token :
         {"9007199254740993", "9007199254740995", "0.99999999999999994", "0.99999999999999995", "0.9999999999999999",
          "1.0000000000000001", "1.0000000000000002", "4611686018427387903", "4611686018427387904", "1e22", "1e23",
          "9999999999999999999e-22", "1e-22", "2.2250738585072014e-308", "1.7976931348623157e308", "4503599627370495.5",
          "4503599627370496.5", "0.000000000000000000000001", "123456789012345678e-27"}) {
        const auto value = parse(token);
        ASSERT_TRUE(value.has_value()) << token;
        EXPECT_TRUE(same_double(*value, std::strtod(token, nullptr))) << token;
    }
}

// ---------------------------------------------------------------- splitting

struct Split {
    bool utf8 = false;
    // Copies, because the views that the splitter yields point into a buffer that ends with split.
    std::vector<std::string> tokens;
};

Split split(std::string_view text) {
    GrowingArray<char> buffer;
    // The bytes are written straight into the reserved room and their count is passed on
    // separately, so the reservation must cover the padding as well as the text.
    buffer.reserve(text.size() + kInputPadding);
    std::memcpy(buffer.data(), text.data(), text.size());
    // Padding with spaces keeps the bytes behind the text defined, and they cannot extend its last
    // token.
    std::memset(buffer.data() + text.size(), ' ', kInputPadding);
    GrowingArray<std::string_view> tokens;
    Split result;
    result.utf8 = split_at_white_space(buffer.data(), text.size(), tokens);
    for (const std::string_view token : tokens.view()) result.tokens.emplace_back(token);
    return result;
}

// The UTF-8 encoding of a code point.
std::string utf8(char32_t c) {
    // Takes 7, 11, 16 or 21 bits of the code point into one to four bytes, six bits in each byte
    // after the first. U+00A0 gives 0xC0 | 2 and 0x80 | 0x20, that is C2 A0. Surrogates and values
    // above U+10FFFF are not checked for, so callers must pass neither.
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

// The code points with the Unicode White_Space property. The random test below also splits by this
// list, so an error here would change what both tests expect.
const std::vector<char32_t> kWhiteSpace = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                                           0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                           0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

// The separator follows the last digit as well, so each case also covers white space that ends the
// text.
TEST(Split, CutsAtTheTwentyFiveWhiteSpaceCodePointsOnly) {
    ASSERT_EQ(kWhiteSpace.size(), 25u);
    for (const char32_t space : kWhiteSpace) {
        const Split result = split(std::string("1").append(utf8(space)).append("2").append(utf8(space)));
        EXPECT_TRUE(result.utf8);
        EXPECT_EQ(result.tokens, (std::vector<std::string>{"1", "2"})) << static_cast<unsigned>(space);
    }
    // Mostly direct neighbours of the white space above, where a range check that is off by one
    // would show, along with invisible characters such as U+200B and U+FEFF that do not separate
    // tokens.
    for (const char32_t other :
         {0x00,   0x08,   0x0E,   0x1C,   0x1F,   0x7F,   0x84,   0x86,   0x9F,   0x200B,  0x2060,
          0xFEFF, 0x180E, 0x1FFF, 0x200C, 0x2027, 0x202A, 0x205E, 0x2FFF, 0x3001, 0x10FFFF}) {
        // Appending a std::string keeps the length, so the U+0000 case really puts a zero byte
        // inside the token.
        const std::string joined = std::string("1").append(utf8(other)).append("2");
        const Split result = split(joined + " 3");
        EXPECT_TRUE(result.utf8);
        EXPECT_EQ(result.tokens, (std::vector<std::string>{joined, "3"})) << static_cast<unsigned>(other);
    }
}

TEST(Split, DropsEmptyPieces) {
    EXPECT_EQ(split("").tokens, std::vector<std::string>{});
    EXPECT_EQ(split(" \t\r\n").tokens, std::vector<std::string>{});
    EXPECT_EQ(split("  a \r\n\r\n b\t").tokens, (std::vector<std::string>{"a", "b"}));
    // The literal is cut before "a" and "b" because both are hexadecimal digits and would be drawn
    // into the escape before them.
    EXPECT_EQ(split("\xe3\x80\x80"
                    "a\xc2\xa0\xc2\xa0"
                    "b")
                  .tokens,
              (std::vector<std::string>{"a", "b"}));
}

TEST(Split, RefusesBytesThatAreNotUtf8) {
    // Lone continuation bytes, overlong forms such as C0 80 and E0 9F BF, surrogates from ED A0 80
    // on, values above U+10FFFF such as F4 90 80 80, bytes that no sequence contains, and
    // sequences cut short.
    for (const char* bad :
         {"\x80", "\xbf", "\xc0\x80", "\xc1\xbf", "\xc2", "\xc2 ", "\xe0\x80\x80", "\xe0\x9f\xbf", "\xed\xa0\x80",
          "\xed\xbf\xbf", "\xe2\x80", "\xf0\x80\x80\x80", "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80",
          "\xf8\x88\x80\x80\x80", "\xfe", "\xff", "\xf0\x9f\x98"}) {
        // Three positions for each: at the end after a token, at the start with a space following,
        // and after 70 ASCII bytes. At the end of the text a cut sequence meets the padding, which
        // must not complete it.
        EXPECT_FALSE(split(std::string("1 ") + bad).utf8) << bad;
        EXPECT_FALSE(split(std::string(bad) + " 1").utf8) << bad;
        EXPECT_FALSE(split(std::string(70, 'x') + bad).utf8) << bad;
    }
    // The first and last code points of the valid ranges: U+0080, U+07FF, U+0800, U+D7FF and
    // U+E000 on either side of the surrogates, U+FFFF, U+10000 and U+10FFFF, then one from inside
    // the four-byte range.
    for (const char* good : {"\xc2\x80", "\xdf\xbf", "\xe0\xa0\x80", "\xed\x9f\xbf", "\xee\x80\x80", "\xef\xbf\xbf",
                             "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf", "\xf0\x9f\x98\x80"}) {
        EXPECT_TRUE(split(std::string("1 ") + good).utf8) << good;
    }
}

// Random texts of ASCII and other characters, against a plain walk.
TEST(Split, AgreesWithAPlainWalkOnRandomTexts) {
    // The first ten entries must stay the ASCII ones, because the draw below is often limited to
    // them by position.
    const std::vector<char32_t> pieces = {'1',  '2',  '.',  'e',  '-',    ' ',    ' ',    '\n',   '\t',   '\r',
                                          0x00, 0x85, 0xA0, 0xE9, 0x2003, 0x200B, 0x3000, 0xFEFF, 0x1F600};
    std::mt19937_64 random(3);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        std::vector<std::string> expected;
        std::string current;
        const int length = static_cast<int>(random() % 300);
        for (int k = 0; k < length; ++k) {
            // Mostly ASCII runs, so that whole blocks and mixed blocks both occur.
            const char32_t c = pieces[random() % (random() % 4 == 0 ? pieces.size() : 10)];
            text += utf8(c);
            if (std::find(kWhiteSpace.begin(), kWhiteSpace.end(), c) != kWhiteSpace.end()) {
                if (!current.empty()) expected.push_back(current);
                current.clear();
            } else {
                current += utf8(c);
            }
        }
        // A token that reaches the end of the text has no separator to close it.
        if (!current.empty()) expected.push_back(current);
        const Split result = split(text);
        ASSERT_TRUE(result.utf8);
        ASSERT_EQ(result.tokens, expected);
    }
}

// ---------------------------------------------------------------- one pass

// What a pass over a text found, with copies of the first invalid token and
// the values.
struct Read {
    bool utf8 = false;
    // Counts every token, also those after the first invalid one, whereas values stops there: "3 x
    // 1e5e5" has a count of 3 and the single value 3.
    std::size_t count = 0;
    std::optional<std::string> first_invalid;
    std::vector<double> values;
    double largest = 0.0;
};

// Compares the bits of all elements at once, so NaNs and signed zeros are told apart. Empty
// vectors are settled first, as their data pointer may be null and memcmp must not be given one.
bool same_values(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Hands out `text` at most `piece` bytes a read.
InputSource source_of(std::string_view text, std::size_t piece) {
    // The captured view shrinks by what each call hands out, so a source serves for one pass and
    // the bytes behind it must outlive it. Once the view is empty a call returns 0 bytes without
    // an error, which is the end of input.
    return [text, piece](char* buffer, std::size_t size) mutable {
        const std::size_t bytes = std::min({size, piece, text.size()});
        std::memcpy(buffer, text.data(), bytes);
        text.remove_prefix(bytes);
        return Transfer{bytes, 0};
    };
}

Read read_from(const InputSource& source, std::size_t block) {
    GrowingArray<double> values;
    const Numbers numbers = read_numbers(source, values, block);
    // Sources that fail on purpose are read by their own test, so an error here is a failure.
    EXPECT_FALSE(numbers.read_error.has_value());
    Read result;
    result.utf8 = numbers.utf8;
    result.count = numbers.token_count;
    result.first_invalid = numbers.first_invalid;
    // Copied out before the array goes out of scope.
    result.values.assign(values.view().begin(), values.view().end());
    result.largest = numbers.first_pass.largest();
    return result;
}

// Whole, and in pieces small enough to cut tokens, characters and white space
// at every place, in a block that must grow for long tokens.
Read read(std::string_view text) {
    // The piece is longer than the text, so only the size the reader asks for limits a read.
    const Read whole = read_from(source_of(text, text.size() + 1), kReadBlock);
    for (const std::size_t piece : {1, 3, 7, 64}) {
        const Read in_pieces = read_from(source_of(text, piece), 16);
        EXPECT_EQ(in_pieces.utf8, whole.utf8) << text << " in pieces of " << piece;
        // For input that is not UTF-8 only the verdict has to agree; the other fields may depend
        // on where the pieces were cut.
        if (!whole.utf8) continue;
        EXPECT_EQ(in_pieces.count, whole.count) << text << " in pieces of " << piece;
        EXPECT_EQ(in_pieces.first_invalid, whole.first_invalid) << text << " in pieces of " << piece;
        EXPECT_TRUE(same_values(in_pieces.values, whole.values)) << text << " in pieces of " << piece;
        EXPECT_TRUE(same_double(in_pieces.largest, whole.largest)) << text << " in pieces of " << piece;
    }
    return whole;
}

// The same in separate steps: split, count, then convert up to the first
// token that does not convert.
Read read_in_steps(std::string_view text) {
    const Split pieces = split(text);
    Read result;
    result.utf8 = pieces.utf8;
    // Taken before the loop, which stops at the first invalid token.
    result.count = pieces.tokens.size();
    for (const std::string& token : pieces.tokens) {
        const std::optional<double> value = parse(token);
        if (!value) {
            result.first_invalid = token;
            break;
        }
        result.values.push_back(*value);
        const double magnitude = std::fabs(*value);
        // The negated comparison is also true for a NaN, which then counts as an infinity. For "1
        // nan 2" the largest goes from 1 to infinity, and 2 leaves it there.
        if (!(magnitude <= result.largest)) result.largest = std::isfinite(magnitude) ? magnitude : HUGE_VAL;
    }
    return result;
}

// Input that is not UTF-8 decides the outcome, so what else the pass found
// then does not matter.
void expect_same_reading(std::string_view text) {
    const Read one_pass = read(text);
    const Read in_steps = read_in_steps(text);
    // A fatal check returns from this helper only, not from the test that called it, so a caller
    // that loops must look for failures itself.
    ASSERT_EQ(one_pass.utf8, in_steps.utf8) << text;
    if (!in_steps.utf8) return;
    EXPECT_EQ(one_pass.count, in_steps.count) << text;
    EXPECT_EQ(one_pass.first_invalid, in_steps.first_invalid) << text;
    EXPECT_TRUE(same_values(one_pass.values, in_steps.values)) << text;
    EXPECT_TRUE(same_double(one_pass.largest, in_steps.largest)) << text;
}

TEST(ReadNumbers, CountsConvertsAndQuotesTheFirstInvalidToken) {
    // With a space behind it a run of 31 digits just fills the 32 bytes that parse_short_numeral
    // looks at. At 32 digits no end is in sight within them, so it returns 0 and the token is left
    // to parse_number.
    const std::string digits31(31, '7');
    const struct {
        std::string text;
        std::size_t count;
        std::optional<std::string> first_invalid;
        std::vector<double> values;
    } cases[] = {
        {"", 0, std::nullopt, {}},
        {" \r\n\t ", 0, std::nullopt, {}},
        {"1 2", 2, std::nullopt, {1, 2}},
        {"-0.7645436509716318\n0.25\r\n", 2, std::nullopt, {-0.7645436509716318, 0.25}},
        {"+5 -5.0e0 .5 5. 1.e+5", 5, std::nullopt, {5, -5, 0.5, 5, 1e5}},
        {"inf -nan 5", 3, std::nullopt, {HUGE_VAL, -std::numeric_limits<double>::quiet_NaN(), 5}},
        {"1e400 -1e-400", 2, std::nullopt, {HUGE_VAL, -0.0}},
        // Numeral runs of 31, 32 and 33 characters, at the end too.
        {digits31 + " " + digits31 + "7 " + digits31 + "77",
         3,
         std::nullopt,
         {7777777777777777777777777777777.0, 77777777777777777777777777777777.0, 777777777777777777777777777777777.0}},
        {"1e5e5 2 x", 3, "1e5e5", {}},
        {"3 x 1e5e5", 3, "x", {3}},
        {std::string("1 2 ") + digits31 + "-", 3, digits31 + "-", {1, 2}},
        {std::string("1 2 x") + std::string(3000, ' ') + "4 5", 5, "x", {1, 2}},
        {"abc", 1, "abc", {}},
        // Non-ASCII white space ends a token; other characters belong to it.
        {"1\xc2\xa0"
         "2\xe3\x80\x80",
         2,
         std::nullopt,
         {1, 2}},
        {"1\xe2\x80\x8b"
         "2 3",
         2,
         "1\xe2\x80\x8b"
         "2",
         {}},
        {"\xef\xbb\xbf"
         "1 2",
         2,
         "\xef\xbb\xbf"
         "1",
         {}},
        {"12\xc3\xa9 3", 2, "12\xc3\xa9", {}},
    };
    for (const auto& c : cases) {
        const Read result = read(c.text);
        EXPECT_TRUE(result.utf8) << c.text;
        EXPECT_EQ(result.count, c.count) << c.text;
        EXPECT_EQ(result.first_invalid, c.first_invalid) << c.text;
        ASSERT_EQ(result.values.size(), c.values.size()) << c.text;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            // Any NaN is accepted for an expected NaN, as its sign and payload are not what this
            // table is about.
            EXPECT_TRUE(same_double(result.values[i], c.values[i]) ||
                        (std::isnan(result.values[i]) && std::isnan(c.values[i])))
                << c.text << " value " << i;
        }
        expect_same_reading(c.text);
    }
}

TEST(ReadNumbers, BytesThatAreNotUtf8FailAnywhere) {
    // Some of these hold an invalid token before the bad byte, as in "x 1 2 \x80", so the pass
    // must go on checking the encoding after it has found a token to refuse.
    for (const char* text :
         {"\xff 1 2", "1 2 \xc3", "1 2 3\xff", "x 1 2 \x80", "1 x \xe2\x80 2", "1e5e5 \xed\xa0\x80", "1\xc0\xaf 2"}) {
        EXPECT_FALSE(read(text).utf8) << text;
    }
}

// A read that fails after `text` decides the outcome, whatever the text holds.
TEST(ReadNumbers, AFailedReadComesFirst) {
    // The 100 digits do not fit the block of 16 bytes used below, so the failure also comes after
    // the block has had to grow.
    const std::string long_text = std::string(100, '1') + std::string(3000, ' ') + "x";
    for (const std::string& text : std::vector<std::string>{"", "1 2", "7", "x y", "\xff 1 2", "1 2 \xc3", long_text}) {
        InputSource text_source = source_of(text, 5);
        std::size_t left = text.size();
        // Passes on the text and then reports an error where the end of input would be. It works
        // on text_source and left by reference, so both must outlive it and be new for each text.
        const InputSource failing = [&](char* buffer, std::size_t size) {
            if (left == 0) return Transfer{0, EIO};
            const Transfer transfer = text_source(buffer, size);
            left -= transfer.bytes;
            return transfer;
        };
        GrowingArray<double> values;
        const Numbers numbers = read_numbers(failing, values, 16);
        // An optional without a value is unequal to any string, so this also fails when no error
        // was reported.
        EXPECT_EQ(numbers.read_error, os_error_text(EIO)) << text;
    }
}

TEST(ReadNumbers, LargestMagnitudeStandsInfinityForNaNAndInfinity) {
    // Magnitudes are compared as bits, so "0 -0" must give 0.0 and not -0.0. The largest finite
    // double must stay itself and not be taken for an infinity.
    const struct {
        const char* text;
        double largest;
    } cases[] = {
        {"1 -3 2", 3},
        {"0 -0", 0},
        {"1e-310 -2e-310", 2e-310},
        {"1 nan 2", HUGE_VAL},
        {"-inf 1", HUGE_VAL},
        {"1e400 1", HUGE_VAL},
        {"1.7976931348623157e308 1", 1.7976931348623157e308},
    };
    for (const auto& c : cases) EXPECT_TRUE(same_double(read(c.text).largest, c.largest)) << c.text;
}

// Random texts of numerals, words and separators, against the separate steps.
TEST(ReadNumbers, AgreesWithTheSeparateStepsOnRandomTexts) {
    // Runs of 30, 31 and 32 nines lie around the limit of the 32-byte block. The last word has 46
    // characters and is worth 1e-11, a moderate value whose digits and exponent are each far from
    // moderate.
    const std::vector<std::string> words = {"1e5e5",
                                            "inf",
                                            "-NaN",
                                            "x",
                                            "+-5",
                                            ".",
                                            "5.",
                                            "1e",
                                            "\xc3\xa9",
                                            "1\xe2\x80\x8b"
                                            "2",
                                            std::string(30, '9'),
                                            std::string(31, '9'),
                                            std::string(32, '9'),
                                            std::string("0.") + std::string(40, '0') + "1e30"};
    const std::vector<std::string> separators = {" ", "\n", "\r\n", "\t", "  ", "\xc2\xa0", "\xe3\x80\x80", "\xc2\x85"};
    std::mt19937_64 random(5);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int count = static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k) {
            if (random() % 4 == 0) {
                text += words[random() % words.size()];
            } else {
                const std::uint64_t bits = random();
                double x = 0.0;
                std::memcpy(&x, &bits, sizeof x);
                char number[64];
                // "%.3f" of a large double runs to hundreds of digits and is cut to 63 characters
                // here. That is still a long numeral, and since both readings get the same text,
                // its distance from x does not matter.
                std::snprintf(number, sizeof number, random() % 2 == 0 ? "%.17g" : "%.3f", x);
                text += number;
            }
            // The last token gets a separator only half of the time, so texts end both in white
            // space and in the middle of a token.
            if (k + 1 < count || random() % 2 == 0) text += separators[random() % separators.size()];
        }
        // About one text in fifty gets a byte that UTF-8 never contains, at any place from the
        // start to the very end.
        if (random() % 50 == 0) text.insert(random() % (text.size() + 1), 1, '\xff');
        expect_same_reading(text);
        // Stops at the first text that fails, since the checks in the helper cannot end this loop.
        if (::testing::Test::HasFailure()) return;
    }
}

// Past the size where a large array moves to memory of its own, and on by
// doubling there, every element stays in its place.
TEST(GrowingArray, KeepsItsElementsAsItGrowsLarge) {
    GrowingArray<double> values;
    constexpr std::size_t kCount = std::size_t{3} << 20;  // 24 MB
    // Each element is a different, exactly representable value that depends on its index, so a
    // moved or lost one cannot go unnoticed.
    for (std::size_t i = 0; i < kCount; ++i) values.push_back(static_cast<double>(i) * 0.5);
    values.reserve(kCount + 1000);
    // Counting first leaves one assertion in place of some three million.
    std::size_t misplaced = 0;
    for (std::size_t i = 0; i < kCount; ++i) misplaced += values.data()[i] != static_cast<double>(i) * 0.5 ? 1 : 0;
    EXPECT_EQ(misplaced, 0u);
    EXPECT_EQ(values.size(), kCount);
    EXPECT_GE(values.capacity(), kCount + 1000);
}

// ---------------------------------------------------------------- deviation

double deviation(std::vector<double> values) {
    const auto result = sample_standard_deviation(values);
    EXPECT_TRUE(std::holds_alternative<double>(result));
    // A deviation is never negative, so -1.0 cannot pass for a result; std::get would throw if the
    // variant held an error.
    return std::holds_alternative<double>(result) ? std::get<double>(result) : -1.0;
}

// The divisor is n - 1: the eight values with mean 5 have squared distances that add up to 32, and
// the square root of 32 / 7 is 2.138, where dividing by 8 would give 2. The large and small cases
// need scaling, as the square of 1e300 is beyond a double; for 1.7e308 and -1.7e308 the true
// result, about 2.4e308, is itself out of range and becomes an infinity.
TEST(Deviation, GivesTheSampleStandardDeviation) {
    EXPECT_EQ(deviation({1, 2}), 0.7071067811865476);
    EXPECT_EQ(deviation({1, 2, 3, 4}), 1.2909944487358056);
    EXPECT_EQ(deviation({2, 4, 4, 4, 5, 5, 7, 9}), 2.138089935299395);
    EXPECT_EQ(deviation({10, 20, 30}), 10.0);
    EXPECT_EQ(deviation({1000000001, 1000000002, 1000000003}), 1.0);
    EXPECT_EQ(deviation({1e-7, 2e-7}), 7.071067811865474e-08);
    EXPECT_EQ(deviation({1e20, 3e20}), 1.4142135623730951e20);
    EXPECT_EQ(deviation({1e300, -1e300}), 1.4142135623730952e300);
    EXPECT_EQ(deviation({1.7e308, -1.7e308}), HUGE_VAL);
    EXPECT_EQ(deviation({5e-324, 1e-323}), 5e-324);
}

// A rounded mean can miss the common value: 0.1 added three times and divided by 3 gives
// 0.10000000000000002. The result must still be exactly 0.0, without a tiny remainder and without
// a minus sign.
TEST(Deviation, GivesExactlyZeroForEqualValues) {
    for (const double x : {0.1, 0.3, 0.7, 1e200, -1e-300, 5e-324, 1.7976931348623157e308, 1.9999999999999998}) {
        for (const std::size_t n : {2u, 3u, 7u, 1000u}) {
            const double result = deviation(std::vector<double>(n, x));
            EXPECT_TRUE(same_double(result, 0.0)) << x << " " << n << ": " << result;
        }
    }
    EXPECT_TRUE(same_double(deviation({-0.0, -0.0}), 0.0));
    EXPECT_TRUE(same_double(deviation({0.0, -0.0, 0.0}), 0.0));
}

// The first pass gathered value by value, unscaled, against the one over the
// scaled values: the same bits, also where the values' magnitudes lie so far
// apart or so near the ends of the range that it must fall back.
TEST(Deviation, FirstPassGatheredWhileReadingGivesTheSameBits) {
    std::mt19937_64 random(7);
    std::normal_distribution<double> normal;
    // In the case with offset 1.7e308 a unit of 1.0 is far below the spacing of doubles, so all
    // values come out equal, and their plain sum would overflow.
    const auto spread = [&](std::size_t n, double unit, double offset) {
        std::vector<double> values;
        for (std::size_t i = 0; i < n; ++i) values.push_back(offset + unit * normal(random));
        return values;
    };
    const std::vector<std::vector<double>> cases = {
        spread(1000, 1.0, 0.0),       spread(1000, 1e-3, 1e6),
        spread(1000, 1e300, 0.0),     spread(1000, 1e-300, 0.0),
        spread(1000, 1e-310, 0.0),    spread(100, 1.0, 1.7e308),
        {1e300, -1e-300, 3.0, 0.0},   {1.7e308, -1.7e308, 1e308},
        {5e-324, 1e-323, 0.0},        {2.2250738585072014e-308, 1e-300, -0.0},
        {1e-15, 1.0, 3.0, -0.0, 0.0}, {0.1, 0.3, 0.7},
    };
    for (const std::vector<double>& values : cases) {
        FirstPass first_pass;
        // Added in the order of the vector, as the reader would meet the values.
        for (const double x : values) first_pass.add(x);
        const auto gathered = sample_standard_deviation(values, first_pass);
        // This call gets only the largest magnitude, so it has to make the first pass over the
        // values itself.
        const auto afterwards = sample_standard_deviation(values, first_pass.largest());
        ASSERT_TRUE(std::holds_alternative<double>(gathered) && std::holds_alternative<double>(afterwards));
        EXPECT_TRUE(same_double(std::get<double>(gathered), std::get<double>(afterwards)))
            << values[0] << " (" << values.size() << " values): " << std::get<double>(gathered) << " against "
            << std::get<double>(afterwards);
    }
}

TEST(Deviation, GivesNaNForNaNAndInfinity) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is an ordinary result here, not an error kind, which the helper checks. Two equal
    // infinities do not count as equal values with deviation zero, since their difference is NaN.
    for (const auto& values :
         std::vector<std::vector<double>>{{inf, 1}, {1, -inf}, {nan, 1}, {1, 2, nan}, {inf, inf}}) {
        EXPECT_TRUE(std::isnan(deviation(values)));
    }
}

}  // namespace
}  // namespace dispersio
