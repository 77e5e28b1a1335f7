// Plain geometry of the item layer: lengths in logical pixels, never clamped.
#pragma once

#include "toolkit/layout/orientation.hpp"

namespace tk {

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    friend bool operator==(const Size&, const Size&) = default;
};

// Relative to the item under which the item hangs.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Size size() const { return {width, height}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Sizes are never clamped, so negative and NaN extents occur; such a box
// covers nothing. Written as a negated comparison so NaN counts as empty.
inline bool covers_nothing(Size size) { return !(size.width > 0.0f) || !(size.height > 0.0f); }

}  // namespace tk
