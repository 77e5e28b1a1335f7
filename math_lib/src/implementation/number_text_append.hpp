// The number texts appended to a text in place, for the traces.
#pragma once

#include <string>

namespace math_lib {

void append_trace_number(std::string& out, double value);
void append_display_number(std::string& out, double value);

}  // namespace math_lib
