/*
 * Solves a row or column of cells and works out what such a box needs from its own parent. The
 * solve resolves each cell's bounds against the box size, chooses sizes and a starting point by
 * alignment, and writes a position and size per cell into a flat cache whose slots depend on the
 * cell groups. The two info functions run without a solve and return the same type that describes
 * a cell, so a box can be a cell of another layout.
 */
#include "toolkit/layout/box_layout.hpp"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "toolkit/core/fatal.hpp"
#include "toolkit/layout/space_sharing.hpp"

namespace tk {

namespace {

// Sums in 64 bits so that `first + count` cannot wrap around. An empty group may sit right after
// the last cell. The solve relies on this check: it indexes its arrays by these groups without
// testing again.
void check_groups(std::span<const CellGroup> groups, std::size_t cells) {
    std::uint64_t next_free = 0;
    for (const CellGroup& g : groups) {
        const std::uint64_t end = std::uint64_t{g.first} + g.count;
        if (g.first < next_free || end > cells) {
            fatal("box layout: cell groups overlap, are out of order or run past the cells");
        }
        next_free = end;
    }
}

}  // namespace

LayoutCache solve_box_layout(const BoxLayoutData& data) {
    const std::span<const LayoutInfo> cells = data.cells;
    const std::size_t n = cells.size();
    check_groups(data.groups, n);

    // `size` starts with the preferred sizes; only the stretch branch changes them, in place.
    std::vector<float> min(n), max(n), size(n), stretch(n);
    float preferred_sum = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const ResolvedBounds b = resolve_bounds(cells[i], data.size);
        min[i] = b.min;
        max[i] = b.max;
        size[i] = b.preferred;
        stretch[i] = cells[i].stretch;
        preferred_sum += b.preferred;
    }

    const float inner = data.size - (data.padding_before + data.padding_after);
    const float gaps = detail::spacing_total(data.spacing, n);
    float start = data.padding_before;
    float step = data.spacing;
    // A strict comparison: an exact fit or a NaN counts as no room and goes to the stretch branch.
    const bool room_to_spare = inner > preferred_sum + gaps;
    if (data.alignment == LayoutAlignment::Center && room_to_spare) {
        // With size 100, no padding, two cells of 20 and gaps of 10, 50 is left over and the block
        // starts at 25.
        start = data.padding_before + (inner - preferred_sum - gaps) / 2.0f;
    } else if (data.alignment == LayoutAlignment::SpaceBetween && room_to_spare) {
        // The same numbers give a step of 10 + 50 = 60, so the cells start at 0 and 80 and the
        // last ends at 100. A single cell has no neighbour to divide by and stays at the padding.
        if (n > 1) step = data.spacing + (inner - preferred_sum - gaps) / static_cast<float>(n - 1);
    } else {
        detail::share_space(size, min, max, stretch, inner - gaps);
    }

    std::size_t group_cells = 0;
    for (const CellGroup& g : data.groups) group_cells += g.count;
    // A group counts as one declared element however many cells it has. Three cells of which two
    // form a group: 3 - 2 + 1 = 2 declared, and 2 * (2 + 2) = 8 floats.
    const std::size_t declared = n - group_cells + data.groups.size();
    const std::size_t length = 2 * (declared + group_cells);
    std::vector<float> out(length, 0.0f);

    // Walk the cells in order, giving plain cells the next declared pair and
    // each group its index pair plus room after the declared pairs.
    std::size_t slot = 0;
    std::size_t next_instance = 2 * declared;
    std::size_t g = 0;
    std::vector<std::size_t> cell_index(n);
    // Runs once more at `i == n` so that an empty group after the last cell still gets its index
    // pair.
    for (std::size_t i = 0; i <= n;) {
        if (g < data.groups.size() && data.groups[g].first == i) {
            const std::size_t first = next_instance;
            const bool stored = first < length;
            // An empty group followed by a filled one gets the same index as that one, so the
            // index alone does not show that a group is empty.
            out[slot] = stored ? static_cast<float>(first) : 0.0f;
            out[slot + 1] = stored ? static_cast<float>(first + 1) : 0.0f;
            slot += 2;
            for (std::uint32_t k = 0; k < data.groups[g].count; ++k) {
                cell_index[i + k] = next_instance;
                next_instance += 2;
            }
            i += data.groups[g].count;
            ++g;
            // The same index is looked at again, because an empty group does not advance it and
            // another group may start there.
            continue;
        }
        if (i == n) break;
        cell_index[i] = slot;
        slot += 2;
        ++i;
    }

    float position = start;
    for (std::size_t i = 0; i < n; ++i) {
        // Positions follow cell order even where the slots do not, since group instances are
        // stored after the declared pairs.
        out[cell_index[i]] = position;
        out[cell_index[i] + 1] = size[i];
        position = position + size[i] + step;
    }
    return LayoutCache(std::move(out));
}

LayoutInfo box_layout_info_along(std::span<const LayoutInfo> cells, float spacing, float padding_before,
                                 float padding_after, LayoutAlignment alignment) {
    float min_sum = 0.0f;
    float preferred_sum = 0.0f;
    float max_sum = 0.0f;
    float stretch_sum = 0.0f;
    for (const LayoutInfo& cell : cells) {
        // Percentages need a parent size, which an info does not have.
        const ResolvedBounds b = resolve_bounds(cell, std::nanf(""));
        // NaN is replaced before adding, as one NaN would otherwise spoil the whole sum.
        min_sum += detail::nan_to(b.min, 0.0f);
        preferred_sum += detail::nan_to(b.preferred, 0.0f);
        max_sum += detail::nan_to(b.max, kUnboundedMax);
        stretch_sum += detail::nan_to(cell.stretch, 0.0f);
    }
    const float base = padding_before + padding_after + detail::spacing_total(spacing, cells.size());
    LayoutInfo info;
    info.min = base + min_sum;
    info.preferred = base + preferred_sum;
    // Several unbounded cells add up beyond the limit, so the sum is capped.
    info.max = alignment == LayoutAlignment::Stretch ? min_ignoring_nan(base + max_sum, kUnboundedMax) : kUnboundedMax;
    info.stretch = stretch_sum;
    return info;
}

LayoutInfo box_layout_info_across(std::span<const LayoutInfo> cells, float padding_before, float padding_after) {
    float largest_min = 0.0f;
    float smallest_max = kUnboundedMax;
    float largest_preferred = 0.0f;
    float min_percent = 0.0f;
    float max_percent = 100.0f;
    float stretch = kUnboundedMax;
    for (const LayoutInfo& cell : cells) {
        largest_min = max_ignoring_nan(largest_min, cell.min);
        smallest_max = min_ignoring_nan(smallest_max, cell.max);
        largest_preferred = max_ignoring_nan(largest_preferred, cell.preferred);
        min_percent = max_ignoring_nan(min_percent, cell.min_percent);
        max_percent = min_ignoring_nan(max_percent, cell.max_percent);
        stretch = min_ignoring_nan(stretch, cell.stretch);
    }
    // When cells disagree, the minimum wins: a minimum of 50 and a maximum of 30 give an upper
    // bound of 50, and the preferred size is then kept between the two.
    const float upper = max_ignoring_nan(smallest_max, largest_min);
    const float padding = padding_before + padding_after;
    return LayoutInfo{
        padding + upper,
        max_percent,
        padding + largest_min,
        min_percent,
        padding + min_ignoring_nan(upper, max_ignoring_nan(largest_min, largest_preferred)),
        stretch,
    };
}

}  // namespace tk
