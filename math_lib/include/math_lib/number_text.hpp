// The number texts shared by the whole system, built on the shortest
// round-trip digits of a double.
#pragma once

#include <string>

namespace math_lib {

// Trace form: shortest round-trip digits with at least one digit after the
// point ("2.0", "0.5"); exponent form ("1e16", "1.5e-5") from 1e16 up and
// below 1e-4 (zero excepted); "inf", "-inf", "NaN".
std::string trace_number(double value);

// Display form: shortest round-trip digits laid out positionally, never an
// exponent ("5", "0.30000000000000004", "100000000000000000000"); "-0",
// "inf", "-inf", "NaN" (never with a sign).
std::string display_number(double value);

}  // namespace math_lib
