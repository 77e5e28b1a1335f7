// Horizontal and vertical box layouts: the solve along the axis and the
// layout infos along and across it.
#pragma once

#include <cstdint>
#include <span>

#include "toolkit/layout/layout_cache.hpp"
#include "toolkit/layout/layout_info.hpp"

namespace tk {

enum class LayoutAlignment : std::uint8_t {
    // Cells share the size by their stretch factors within their min and max.
    Stretch,
    // Cells at their preferred sizes, the block centred; falls back to
    // stretch when it does not fit with room to spare.
    Center,
    // Cells at their preferred sizes from padding to padding, the free space
    // split equally between neighbours; falls back to stretch likewise.
    SpaceBetween,
};

// The cells of one conditional element or repeater: `count` consecutive
// cells starting at cell index `first` (zero when none exists right now).
struct CellGroup {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct BoxLayoutData {
    float size = 0.0f;
    float spacing = 0.0f;
    float padding_before = 0.0f;
    float padding_after = 0.0f;
    LayoutAlignment alignment = LayoutAlignment::Stretch;
    // One info per cell along the axis, groups' instances in place.
    std::span<const LayoutInfo> cells;
    // In cell order, not overlapping; a broken order ends the program.
    std::span<const CellGroup> groups;
};

// One (position, size) pair per declared element: a plain cell's own pair, or
// for a group the two index entries naming where its first instance's position
// and size are stored (both 0 when nothing is stored there). The groups'
// instance pairs follow all declared pairs, in order.
LayoutCache solve_box_layout(const BoxLayoutData& data);

// What the box needs along its axis: sums of its cells plus padding and
// spacing. Only a stretch box caps its maximum; the others spread extra room.
LayoutInfo box_layout_info_along(std::span<const LayoutInfo> cells, float spacing, float padding_before,
                                 float padding_after, LayoutAlignment alignment);

// What the box needs across its axis: the largest minimum, the smallest
// maximum (never below that minimum), plus the padding.
LayoutInfo box_layout_info_across(std::span<const LayoutInfo> cells, float padding_before, float padding_after);

}  // namespace tk
