// The number texts, laid out from the shortest round-trip digits that
// std::to_chars gives in scientific form. The fixed form of std::to_chars is
// not used: it writes the exact binary value (1e23 as 99999999999999991611392),
// not the shortest digits.
#include "math_lib/number_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <system_error>

#include "number_text_append.hpp"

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
    const double ulp = std::nextafter(magnitude, two_to_53) - magnitude;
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

// Writes the digits positionally; a whole value gets ".0" when asked.
void append_positional(std::string& out, const ShortestDigits& d, bool whole_gets_fraction) {
    if (d.exponent >= 0) {
        const int whole_length = d.exponent + 1;
        if (d.count <= whole_length) {
            out.append(d.digits, static_cast<std::size_t>(d.count));
            out.append(static_cast<std::size_t>(whole_length - d.count), '0');
            if (whole_gets_fraction) out.append(".0");
        } else {
            out.append(d.digits, static_cast<std::size_t>(whole_length));
            out.push_back('.');
            out.append(d.digits + whole_length, static_cast<std::size_t>(d.count - whole_length));
        }
    } else {
        out.append("0.");
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out.append(d.digits, static_cast<std::size_t>(d.count));
    }
}

// "1e16", "1.5e-5": a point only when there is more than one digit, and a
// sign on the exponent only when it is negative.
void append_exponent_form(std::string& out, const ShortestDigits& d) {
    out.push_back(d.digits[0]);
    if (d.count > 1) {
        out.push_back('.');
        out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    out.push_back('e');
    char text[8];
    const auto result = std::to_chars(text, text + sizeof text, d.exponent);
    out.append(text, result.ptr);
}

// Appends "NaN", "inf" or "-inf" and returns true when the value is not finite.
bool append_non_finite(std::string& out, double value) {
    if (std::isnan(value)) {
        out.append("NaN");  // never with a sign
        return true;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-inf" : "inf");
        return true;
    }
    return false;
}

}  // namespace

void append_trace_number(std::string& out, double value) {
    if (append_non_finite(out, value)) return;
    if (std::signbit(value)) out.push_back('-');
    const double magnitude = std::fabs(value);
    const ShortestDigits digits = shortest_digits(magnitude);
    if (magnitude != 0.0 && (magnitude >= 1e16 || magnitude < 1e-4)) {
        append_exponent_form(out, digits);
    } else {
        append_positional(out, digits, true);
    }
}

void append_display_number(std::string& out, double value) {
    if (append_non_finite(out, value)) return;
    if (std::signbit(value)) out.push_back('-');
    const double magnitude = std::fabs(value);
    append_positional(out, shortest_digits(magnitude), false);
}

std::string trace_number(double value) {
    std::string out;
    append_trace_number(out, value);
    return out;
}

std::string display_number(double value) {
    std::string out;
    append_display_number(out, value);
    return out;
}

}  // namespace math_lib
