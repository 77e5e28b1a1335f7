// Size constraints of an element along one axis, and the rules for combining them.
#pragma once

#include <cmath>

namespace tk {

// The largest finite float: what an unbounded maximum is written as.
inline constexpr float kUnboundedMax = 3.4028235e38f;

// Six floats in this order; lengths in logical pixels, percentages of the
// parent's size along the same axis.
struct LayoutInfo {
    float max = kUnboundedMax;
    float max_percent = 100.0f;
    float min = 0.0f;
    float min_percent = 0.0f;
    float preferred = 0.0f;
    float stretch = 0.0f;

    friend bool operator==(const LayoutInfo&, const LayoutInfo&) = default;
};

// The empty value of a layout-info property: nothing stretches.
inline constexpr LayoutInfo kTypeDefaultLayoutInfo{};

// A cell that says nothing about its size: unbounded, stretching by 1.
inline constexpr LayoutInfo kCellDefaultLayoutInfo{kUnboundedMax, 100.0f, 0.0f, 0.0f, 0.0f, 1.0f};

// The smaller / larger of two values where a NaN operand yields the other one
// (NaN only when both are). On a tie the first operand is returned, which
// decides between +0 and -0.
inline float min_ignoring_nan(float a, float b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return b < a ? b : a;
}

inline float max_ignoring_nan(float a, float b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return b > a ? b : a;
}

// The size an element takes from its own preferred and minimum values: the
// minimum when it is strictly greater, else the preferred value; a NaN on one
// side gives the other side.
inline float combine_min_preferred(float preferred, float min) { return max_ignoring_nan(preferred, min); }

// Intersects two constraints: the tighter bound of each field. Maxima and the
// stretch take the smaller value, minima and the preferred size the larger; a
// NaN field takes the value it is compared with.
inline LayoutInfo merge(const LayoutInfo& a, const LayoutInfo& b) {
    return LayoutInfo{
        min_ignoring_nan(a.max, b.max),
        min_ignoring_nan(a.max_percent, b.max_percent),
        max_ignoring_nan(a.min, b.min),
        max_ignoring_nan(a.min_percent, b.min_percent),
        max_ignoring_nan(a.preferred, b.preferred),
        min_ignoring_nan(a.stretch, b.stretch),
    };
}

// A cell whose size is fixed to `size` whatever the element asks; only the
// element's percentages and stretch survive, held to the cell default's bounds.
inline LayoutInfo fixed_size_cell(const LayoutInfo& element, float size) {
    return LayoutInfo{
        size, min_ignoring_nan(element.max_percent, 100.0f), size, max_ignoring_nan(element.min_percent, 0.0f),
        0.0f, min_ignoring_nan(element.stretch, 1.0f),
    };
}

// The bounds of `info` for a parent of size `parent_size`: percentages become
// lengths (never loosening the absolute bounds), and the preferred size is
// held within min..max, the minimum winning when the two cross. A NaN
// preferred size means "no preference" and gives the minimum.
struct ResolvedBounds {
    float min;
    float max;
    float preferred;
};

inline ResolvedBounds resolve_bounds(const LayoutInfo& info, float parent_size) {
    const float min = max_ignoring_nan(info.min, info.min_percent * parent_size / 100.0f);
    const float max = min_ignoring_nan(info.max, info.max_percent * parent_size / 100.0f);
    const float preferred =
        std::isnan(info.preferred) ? min : combine_min_preferred(min_ignoring_nan(info.preferred, max), min);
    return ResolvedBounds{min, max, preferred};
}

}  // namespace tk
