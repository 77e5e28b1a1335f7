// The number texts, laid out from the shortest round-trip digits of a
// double: for the common values (whole numbers, short decimals) found
// directly, for the others taken from the scientific form of std::to_chars.
// The fixed form of std::to_chars is not used: it writes the exact binary
// value (1e23 as 99999999999999991611392), not the shortest digits.
#include "math_lib/number_text.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <system_error>

#include "number_text_write.hpp"

namespace math_lib {
namespace {

// The shortest digits d1 d2 ... dn of a finite, non-negative value, which is
// d1.d2...dn × 10^exponent. Zero is the single digit 0 with exponent 0.
struct ShortestDigits {
    char digits[24];
    int count = 0;
    int exponent = 0;
};

// The digits of a whole number r below 2^53 scaled by 10^-k, trailing
// zeros dropped.
ShortestDigits scaled_whole_digits(double r, int k) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<std::uint64_t>(r));
    const int length = static_cast<int>(result.ptr - text);
    ShortestDigits out;
    out.count = length;
    while (out.count > 1 && text[out.count - 1] == '0') --out.count;
    std::copy(text, text + out.count, out.digits);
    out.exponent = length - 1 - k;
    return out;
}

constexpr double two_to_53 = 9007199254740992.0;
constexpr double powers_of_ten[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// The common values, found without the general digit search: whole numbers
// below 2^53, and r × 10^-k for a whole r and k up to 8 (as typed: 0.5,
// 27.25). A whole value below 2^53 has no other whole number within its
// rounding interval, so its integer digits are its shortest digits. For a
// value that is not whole, k is tried upwards while ulp × 10^k < 1/16: then
// at most one r per k reads back to the value, the rounded product v × 10^k
// finds it, and the first k that succeeds gives the fewest digits.
bool common_digits(double magnitude, ShortestDigits& out) {
    if (!(magnitude < two_to_53)) return false;
    if (magnitude == std::trunc(magnitude)) {
        out = scaled_whole_digits(magnitude, 0);
        return true;
    }
    if (magnitude < 1e-4) return false;
    // The gap to the next double up: the bit pattern of a positive double
    // counts upwards with its value.
    const double ulp = std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) + 1) - magnitude;
    for (int k = 1; k < static_cast<int>(std::size(powers_of_ten)); ++k) {
        const double scale = powers_of_ten[k];
        if (ulp * scale >= 0.0625) return false;
        const double product = magnitude * scale;
        if (!(product < two_to_53)) return false;
        const double r = static_cast<double>(static_cast<std::int64_t>(product + 0.5));
        if (r >= 1.0 && r / scale == magnitude) {
            out = scaled_whole_digits(r, k);
            return true;
        }
    }
    return false;
}

ShortestDigits shortest_digits(double magnitude) {
    ShortestDigits out;
    if (common_digits(magnitude, out)) return out;
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    // The form is "d", "d.ddd" then "e+XX" or "e-XX"; the buffer is ample for
    // every double (at most 17 digits and a three-digit exponent).
    const char* p = text;
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p != '.') out.digits[out.count++] = *p;
    }
    if (p == result.ptr) return out;  // no exponent part: not reached for finite values
    ++p;
    bool negative = false;
    if (p != result.ptr && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    int exponent = 0;
    for (; p != result.ptr; ++p) exponent = exponent * 10 + (*p - '0');
    out.exponent = negative ? -exponent : exponent;
    return out;
}

char* put(char* out, const char* text, int count) {
    std::memcpy(out, text, static_cast<std::size_t>(count));
    return out + count;
}

char* put_zeros(char* out, int count) {
    std::memset(out, '0', static_cast<std::size_t>(count));
    return out + count;
}

// Writes the digits positionally; a whole value gets ".0" when asked.
char* put_positional(char* out, const ShortestDigits& d, bool whole_gets_fraction) {
    if (d.exponent < 0) {
        out = put(out, "0.", 2);
        out = put_zeros(out, -d.exponent - 1);
        return put(out, d.digits, d.count);
    }
    const int whole_length = d.exponent + 1;
    if (d.count <= whole_length) {
        out = put(out, d.digits, d.count);
        out = put_zeros(out, whole_length - d.count);
        return whole_gets_fraction ? put(out, ".0", 2) : out;
    }
    out = put(out, d.digits, whole_length);
    *out++ = '.';
    return put(out, d.digits + whole_length, d.count - whole_length);
}

// "1e16", "1.5e-5": a point only when there is more than one digit, and a
// sign on the exponent only when it is negative.
char* put_exponent_form(char* out, const ShortestDigits& d) {
    *out++ = d.digits[0];
    if (d.count > 1) {
        *out++ = '.';
        out = put(out, d.digits + 1, d.count - 1);
    }
    *out++ = 'e';
    return std::to_chars(out, out + 8, d.exponent).ptr;
}

// Writes "NaN", "inf" or "-inf" when the value is not finite.
char* put_non_finite(char* out, double value) {
    if (std::isnan(value)) return put(out, "NaN", 3);  // never with a sign
    return value < 0 ? put(out, "-inf", 4) : put(out, "inf", 3);
}

}  // namespace

char* write_trace_number(char* out, double value) {
    if (!std::isfinite(value)) return put_non_finite(out, value);
    if (std::signbit(value)) *out++ = '-';
    const double magnitude = std::fabs(value);
    const ShortestDigits digits = shortest_digits(magnitude);
    if (magnitude != 0.0 && (magnitude >= 1e16 || magnitude < 1e-4)) return put_exponent_form(out, digits);
    return put_positional(out, digits, true);
}

char* write_display_number(char* out, double value) {
    if (!std::isfinite(value)) return put_non_finite(out, value);
    if (std::signbit(value)) *out++ = '-';
    return put_positional(out, shortest_digits(std::fabs(value)), false);
}

std::string trace_number(double value) {
    char text[trace_number_room];
    return std::string(text, write_trace_number(text, value));
}

std::string display_number(double value) {
    char text[display_number_room];
    return std::string(text, write_display_number(text, value));
}

}  // namespace math_lib
