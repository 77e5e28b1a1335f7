// Colours: 8-bit RGBA. Brushes are solid colours only, so a brush is a colour.
#pragma once

#include <cstdint>

namespace tk {

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;  // the default is transparent black

    static constexpr Color from_rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Color{r, g, b, 255}; }
    // 0xAARRGGBB
    static constexpr Color from_argb(std::uint32_t argb) {
        return Color{static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                     static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
    }
    constexpr std::uint32_t to_argb() const {
        return (std::uint32_t{alpha} << 24) | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) |
               std::uint32_t{blue};
    }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

using Brush = Color;

// Divides the HSV value by 1 + factor; hue, saturation and alpha stay. All in
// single precision, channels rounded to nearest with an exact half going down,
// as the key shading expects (#333333 darkened by 0.2 is #2a2a2a).
Color darker(Color color, float factor);

// Per-channel linear interpolation, t in [0, 1], rounded to nearest.
Color interpolate(Color from, Color to, float t);

// The colour scheme the platform reports for a window.
enum class ColorScheme : std::uint8_t {
    Unknown,  // none reported
    Dark,
    Light,
};

}  // namespace tk
