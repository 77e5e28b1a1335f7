// The one path for broken invariants: message on standard error, then abort.
#pragma once

#include <string_view>

namespace tk {

[[noreturn]] void fatal(std::string_view message);

}  // namespace tk
