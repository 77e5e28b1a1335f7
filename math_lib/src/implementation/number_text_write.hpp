// The number texts written into a buffer that has room for them, for the
// traces.
#pragma once

#include <cstddef>

namespace math_lib {

// Room for the longest trace form ("-1.7976931348623157e308" and the like).
inline constexpr std::size_t trace_number_room = 32;
// Room for the longest display form ("-0.", 323 zeros and 17 digits).
inline constexpr std::size_t display_number_room = 352;

// Each writes the form at `out` and returns the end of what it wrote.
char* write_trace_number(char* out, double value);
char* write_display_number(char* out, double value);

}  // namespace math_lib
