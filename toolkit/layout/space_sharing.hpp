// The stretch rule shared by box and grid solves (internal to tk_layout).
#pragma once

#include <span>

namespace tk::detail {

// Grows or shrinks `sizes` (starting from the preferred sizes) so that they add
// up to `available`, each staying within its [min, max]. Free space goes to the
// cells that can still grow and missing space comes from those that can still
// shrink, in proportion to their stretch factors, or evenly when every such
// cell has stretch 0. A cell never goes below its minimum, so an over-full
// layout overflows. A NaN anywhere in the sum leaves the sizes as they are.
void share_space(std::span<float> sizes, std::span<const float> min, std::span<const float> max,
                 std::span<const float> stretch, float available);

}  // namespace tk::detail
