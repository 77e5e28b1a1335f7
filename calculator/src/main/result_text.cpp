#include "main/result_text.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "math_lib/number_text.hpp"

namespace calc {

namespace {

// Seven significant digits, correctly rounded with ties to even, and the
// exponent without "+" or leading zeros: "1.234568e7", "-2.500000e-15".
std::string exponent_form(double x) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 6);
    if (error != std::errc{}) return "NaN";  // cannot happen: the buffer holds any double
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = text.find('e');
    std::string out(text.substr(0, e + 1));
    std::string_view exponent = text.substr(e + 1);
    if (exponent.front() == '-') out += '-';
    if (exponent.front() == '-' || exponent.front() == '+') exponent.remove_prefix(1);
    while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
    out += exponent;
    return out;
}

}  // namespace

std::string format_result(double x) {
    if (std::isinf(x)) return x > 0 ? "∞" : "-∞";
    if (std::isnan(x)) return "NaN";
    const double magnitude = std::fabs(x);
    if (magnitude >= 1e7 || (x != 0.0 && magnitude <= 1e-7)) return exponent_form(x);
    return math_lib::display_number(x);
}

std::string format_calc_error(const math_lib::CalcError& error) { return math_lib::to_string(error); }

}  // namespace calc
