// The rules shared by box and grid solves (internal to tk_layout).
#pragma once

#include <cmath>
#include <cstddef>
#include <span>

namespace tk::detail {

inline float nan_to(float value, float fallback) { return std::isnan(value) ? fallback : value; }

// The spacing between `cells` cells (or tracks) in a row.
inline float spacing_total(float spacing, std::size_t cells) {
    return cells > 1 ? spacing * static_cast<float>(cells - 1) : 0.0f;
}

// Grows or shrinks `sizes` (starting from the preferred sizes) so that they add
// up to `available`, each staying within its [min, max]. Free space goes to the
// cells that can still grow and missing space comes from those that can still
// shrink, in proportion to their stretch factors, or evenly when every such
// cell has stretch 0. A cell never goes below its minimum, so an over-full
// layout overflows. A NaN anywhere in the sum leaves the sizes as they are.
void share_space(std::span<float> sizes, std::span<const float> min, std::span<const float> max,
                 std::span<const float> stretch, float available);

}  // namespace tk::detail
