// Along which axis a layout question is asked; the numbers are those the
// layout operations are given (0 along x, 1 along y).
#pragma once

#include <cstdint>

namespace tk {

enum class Orientation : std::uint8_t { Horizontal = 0, Vertical = 1 };

}  // namespace tk
