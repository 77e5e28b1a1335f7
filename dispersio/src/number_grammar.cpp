#include "number_grammar.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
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
    return {static_cast<std::uint16_t>(_mm_movemask_epi8(digits)), static_cast<std::uint16_t>(_mm_movemask_epi8(points)),
            static_cast<std::uint16_t>(_mm_movemask_epi8(marks)), static_cast<std::uint16_t>(_mm_movemask_epi8(signs))};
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

enum class Verdict { numeral, not_a_number, other_characters };

// The numeral check of a token of at most 32 bytes, from the masks of its
// characters. A token with characters other than digits, points, exponent
// marks and signs gets other_characters: it may be a word.
[[gnu::always_inline]] inline Verdict check_block(CharacterMasks masks, std::size_t size) {
    const std::uint32_t in_token = size == kBlock ? ~std::uint32_t{0} : (std::uint32_t{1} << size) - 1;
    const std::uint32_t digits = masks.digits & in_token;
    const std::uint32_t points = masks.points & in_token;
    const std::uint32_t marks = masks.exponent_marks & in_token;
    const std::uint32_t signs = masks.signs & in_token;
    if ((digits | points | marks | signs) != in_token) return Verdict::other_characters;
    if ((points & (points - 1)) != 0 || (marks & (marks - 1)) != 0) return Verdict::not_a_number;
    const std::uint32_t mantissa = marks != 0 ? marks - 1 : in_token;  // the bits before the mark
    const std::uint32_t exponent = in_token & ~(mantissa | marks);     // the bits after it
    const bool valid = (points & ~mantissa) == 0 &&                    // the point before the mark
                       (signs & ~(std::uint32_t{1} | (marks << 1))) == 0 &&  // signs first, or right after the mark
                       (digits & mantissa) != 0 &&                     // a digit before the mark
                       (marks == 0 || (digits & exponent) != 0);       // a digit after it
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

}  // namespace

bool parse_number(std::string_view token, std::size_t readable, double& value) {
    const char* const begin = token.data();
    const char* const end = begin + token.size();
    if (readable >= kBlock && token.size() <= kBlock) {
        switch (check_block(classify_block(begin), token.size())) {
            case Verdict::numeral: value = convert_numeral(begin, end); return true;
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
    const CharacterMasks masks = classify_block(p);
    const std::uint32_t others = ~(masks.digits | masks.points | masks.exponent_marks | masks.signs);
    if (others == 0) return 0;
    const auto size = static_cast<std::size_t>(std::countr_zero(others));
    const unsigned next = static_cast<unsigned char>(p[size]);
    if (size == 0 || !(next == ' ' || next - 0x09u < 5u)) return 0;
    numeral = check_block(masks, size) == Verdict::numeral;
    if (numeral) value = convert_numeral(p, p + size);
    return size;
}

}  // namespace dispersio
