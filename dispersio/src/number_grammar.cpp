#include "number_grammar.hpp"

#include "exact_decimal.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define DISPERSIO_SSE2 1
#endif

namespace dispersio {
namespace {

constexpr std::size_t kBlock = 32;

bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_exponent_mark(char c) { return (c | 0x20) == 'e'; }

const char* skip_digits(const char* p, const char* end) {
    while (p != end && is_digit(*p)) ++p;
    return p;
}

// Which of the 32 bytes from `p` are digits, points, exponent marks ("e",
// "E") and signs, bit i for p[i].
struct CharacterMasks {
    std::uint32_t digits = 0;
    std::uint32_t points = 0;
    std::uint32_t exponent_marks = 0;
    std::uint32_t signs = 0;
};

#ifdef DISPERSIO_SSE2
// The masks of 16 bytes.
[[gnu::always_inline]] inline CharacterMasks classify_16(__m128i bytes) {
    // Digits: byte - ("0" + 128) wraps the ten digits to the ten smallest
    // signed bytes.
    const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>('0' + 128)));
    const __m128i digits = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 10)));
    const __m128i points = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'));
    const __m128i marks = _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('e'));
    const __m128i signs =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
    return {static_cast<std::uint16_t>(_mm_movemask_epi8(digits)),
            static_cast<std::uint16_t>(_mm_movemask_epi8(points)), static_cast<std::uint16_t>(_mm_movemask_epi8(marks)),
            static_cast<std::uint16_t>(_mm_movemask_epi8(signs))};
}
#endif

[[gnu::always_inline]] inline CharacterMasks classify_block(const char* p) {
#ifdef DISPERSIO_SSE2
    const CharacterMasks low = classify_16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    const CharacterMasks high = classify_16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
    return {low.digits | high.digits << 16, low.points | high.points << 16,
            low.exponent_marks | high.exponent_marks << 16, low.signs | high.signs << 16};
#else
    CharacterMasks masks;
    for (std::size_t i = 0; i < kBlock; ++i) {
        masks.digits |= std::uint32_t{is_digit(p[i])} << i;
        masks.points |= std::uint32_t{p[i] == '.'} << i;
        masks.exponent_marks |= std::uint32_t{is_exponent_mark(p[i])} << i;
        masks.signs |= std::uint32_t{is_sign(p[i])} << i;
    }
    return masks;
#endif
}

// The bits of the first `size` bytes of a block.
constexpr std::uint32_t in_block(std::size_t size) {
    return size == kBlock ? ~std::uint32_t{0} : (std::uint32_t{1} << size) - 1;
}

enum class Verdict { numeral, not_a_number, other_characters };

// The numeral check of a token of at most 32 bytes, from the masks of its
// characters. A token with characters other than digits, points, exponent
// marks and signs gets other_characters: it may be a word.
[[gnu::always_inline]] inline Verdict check_block(CharacterMasks masks, std::size_t size) {
    const std::uint32_t in_token = in_block(size);
    const std::uint32_t digits = masks.digits & in_token;
    const std::uint32_t points = masks.points & in_token;
    const std::uint32_t marks = masks.exponent_marks & in_token;
    const std::uint32_t signs = masks.signs & in_token;
    if ((digits | points | marks | signs) != in_token) return Verdict::other_characters;
    if ((points & (points - 1)) != 0 || (marks & (marks - 1)) != 0) return Verdict::not_a_number;
    const std::uint32_t mantissa = marks != 0 ? marks - 1 : in_token;        // the bits before the mark
    const std::uint32_t exponent = in_token & ~(mantissa | marks);           // the bits after it
    const bool valid = (points & ~mantissa) == 0 &&                          // the point before the mark
                       (signs & ~(std::uint32_t{1} | (marks << 1))) == 0 &&  // signs first, or right after the mark
                       (digits & mantissa) != 0 &&                           // a digit before the mark
                       (marks == 0 || (digits & exponent) != 0);             // a digit after it
    return valid ? Verdict::numeral : Verdict::not_a_number;
}

// The numeral check, one character at a time.
bool is_numeral(const char* p, const char* end) {
    if (p != end && is_sign(*p)) ++p;
    const char* const whole = p;
    p = skip_digits(p, end);
    bool has_digit = p != whole;
    if (p != end && *p == '.') {
        const char* const fraction = ++p;
        p = skip_digits(p, end);
        has_digit = has_digit || p != fraction;
    }
    if (!has_digit) return false;
    if (p != end && is_exponent_mark(*p)) {
        ++p;
        if (p != end && is_sign(*p)) ++p;
        const char* const exponent_digits = p;
        p = skip_digits(p, end);
        if (p == exponent_digits) return false;
    }
    return p == end;
}

// `text` equals `lower_case_word` in any mix of upper and lower case.
bool equals_in_any_case(std::string_view text, std::string_view lower_case_word) {
    if (text.size() != lower_case_word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((text[i] | 0x20) != lower_case_word[i]) return false;
    }
    return true;
}

// An optional sign, then "inf", "infinity" or "nan" in any case.
bool parse_word(std::string_view token, double& value) {
    const bool negative = !token.empty() && token.front() == '-';
    if (!token.empty() && is_sign(token.front())) token.remove_prefix(1);
    double magnitude = 0.0;
    if (equals_in_any_case(token, "inf") || equals_in_any_case(token, "infinity")) {
        magnitude = std::numeric_limits<double>::infinity();
    } else if (equals_in_any_case(token, "nan")) {
        magnitude = std::numeric_limits<double>::quiet_NaN();
    } else {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// Whether a numeral that is not zero is at least 1 in magnitude: the decimal
// exponent of its first non-zero digit, with the numeral's own exponent
// added, is not negative.
bool at_least_one(const char* p, const char* end) {
    constexpr std::int64_t kCap = std::int64_t{1} << 40;  // far beyond any double's range
    if (is_sign(*p)) ++p;
    std::int64_t lead_exponent = 0;
    while (p != end && *p == '0') ++p;
    const char* const significant = p;
    p = skip_digits(p, end);
    if (p != significant) {
        lead_exponent = std::min<std::int64_t>(p - significant - 1, kCap);
        if (p != end && *p == '.') p = skip_digits(p + 1, end);
    } else if (p != end && *p == '.') {
        const char* const zeros = ++p;
        while (p != end && *p == '0') ++p;
        lead_exponent = -std::min<std::int64_t>(p - zeros + 1, kCap);
        p = skip_digits(p, end);
    }
    std::int64_t exponent = 0;
    if (p != end) {  // the exponent: a mark, an optional sign, digits
        ++p;
        const bool negative = *p == '-';
        if (is_sign(*p)) ++p;
        for (; p != end; ++p) exponent = std::min<std::int64_t>(exponent * 10 + (*p - '0'), kCap);
        if (negative) exponent = -exponent;
    }
    return lead_exponent + exponent >= 0;
}

// Converts a text known to be a numeral. std::from_chars refuses a leading
// "+" and reports a result beyond the range of double instead of giving an
// infinity or a zero.
double convert_numeral(const char* begin, const char* end) {
    double value = 0.0;
    const auto result = std::from_chars(*begin == '+' ? begin + 1 : begin, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        const double magnitude = at_least_one(begin, end) ? std::numeric_limits<double>::infinity() : 0.0;
        value = *begin == '-' ? -magnitude : magnitude;
    }
    return value;
}

// The value of the eight ASCII digits in `v`, the first in the lowest byte:
// pairs, then fours, then all eight, in three multiplications.
[[gnu::always_inline]] inline std::uint64_t eight_digits(std::uint64_t v) {
    v -= 0x3030303030303030;
    v = v * 10 + (v >> 8);  // bytes 0, 2, 4, 6: the two-digit numbers
    constexpr std::uint64_t kPairs = 0x000000FF000000FF;
    return ((v & kPairs) * (100 + (std::uint64_t{1000000} << 32)) +
            ((v >> 16) & kPairs) * (1 + (std::uint64_t{10000} << 32))) >>
           32;
}

[[gnu::always_inline]] inline std::uint64_t load_eight(const char* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

// The value of the first `count` (0 to 8) ASCII digits of the word `v`: they
// go to the end of a word of "0"s, with no branch on the count.
[[gnu::always_inline]] inline std::uint64_t leading_digits(std::uint64_t v, std::size_t count) {
    const auto half_unused = static_cast<unsigned>(4 * (8 - count));  // a shift by 64 is not defined
    const std::uint64_t leading = (~std::uint64_t{0} << half_unused) << half_unused;
    return eight_digits(((v << half_unused) << half_unused) | (0x3030303030303030 & ~leading));
}

constexpr std::size_t kMostQuickDigits = std::numeric_limits<std::uint64_t>::digits10;

constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, kMostQuickDigits + 1> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

// The value of the `count` ASCII digits from `p`, at most 20 of them and
// below 2^64 in value, the first eight given as the word `first`; reads 24
// bytes from `p`, so within a block that starts at most one byte earlier.
[[gnu::always_inline]] inline std::uint64_t digits_value(std::uint64_t first, const char* p, std::size_t count) {
    constexpr std::size_t kWord = 8;
    if (count <= kWord) return leading_digits(first, count);
    if (count <= 2 * kWord) {
        return eight_digits(first) * kPowersOfTen[count - kWord] + leading_digits(load_eight(p + kWord), count - kWord);
    }
    return (eight_digits(first) * kPowersOfTen[kWord] + eight_digits(load_eight(p + kWord))) *
               kPowersOfTen[count - 2 * kWord] +
           leading_digits(load_eight(p + 2 * kWord), count - 2 * kWord);
}

// Converts a numeral of at most 32 bytes, given the masks of its characters
// (check_block said numeral): without a further walk when it has at most 19
// digits, at most 7 before the point, and a short exponent; else as
// convert_numeral. Reads 32 bytes from `begin`.
double convert_short_numeral(const char* begin, std::size_t size, CharacterMasks masks) {
    constexpr std::size_t kWord = 8;
    const std::uint32_t marks = masks.exponent_marks & in_block(size);
    const std::uint32_t points = masks.points & in_block(size);
    const std::size_t mark = marks != 0 ? static_cast<std::size_t>(std::countr_zero(marks)) : size;
    const std::size_t point = points != 0 ? static_cast<std::size_t>(std::countr_zero(points)) : mark;
    const std::size_t whole_begin = masks.signs & 1;
    const std::size_t whole_digits = point - whole_begin;
    const std::size_t fraction_digits = points != 0 ? mark - point - 1 : 0;
    // The digits with the point in between: the point goes, the digits
    // before it move up one place, and a leading "0" fills the first.
    const std::size_t length = mark - whole_begin;
    if (length - (points != 0 ? 1 : 0) > kMostQuickDigits || (points != 0 && whole_digits >= kWord)) {
        return convert_numeral(begin, begin + size);
    }
    const char* const digits = begin + whole_begin;
    std::uint64_t first = load_eight(digits);
    if (points != 0) {
        const std::uint64_t before = (std::uint64_t{1} << (8 * whole_digits)) - 1;
        first = (first & ~((before << 8) | 0xFF)) | ((first & before) << 8) | '0';
    }
    int exponent = 0;
    if (marks != 0) {
        constexpr std::size_t kMostExponentDigits = 4;  // beyond every quick power of ten
        const char* p = begin + mark + 1;
        const bool negative = *p == '-';
        if (is_sign(*p)) ++p;
        if (static_cast<std::size_t>(begin + size - p) > kMostExponentDigits)
            return convert_numeral(begin, begin + size);
        for (; p != begin + size; ++p) exponent = exponent * 10 + (*p - '0');
        if (negative) exponent = -exponent;
    }
    const std::uint64_t significand = digits_value(first, digits, length);
    double magnitude = 0.0;
    if (significand != 0 &&
        !exact_decimal_to_double(significand, exponent - static_cast<int>(fraction_digits), magnitude)) {
        return convert_numeral(begin, begin + size);
    }
    const std::uint64_t sign = std::uint64_t{*begin == '-'} << 63;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) | sign);
}

// Which of the 32 bytes from `p` are no digits and which are points, bit i
// for p[i]; the bits from 32 on count as no digits, so that a search for
// one always ends.
struct DigitsAndPoints {
    std::uint64_t others;
    std::uint64_t points;
};

[[gnu::always_inline]] inline DigitsAndPoints find_digits_and_points(const char* p) {
#ifdef DISPERSIO_SSE2
    const auto digit_mask = [](__m128i bytes) {
        const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>('0' + 128)));
        return static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 10)))));
    };
    const auto point_mask = [](__m128i bytes) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))));
    };
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const std::uint32_t digits = digit_mask(low) | digit_mask(high) << 16;
    const std::uint32_t points = point_mask(low) | point_mask(high) << 16;
#else
    std::uint32_t digits = 0;
    std::uint32_t points = 0;
    for (std::size_t i = 0; i < kBlock; ++i) {
        digits |= std::uint32_t{is_digit(p[i])} << i;
        points |= std::uint32_t{p[i] == '.'} << i;
    }
#endif
    return {~std::uint64_t{digits}, points};
}

}  // namespace

std::size_t parse_plain_numeral(const char* p, double& value) {
    constexpr std::size_t kWord = 8;
    const std::size_t sign = is_sign(*p) ? 1 : 0;
    const char* const digits = p + sign;
    DigitsAndPoints masks = find_digits_and_points(p);
    masks.others >>= sign;
    masks.points >>= sign;
    // The whole digits end at the first byte that is no digit; when that is
    // a point, the fraction's digits end at the next one.
    const auto whole_digits = static_cast<std::size_t>(std::countr_zero(masks.others));
    const bool point = ((masks.points >> whole_digits) & 1) != 0;
    const std::uint64_t after_whole = point ? masks.others & (masks.others - 1) : masks.others;
    const auto end = static_cast<std::size_t>(std::countr_zero(after_whole));
    // At least one digit and at most 19, at most 7 of them before a point;
    // the token within the block and followed by ASCII white space.
    const std::size_t digit_count = end - (point ? 1 : 0);
    if (digit_count - 1 >= kMostQuickDigits || (point && whole_digits >= kWord)) return 0;
    const unsigned next = static_cast<unsigned char>(digits[end]);
    if (!(next == ' ' || next - 0x09u < 5u)) return 0;
    // The point goes: the digits before it move up one place and a "0"
    // fills the first.
    std::uint64_t first = load_eight(digits);
    if (point) {
        const std::uint64_t before = (std::uint64_t{1} << (8 * whole_digits)) - 1;
        first = (first & ~((before << 8) | 0xFF)) | ((first & before) << 8) | '0';
    }
    const std::uint64_t significand = digits_value(first, digits, end);
    const int exponent = point ? -static_cast<int>(end - whole_digits - 1) : 0;
    double magnitude = 0.0;
    if (significand != 0 && !exact_decimal_to_double(significand, exponent, magnitude)) {
        value = convert_numeral(p, digits + end);
        return sign + end;
    }
    const std::uint64_t negative = std::uint64_t{*p == '-'} << 63;
    value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) | negative);
    return sign + end;
}

bool parse_number(std::string_view token, std::size_t readable, double& value) {
    const char* const begin = token.data();
    const char* const end = begin + token.size();
    if (readable >= kBlock && token.size() <= kBlock) {
        const CharacterMasks masks = classify_block(begin);
        switch (check_block(masks, token.size())) {
            case Verdict::numeral: value = convert_short_numeral(begin, token.size(), masks); return true;
            case Verdict::not_a_number: return false;
            case Verdict::other_characters: return parse_word(token, value);
        }
    }
    if (is_numeral(begin, end)) {
        value = convert_numeral(begin, end);
        return true;
    }
    return parse_word(token, value);
}

std::size_t parse_short_numeral(const char* p, double& value, bool& numeral) {
    if (const std::size_t length = parse_plain_numeral(p, value)) {
        numeral = true;
        return length;
    }
    const CharacterMasks masks = classify_block(p);
    const std::uint32_t others = ~(masks.digits | masks.points | masks.exponent_marks | masks.signs);
    if (others == 0) return 0;
    const auto size = static_cast<std::size_t>(std::countr_zero(others));
    const unsigned next = static_cast<unsigned char>(p[size]);
    if (size == 0 || !(next == ' ' || next - 0x09u < 5u)) return 0;
    numeral = check_block(masks, size) == Verdict::numeral;
    if (numeral) value = convert_short_numeral(p, size, masks);
    return size;
}

}  // namespace dispersio
