// The four built-in icons: white 24 × 24 SVG documents, tinted when drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "toolkit/items/image.hpp"

namespace calc::ui {

enum class Icon : std::uint8_t { Palette, Information, ChevronLeft, ChevronRight };

std::span<const std::byte> icon_svg(Icon icon);

// Decoded once per thread and shared from then on.
tk::Image icon_image(Icon icon);

}  // namespace calc::ui
