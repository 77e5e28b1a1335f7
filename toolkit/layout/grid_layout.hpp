// Grid layouts: placing cells in rows and columns, then solving one axis at a
// time. A cell spanning several columns (rows) runs from the start of its
// first to the end of its last.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/layout/layout_cache.hpp"
#include "toolkit/layout/layout_info.hpp"
#include "toolkit/layout/orientation.hpp"

namespace tk {

// A row or column that the organiser chooses.
inline constexpr float kGridAuto = 65536.0f;

// A grid child as declared: explicit places counted from 0, or kGridAuto.
struct GridCellRecord {
    bool new_row = false;
    float column = kGridAuto;
    float row = kGridAuto;
    float column_span = 1.0f;
    float row_span = 1.0f;
};

// A placed cell, counted from 0.
struct GridCell {
    std::uint16_t column = 0;
    std::uint16_t column_span = 1;
    std::uint16_t row = 0;
    std::uint16_t row_span = 1;

    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// Places the records in order: a new-row flag (after the first record) starts
// the next row at column 0; an explicit row becomes the current row (column 0
// again when it changes rows); an automatic column is the current one; after
// each cell the current column is its column plus its span. Values beyond
// 65535 are held there, negative ones give 0 and NaN counts as automatic.
std::vector<GridCell> organise_grid(std::span<const GridCellRecord> records);

struct GridLayoutData {
    float size = 0.0f;
    float spacing = 0.0f;
    float padding_before = 0.0f;
    float padding_after = 0.0f;
    std::span<const GridCell> cells;
};

// A (position, size) pair per cell, in cell order, along `orientation`.
// `constraints` holds one info per cell along that axis; a different count is
// a broken invariant and ends the program.
LayoutCache solve_grid_layout(const GridLayoutData& data, std::span<const LayoutInfo> constraints,
                              Orientation orientation);

// What the grid needs along `orientation`: the columns' (rows') minima,
// preferred sizes, maxima and stretches summed, plus padding and spacing.
LayoutInfo grid_layout_info(std::span<const GridCell> cells, std::span<const LayoutInfo> constraints, float spacing,
                            float padding_before, float padding_after, Orientation orientation);

}  // namespace tk
