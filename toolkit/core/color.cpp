/*
 * Darkens a color and mixes two colors, working in float and returning to bytes through one
 * clamping cast. Darkening goes from RGB to hue, saturation and value, divides the value, and
 * converts back with hue, saturation and alpha kept.
 */
#include "toolkit/core/color.hpp"

#include <algorithm>
#include <cmath>

namespace tk {
namespace {

// Reduces degrees into [0, 360).
float wrap_degrees(float h) {
    h = std::fmod(h, 360.0f);
    // std::fmod keeps the sign of its first operand, so -30 is still -30 here and becomes 330.
    if (h < 0.0f) {
        h += 360.0f;
    }
    return h;
}

// Limits a whole number to a byte; NaN (a factor of -1 divides by zero)
// gives 0 rather than an undefined cast.
std::uint8_t to_byte(float whole) {
    if (!(whole > 0.0f)) {
        return 0;
    }
    if (whole >= 255.0f) {
        return 255;
    }
    return static_cast<std::uint8_t>(whole);
}

// Nearest integer with an exact half going down.
std::uint8_t to_channel(float fraction) { return to_byte(std::ceil(fraction * 255.0f - 0.5f)); }

}  // namespace

// Channels shrink together by 1 + factor: (200, 100, 50) with factor 1 has hue 20 and saturation
// 0.75, and comes back as (100, 50, 25). A factor between -1 and 0 brightens, and to_byte caps
// what passes 255.
Color darker(Color color, float factor) {
    const float r = static_cast<float>(color.red) / 255.0f;
    const float g = static_cast<float>(color.green) / 255.0f;
    const float b = static_cast<float>(color.blue) / 255.0f;

    float v = std::max({r, g, b});
    const float d = v - std::min({r, g, b});
    // Black has no largest channel to divide by.
    const float s = v == 0.0f ? 0.0f : d / v;

    float h = 0.0f;
    // Greys keep hue 0, which has no effect since their saturation is 0 too.
    if (d != 0.0f) {
        // Ties go to red first, then green.
        if (v == r) {
            h = std::fmod((g - b) / d, 6.0f);
        } else if (v == g) {
            h = (b - r) / d + 2.0f;
        } else {
            h = (r - g) / d + 4.0f;
        }
    }
    h = wrap_degrees(h * 60.0f);

    v = v / (1.0f + factor);

    const float c = s * v;
    const float sector = wrap_degrees(h) / 60.0f;
    const float x = c * (1.0f - std::fabs(std::fmod(sector, 2.0f) - 1.0f));
    const float m = v - c;

    float rr = 0.0f;
    float gg = 0.0f;
    float bb = 0.0f;
    // The whole part of sector, 0 to 5, picks which channels get c and x; the third stays 0 until
    // m is added to all three.
    switch (static_cast<int>(sector)) {
        case 0:
            rr = c;
            gg = x;
            break;
        case 1:
            rr = x;
            gg = c;
            break;
        case 2:
            gg = c;
            bb = x;
            break;
        case 3:
            gg = x;
            bb = c;
            break;
        case 4:
            rr = x;
            bb = c;
            break;
        default:
            rr = c;
            bb = x;
            break;
    }
    return Color{to_channel(rr + m), to_channel(gg + m), to_channel(bb + m), color.alpha};
}

Color interpolate(Color from, Color to, float t) {
    auto mix = [t](std::uint8_t a, std::uint8_t b) {
        const float fa = static_cast<float>(a);
        // Halves round away from zero here, unlike in to_channel: 0 to 255 at t = 0.5 is 127.5 and
        // gives 128. A t outside [0, 1] is clamped per channel by to_byte.
        return to_byte(std::round(fa + (static_cast<float>(b) - fa) * t));
    };
    return Color{mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue), mix(from.alpha, to.alpha)};
}

}  // namespace tk
