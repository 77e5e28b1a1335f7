/*
 * Checks how grid records become cells and how cells plus per-cell constraints become positions
 * and sizes along one axis. Most tests place the 29-key keypad with organise_grid, then pass the
 * cells to solve_grid_layout or grid_layout_info with one LayoutInfo per cell, in the same order.
 * A solved cache holds a position and a size per cell, so cell n is read at entries 2n and 2n + 1.
 * Expected numbers are compared exactly, which works because they come out as whole numbers.
 */
#include "toolkit/layout/grid_layout.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "toolkit/layout/tests/print_layout.hpp"

namespace {

using tk::GridCell;
using tk::GridCellRecord;
using tk::LayoutInfo;
using tk::Orientation;

constexpr float kMax = tk::kUnboundedMax;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// In a record's column or row, leaves that coordinate to the placement.
constexpr float kAuto = tk::kGridAuto;

// The keypad: 29 keys in rows of five, "=" (the last) in column 3 spanning 2.
std::vector<GridCellRecord> keypad_records() {
    // Records 0, 5, 10 and so on up to 25 carry the new-row flag, so record 28 lands in row 5
    // after three ordinary keys.
    std::vector<GridCellRecord> records(29);
    for (std::size_t i = 0; i < records.size(); ++i) records[i].new_row = i % 5 == 0;
    records[28].column = 3;
    records[28].column_span = 2;
    return records;
}

// Copies the entries out, so the result outlives a temporary cache and compares directly with an
// expected vector.
std::vector<float> entries(const tk::LayoutCache& cache) { return {cache.entries().begin(), cache.entries().end()}; }

TEST(GridOrganiser, KeypadRowsOfFiveWithASpanningKey) {
    const std::vector<GridCell> cells = tk::organise_grid(keypad_records());
    ASSERT_EQ(cells.size(), 29u);
    for (std::uint16_t i = 0; i < 28; ++i) {
        const auto row = static_cast<std::uint16_t>(i / 5);
        const auto column = static_cast<std::uint16_t>(i % 5);
        EXPECT_EQ(cells[i], (GridCell{column, 1, row, 1})) << "key " << i + 1;
    }
    // Row 5 began at record 25, and an explicit column does not leave it.
    EXPECT_EQ(cells[28], (GridCell{3, 2, 5, 1}));
}

TEST(GridOrganiser, PlacementRules) {
    // Records list new_row, column, row, column span and row span; cells list column, column span,
    // row and row span. Out-of-range values are clamped to 16 bits: column -2 and row NaN give 0,
    // a span of 1e9 gives 65535 and a span of -1 gives 0.
    struct Case {
        const char* name;
        std::vector<GridCellRecord> records;
        std::vector<GridCell> expected;
    };
    const Case cases[] = {
        {"new-row flag on the first record is no new row",
         {{true, kAuto, kAuto, 1, 1}, {false, kAuto, kAuto, 1, 1}},
         {{0, 1, 0, 1}, {1, 1, 0, 1}}},
        {"explicit row changing rows starts at column 0",
         {{false, kAuto, kAuto, 1, 1}, {false, kAuto, 2, 1, 1}, {false, kAuto, kAuto, 1, 1}},
         {{0, 1, 0, 1}, {0, 1, 2, 1}, {1, 1, 2, 1}}},
        {"explicit same row keeps the column",
         {{false, kAuto, kAuto, 2, 1}, {false, kAuto, 0, 1, 3}},
         {{0, 2, 0, 1}, {2, 1, 0, 3}}},
        {"explicit column is used unchanged and moves the current column",
         {{false, 4, kAuto, 1, 1}, {false, 1, kAuto, 1, 1}, {false, kAuto, kAuto, 1, 1}},
         {{4, 1, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}}},
        {"negative, NaN and huge values", {{false, -2, kNaN, 1e9f, -1}}, {{0, 65535, 0, 0}}},
        {"fractions are truncated", {{false, 2.7f, 1.5f, 1.9f, 1}}, {{2, 1, 1, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(tk::organise_grid(c.records), c.expected) << c.name;
}

// Along x every key asks for no width: no minimum, no preference, no stretch.
TEST(GridLayout, KeypadColumnsShareTheWidthEqually) {
    const std::vector<GridCell> cells = tk::organise_grid(keypad_records());
    const std::vector<LayoutInfo> constraints(29, LayoutInfo{kMax, 100, 0, 0, 0, 0});
    struct Case {
        float width;
        float column_width;
    };
    // Padding takes 30 and the four gaps 20, so 350 leaves 300, or 60 for each of five columns. A
    // width of 50 leaves nothing, and 600 leaves 550, or 110 each.
    for (const Case c : {Case{350, 60}, Case{50, 0}, Case{600, 110}}) {
        const auto cache = tk::solve_grid_layout({c.width, 5, 15, 15, cells}, constraints, Orientation::Horizontal);
        ASSERT_EQ(cache.size(), 58u);
        for (std::size_t key = 0; key < 28; ++key) {
            const float column = static_cast<float>(key % 5);
            EXPECT_EQ(cache.at(2 * key), 15 + column * (c.column_width + 5)) << c.width << " " << key;
            EXPECT_EQ(cache.at(2 * key + 1), c.column_width) << c.width << " " << key;
        }
        // Entry 46 is the position of key index 23, which sits in column index 3 like "=".
        EXPECT_EQ(cache.at(56), cache.at(46)) << c.width;  // "=" starts at column 4
        // A spanning cell also covers the gap between its columns: 60 + 5 + 60 = 125 at width 350.
        EXPECT_EQ(cache.at(57), 2 * c.column_width + 5) << c.width;
    }
    // At the window's smallest width: columns at 15, 80, 145, 210 and 275.
    const auto at_350 = tk::solve_grid_layout({350, 5, 15, 15, cells}, constraints, Orientation::Horizontal);
    // Ten entries are the position and size pairs of the first row's five keys.
    EXPECT_EQ(std::vector<float>(at_350.entries().begin(), at_350.entries().begin() + 10),
              (std::vector<float>{15, 60, 80, 60, 145, 60, 210, 60, 275, 60}));
    EXPECT_EQ(at_350.at(56), 210);
    EXPECT_EQ(at_350.at(57), 125);
}

TEST(GridLayout, KeypadRowsGrowFromTheirTallestPreferredAndNeverGoBelowMin) {
    const std::vector<GridCell> cells = tk::organise_grid(keypad_records());
    // LayoutInfo lists max, max percent, min, min percent, preferred and stretch: here a minimum
    // of 32, a preferred 36 and no stretch.
    std::vector<LayoutInfo> constraints(29, LayoutInfo{kMax, 100, 32, 0, 36, 0});
    constraints[2].preferred = 40;  // the first row is 4 taller than the others
    struct Case {
        float height;
        std::vector<float> row_heights;
    };
    // Padding and five gaps take 55. The preferred heights add up to 40 + 5 * 36 = 220, so 275
    // fits them exactly; 335 leaves 280, which is 60 more and is shared equally although no row
    // has a stretch. The minimums add up to 192, reached at 247; below that the rows keep 32 and
    // run past the grid's end.
    const Case cases[] = {
        {335, {50, 46, 46, 46, 46, 46}},  // 60 to spare: 10 per row
        {275, {40, 36, 36, 36, 36, 36}},  // exactly the preferred height
        {247, {32, 32, 32, 32, 32, 32}},  // shrunk to the minimum
        {100, {32, 32, 32, 32, 32, 32}},  // too low: overflows
    };
    for (const Case& c : cases) {
        const auto cache = tk::solve_grid_layout({c.height, 5, 15, 15, cells}, constraints, Orientation::Vertical);
        float y = 15;
        for (std::size_t key = 0; key < 29; ++key) {
            const std::size_t row = key == 28 ? 5 : key / 5;
            // The first key of a row moves y past the row above and one gap: at height 335 the
            // second row starts at 15 + 50 + 5 = 70.
            if (key > 0 && row != (key - 1) / 5 && key != 28) y += c.row_heights[row - 1] + 5;
            EXPECT_EQ(cache.at(2 * key), y) << c.height << " key " << key + 1;
            EXPECT_EQ(cache.at(2 * key + 1), c.row_heights[row]) << c.height << " key " << key + 1;
        }
    }
}

TEST(GridLayout, SpanningCellWidensTheColumnsItCovers) {
    // Two columns of 10 and a cell across both that needs 50 with spacing 10.
    const std::vector<GridCell> cells = {{0, 1, 0, 1}, {1, 1, 0, 1}, {0, 2, 1, 1}};
    const std::vector<LayoutInfo> constraints = {
        {kMax, 100, 10, 0, 10, 0}, {kMax, 100, 10, 0, 10, 0}, {kMax, 100, 50, 0, 70, 0}};
    // The columns alone give 10 + 10 + 10 = 30, so the spanning cell's minimum of 50 adds 10 to
    // each, making 20. Its preferred 70 likewise makes each column prefer 30.
    EXPECT_EQ(tk::grid_layout_info(cells, constraints, 10, 0, 0, Orientation::Horizontal),
              (LayoutInfo{kMax, 100, 50, 0, 70, 0}));
    // At 50 the preferred total of 70 does not fit, so both columns shrink to their minimum of 20,
    // and the spanning cell gets 20 + 10 + 20 = 50.
    EXPECT_EQ(entries(tk::solve_grid_layout({50, 10, 0, 0, cells}, constraints, Orientation::Horizontal)),
              (std::vector<float>{0, 20, 30, 20, 0, 50}));
}

TEST(GridLayout, PercentagesResolveAgainstTheGridSize) {
    const std::vector<GridCell> cells = {{0, 1, 0, 1}, {1, 1, 0, 1}};
    // Half of 200 is the first column's minimum of 100; the second has a stretch of 1 and takes
    // the remaining 100.
    const std::vector<LayoutInfo> constraints = {{kMax, 100, 0, 50, 0, 0}, {kMax, 100, 0, 0, 0, 1}};
    EXPECT_EQ(entries(tk::solve_grid_layout({200, 0, 0, 0, cells}, constraints, Orientation::Horizontal)),
              (std::vector<float>{0, 100, 100, 100}));
}

TEST(GridLayoutInfo, SumsTracksWithPaddingAndSpacing) {
    const std::vector<GridCell> cells = tk::organise_grid(keypad_records());
    const std::vector<LayoutInfo> along_x(29, LayoutInfo{kMax, 100, 0, 0, 0, 0});
    // Nothing is asked for, so 30 of padding and 20 of gaps remain; a sum with unbounded columns
    // stays at kMax instead of overflowing.
    EXPECT_EQ(tk::grid_layout_info(cells, along_x, 5, 15, 15, Orientation::Horizontal),
              (LayoutInfo{kMax, 100, 50, 0, 50, 0}));

    std::vector<LayoutInfo> along_y(29, LayoutInfo{60, 100, 32, 0, 36, 1});
    along_y[7].min = 40;                                 // row 2 needs 40
    // NaN fields are ignored, so the last row takes its numbers from the three other keys in it.
    along_y[28] = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};  // "=" asks for nothing
    // Six maximums of 60 plus 55 give 415, and six stretches of 1 give 6. The raised minimum of 40
    // also lifts that row's preferred from 36 to 40.
    EXPECT_EQ(tk::grid_layout_info(cells, along_y, 5, 15, 15, Orientation::Vertical),
              (LayoutInfo{415, 100, 55 + 32 * 5 + 40, 0, 55 + 36 * 5 + 40, 6}));
}

TEST(GridLayoutDeathTest, ConstraintCountMustMatchTheCells) {
    const std::vector<GridCell> cells = {{0, 1, 0, 1}, {1, 1, 0, 1}};
    const std::vector<LayoutInfo> one = {LayoutInfo{}};
    // The call must end the process, so it runs in a child process whose error output is matched
    // against the message.
    EXPECT_DEATH(tk::solve_grid_layout({100, 0, 0, 0, cells}, one, Orientation::Horizontal),
                 "1 constraints for 2 cells");
}

}  // namespace
