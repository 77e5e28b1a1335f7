// Fonts embedded in the program at build time (target tk_font_space_mono).
#pragma once

#include <cstddef>
#include <span>

namespace tk::fonts {

// The TrueType file of Space Mono Regular.
std::span<const std::byte> space_mono_regular();

}  // namespace tk::fonts
