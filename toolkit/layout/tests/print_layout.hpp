// Readable failure messages for layout values.
#pragma once

#include <ostream>

#include "toolkit/layout/layout_info.hpp"

namespace tk {

inline void PrintTo(const LayoutInfo& info, std::ostream* os) {
    *os << "{max " << info.max << ", max% " << info.max_percent << ", min " << info.min << ", min% " << info.min_percent
        << ", preferred " << info.preferred << ", stretch " << info.stretch << "}";
}

}  // namespace tk
