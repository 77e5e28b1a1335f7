/*
 * Places cells in a grid and solves one axis at a time. organise_grid turns records with optional
 * positions into fixed rows and columns; these cells then go, with one constraint per cell in the
 * same order, to the solve or to the info function. Both first merge the constraints into one set
 * of bounds per column or row, here called a track. The solve shares the space among the tracks
 * and reads each cell's position and size from them, while the info function sums the tracks.
 */
#include "toolkit/layout/grid_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include "toolkit/core/fatal.hpp"
#include "toolkit/core/numeric.hpp"
#include "toolkit/layout/space_sharing.hpp"

namespace tk {

namespace {

// The largest value that fits the 16-bit fields of a cell; rows, columns and spans are capped here
// and do not wrap around.
constexpr std::uint32_t kLargestPlace = 65535;

bool is_auto(float value) { return !(value < kGridAuto); }  // NaN is automatic too

std::uint32_t to_place(float value) {
    // The cap is applied in 64 bits, before narrowing, so a huge index ends at the limit instead
    // of wrapping to a small one.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(saturating_index(value), kLargestPlace));
}

std::uint16_t held(std::uint32_t value) { return static_cast<std::uint16_t>(std::min(value, kLargestPlace)); }

// A cell's first track and, spans of 0 counting as 1, its track count.
struct Extent {
    std::size_t first;
    std::size_t count;
};

Extent extent(const GridCell& cell, Orientation orientation) {
    if (orientation == Orientation::Horizontal) {
        return {cell.column, std::max<std::size_t>(cell.column_span, 1)};
    }
    return {cell.row, std::max<std::size_t>(cell.row_span, 1)};
}

// The combined constraints of the columns (rows) along one axis.
struct Tracks {
    std::vector<float> min, max, preferred, stretch;
};

// Single-span cells set their track's bounds (largest min and preferred,
// smallest max and stretch, NaN ignored); a spanning cell then widens its tracks evenly
// when they fall short of its min or preferred size together with the
// spacing between them.
Tracks combine_tracks(std::span<const GridCell> cells, std::span<const LayoutInfo> constraints, Orientation orientation,
                      float spacing, float parent_size) {
    // Constraints are matched to cells by index, so a different count would read past the end or
    // pair the wrong ones.
    if (constraints.size() != cells.size()) {
        fatal("grid layout: " + std::to_string(constraints.size()) + " constraints for " +
              std::to_string(cells.size()) + " cells");
    }
    std::size_t count = 0;
    for (const GridCell& cell : cells) {
        const Extent e = extent(cell, orientation);
        // The furthest end of any cell sets the track count. Tracks that no cell touches still
        // exist, with minimum, preferred size and stretch 0.
        count = std::max(count, e.first + e.count);
    }
    Tracks t{std::vector<float>(count, 0.0f), std::vector<float>(count, kUnboundedMax), std::vector<float>(count, 0.0f),
             std::vector<float>(count, 0.0f)};
    // Stretch starts at 0, and taking the smallest against that would never leave 0. The first
    // cell of a track therefore sets the value and later ones can only lower it.
    std::vector<bool> has_cell(count, false);

    std::vector<ResolvedBounds> bounds(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        bounds[i] = resolve_bounds(constraints[i], parent_size);
        const Extent e = extent(cells[i], orientation);
        // Spanning cells wait for the second pass, because what they still lack is known only once
        // the single-span cells have set their tracks.
        if (e.count != 1) continue;
        const std::size_t k = e.first;
        t.min[k] = max_ignoring_nan(t.min[k], bounds[i].min);
        t.max[k] = min_ignoring_nan(t.max[k], bounds[i].max);
        t.preferred[k] = max_ignoring_nan(t.preferred[k], bounds[i].preferred);
        const float stretch = constraints[i].stretch;
        t.stretch[k] = has_cell[k] ? min_ignoring_nan(t.stretch[k], stretch) : stretch;
        has_cell[k] = true;
    }

    // A cell over two tracks of 20 and 30 with spacing 5 that needs 75 has 55; the missing 20 is
    // split, giving 30 and 40. A NaN need changes nothing.
    const auto widen = [&](std::vector<float>& field, const Extent& e, float need) {
        float have = detail::spacing_total(spacing, e.count);
        for (std::size_t k = e.first; k < e.first + e.count; ++k) have += field[k];
        if (!(need > have)) return;
        const float share = (need - have) / static_cast<float>(e.count);
        for (std::size_t k = e.first; k < e.first + e.count; ++k) field[k] += share;
    };
    // Goes in cell order, so a later spanning cell counts what earlier ones added. Only minimum
    // and preferred size are passed on; a spanning cell's maximum and stretch have no effect on
    // its tracks.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Extent e = extent(cells[i], orientation);
        if (e.count == 1) continue;
        widen(t.min, e, bounds[i].min);
        widen(t.preferred, e, bounds[i].preferred);
    }

    for (std::size_t k = 0; k < count; ++k) {
        t.stretch[k] = detail::nan_to(t.stretch[k], 0.0f);
        // The maximum is raised to the minimum first, since widening may have pushed the minimum
        // above it and std::clamp requires ordered bounds.
        t.max[k] = max_ignoring_nan(t.max[k], t.min[k]);
        t.preferred[k] = std::clamp(detail::nan_to(t.preferred[k], t.min[k]), t.min[k], t.max[k]);
    }
    return t;
}

}  // namespace

std::vector<GridCell> organise_grid(std::span<const GridCellRecord> records) {
    std::vector<GridCell> cells;
    cells.reserve(records.size());
    // The row and column where the next automatic cell goes.
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const GridCellRecord& r = records[i];
        // A new row on the first record is ignored, so the grid begins at row 0 either way.
        if (r.new_row && i > 0) {
            row = std::min(row + 1, kLargestPlace);
            column = 0;
        }
        if (!is_auto(r.row)) {
            const std::uint32_t explicit_row = to_place(r.row);
            // Naming the current row again continues after the previous cell; only a change of row
            // goes back to column 0.
            if (explicit_row != row) column = 0;
            row = explicit_row;
        }
        const std::uint32_t cell_column = is_auto(r.column) ? column : to_place(r.column);
        const std::uint32_t column_span = to_place(r.column_span);
        cells.push_back(GridCell{held(cell_column), held(column_span), held(row), held(to_place(r.row_span))});
        // A cell at column 3 with span 2 sends the next automatic one to column 5. A span of 0
        // does not advance, so the next automatic cell gets the same column.
        column = std::min(cell_column + column_span, kLargestPlace);
    }
    return cells;
}

LayoutCache solve_grid_layout(const GridLayoutData& data, std::span<const LayoutInfo> constraints,
                              Orientation orientation) {
    Tracks t = combine_tracks(data.cells, constraints, orientation, data.spacing, data.size);
    const std::size_t count = t.min.size();
    const float available =
        data.size - (data.padding_before + data.padding_after + detail::spacing_total(data.spacing, count));

    // An alias, not a copy: sharing the space overwrites the preferred sizes with the final ones.
    std::vector<float>& size = t.preferred;
    detail::share_space(size, t.min, t.max, t.stretch, available);

    std::vector<float> position(count);
    float next = data.padding_before;
    for (std::size_t k = 0; k < count; ++k) {
        position[k] = next;
        next = next + size[k] + data.spacing;
    }

    std::vector<float> out;
    out.reserve(2 * data.cells.size());
    for (const GridCell& cell : data.cells) {
        const Extent e = extent(cell, orientation);
        float span_size = size[e.first];
        for (std::size_t k = e.first + 1; k < e.first + e.count; ++k) {
            // The gaps inside a span belong to the cell: tracks of 30 and 40 with spacing 5 make
            // it 75 wide.
            span_size = span_size + data.spacing + size[k];
        }
        // Pairs follow cell order, so cell i is found at entries 2i and 2i + 1.
        out.push_back(position[e.first]);
        out.push_back(span_size);
    }
    return LayoutCache(std::move(out));
}

LayoutInfo grid_layout_info(std::span<const GridCell> cells, std::span<const LayoutInfo> constraints, float spacing,
                            float padding_before, float padding_after, Orientation orientation) {
    // Percentages need a parent size, which an info does not have.
    const Tracks t = combine_tracks(cells, constraints, orientation, spacing, std::nanf(""));
    const std::size_t count = t.min.size();
    float min = 0.0f, preferred = 0.0f, max = 0.0f, stretch = 0.0f;
    for (std::size_t k = 0; k < count; ++k) {
        min += t.min[k];
        preferred += t.preferred[k];
        max += t.max[k];
        stretch += t.stretch[k];
    }
    const float spacing_total = detail::spacing_total(spacing, count);
    const auto with_edges = [&](float sum) { return sum + padding_before + padding_after + spacing_total; };
    LayoutInfo info;
    info.min = with_edges(min);
    info.preferred = with_edges(preferred);
    // Unbounded tracks sum to more than the limit, so the total is brought back to it.
    info.max = min_ignoring_nan(with_edges(max), kUnboundedMax);
    // Stretch is added per track, so several cells sharing one column count once, with the
    // smallest factor among its single-span cells.
    info.stretch = stretch;
    return info;
}

}  // namespace tk
