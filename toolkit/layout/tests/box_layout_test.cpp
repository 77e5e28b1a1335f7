/*
 * Checks the box solver and its two size queries against exact numbers. The solver tests build
 * cells from a few small constraint helpers, solve once and mostly compare the whole flat list of
 * entries, so a misplaced index entry shows up as well as a wrong size. Entries come in (position,
 * size) pairs, one pair per declared cell or group; a group's pair holds indices, and the pairs of
 * its instances follow all the declared ones. Expected values are whole or end in .5, which floats
 * hold exactly, so plain equality is enough.
 */
#include "toolkit/layout/box_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "toolkit/layout/tests/print_layout.hpp"

namespace {

using tk::CellGroup;
using tk::LayoutAlignment;
using tk::LayoutInfo;

constexpr float kMax = tk::kUnboundedMax;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// What a one-line text reports: min and preferred its measured size.
LayoutInfo text(float size) { return LayoutInfo{kMax, 100, size, 0, size, 0}; }
// Between its minimum and preferred size the cell can give way when space is short. With stretch 0
// it takes free space just when no other cell that can still grow has a stretch.
LayoutInfo text(float min, float preferred) { return LayoutInfo{kMax, 100, min, 0, preferred, 0}; }
// Minimum and maximum coincide, so sharing out space can never move this size.
LayoutInfo fixed(float size) { return LayoutInfo{size, 100, size, 0, size, 0}; }

// A span has no equality operator, so the entries are copied into a vector that can be compared
// and printed.
std::vector<float> entries(const tk::LayoutCache& cache) { return {cache.entries().begin(), cache.entries().end()}; }

// A key's content row: padding 10, spacing 5, centred, an icon group then a
// label group.
std::vector<float> content_row(float width, std::vector<LayoutInfo> icon, std::vector<LayoutInfo> label) {
    std::vector<LayoutInfo> cells = icon;
    cells.insert(cells.end(), label.begin(), label.end());
    // Both groups are declared even when one is empty, so the icon's index pair stays at entries 0
    // and 1 and the label's at 2 and 3, whichever parts are present.
    const auto icons = static_cast<std::uint32_t>(icon.size());
    const CellGroup groups[] = {{0, icons}, {icons, static_cast<std::uint32_t>(label.size())}};
    // The leading values are size, spacing, padding before and padding after, in that order.
    return entries(tk::solve_box_layout({width, 5, 10, 10, LayoutAlignment::Center, cells, groups}));
}

TEST(BoxLayout, ContentRowCentresOrFallsBackToStretch) {
    struct Case {
        const char* name;
        float width;
        std::vector<LayoutInfo> icon, label;
        std::vector<float> expected;
    };
    // With icon and label in a width of 60, the padding leaves 40 and the content takes 20 + 5 +
    // 10 = 35, so half of the remaining 5 puts the icon at 12.5 and the label at 12.5 + 20 + 5 =
    // 37.5. At width 30 just 10 is left for a preferred 16, so the label shrinks to 10; at width
    // 20 nothing is left and it stops at its minimum 8. An empty group has index entries 0, 0.
    const Case cases[] = {
        {"label only", 60, {}, {text(10)}, {4, 5, 4, 5, 25, 10}},
        {"wider key", 80, {}, {text(20)}, {4, 5, 4, 5, 30, 20}},
        {"icon only", 60, {text(24)}, {}, {4, 5, 0, 0, 18, 24}},
        {"icon and label", 60, {text(20)}, {text(10)}, {4, 5, 6, 7, 12.5f, 20, 37.5f, 10}},
        {"no part", 60, {}, {}, {0, 0, 0, 0}},
        {"exactly full", 36, {}, {text(8, 16)}, {4, 5, 4, 5, 10, 16}},
        {"too narrow shrinks toward min", 30, {}, {text(8, 16)}, {4, 5, 4, 5, 10, 10}},
        {"never below min", 20, {}, {text(8, 16)}, {4, 5, 4, 5, 10, 8}},
        {"preferred held to max", 60, {}, {LayoutInfo{12, 100, 0, 0, 30, 0}}, {4, 5, 4, 5, 24, 12}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(content_row(c.width, c.icon, c.label), c.expected) << c.name;
    }
}

TEST(BoxLayout, SpaceBetweenPutsEndsAtThePaddingOrFallsBack) {
    struct Case {
        const char* name;
        float size;
        std::vector<LayoutInfo> cells;
        std::vector<float> expected;
    };
    // The fixed size replaces the text's 70 and sets the preferred size to 0; the cell still comes
    // out at 90 because the minimum wins over a smaller preferred size.
    const LayoutInfo theme_key = tk::fixed_size_cell(text(70), 90);
    const LayoutInfo help_key = tk::fixed_size_cell(text(40), 60);
    // In the header row 390 is left inside the padding and the cells take 220, so the other 170
    // makes two gaps of 85: 5 + 50 + 85 = 140, then 140 + 120 + 85 = 345. At 200 the cells no
    // longer fit; they are packed from the start padding and the last one ends at 225.
    const Case cases[] = {
        {"top row", 350, {theme_key, help_key}, {5, 90, 285, 60}},
        {"top row wider", 500, {theme_key, help_key}, {5, 90, 435, 60}},
        {"header row", 400, {fixed(50), text(120), fixed(50)}, {5, 50, 140, 120, 345, 50}},
        {"too narrow", 200, {fixed(50), text(120), fixed(50)}, {5, 50, 55, 120, 175, 50}},
        {"single cell stays at the start", 100, {text(20)}, {5, 20}},
    };
    for (const Case& c : cases) {
        const auto cache = tk::solve_box_layout({c.size, 0, 5, 5, LayoutAlignment::SpaceBetween, c.cells, {}});
        EXPECT_EQ(entries(cache), c.expected) << c.name;
    }
}

TEST(BoxLayout, StretchSharesByFactorsWithinBounds) {
    struct Case {
        const char* name;
        float size;
        float spacing;
        std::vector<LayoutInfo> cells;
        std::vector<float> expected;
    };
    const LayoutInfo keypad{kMax, 100, 205, 0, 295, 0};
    const LayoutInfo grows{kMax, 100, 0, 0, 0, 1};
    // Sharing runs in rounds, and a cell that reaches its bound hands the rest back. In "stretch 0
    // waits for the others" the free 90 all goes to the stretching cell, which stops at 30; the
    // remaining 60 then raises the other from 10 to 70. In "missing space from those above min" 30
    // is missing: 15 each would take the second cell below 30, so it gives 10 and the first gives
    // 20. Percentages are of the full size given, so 50 percent of 200 is a minimum of 100.
    const Case cases[] = {
        {"outer column", 520, 0, {fixed(40), fixed(111), keypad}, {0, 40, 40, 111, 151, 369}},
        {"only the unbounded cell grows",
         200,
         0,
         {fixed(25), fixed(25), fixed(25), text(0, 20)},
         {0, 25, 25, 25, 50, 25, 75, 125}},
        {"in proportion to stretch", 100, 0, {grows, LayoutInfo{kMax, 100, 0, 0, 0, 3}}, {0, 25, 25, 75}},
        {"stretch 0 waits for the others", 100, 0, {text(0, 10), LayoutInfo{30, 100, 0, 0, 0, 1}}, {0, 70, 70, 30}},
        {"a capped cell leaves the rest to others", 100, 0, {LayoutInfo{10, 100, 0, 0, 0, 1}, grows}, {0, 10, 10, 90}},
        {"spacing between cells", 100, 10, {grows, grows}, {0, 45, 55, 45}},
        {"missing space from those above min", 50, 0, {text(10, 40), text(30, 40)}, {0, 20, 20, 30}},
        {"min above the available size overflows", 20, 0, {text(15), text(15)}, {0, 15, 15, 15}},
        {"min percent", 200, 0, {LayoutInfo{kMax, 100, 0, 50, 0, 0}, grows}, {0, 100, 100, 100}},
        {"max percent", 200, 0, {LayoutInfo{kMax, 25, 0, 0, 0, 1}, grows}, {0, 50, 50, 150}},
        {"help panel column while it opens", 30, 0, {fixed(60), grows}, {0, 60, 60, 0}},
        {"help panel column open", 460, 0, {fixed(60), grows}, {0, 60, 60, 400}},
        {"slide strip: cell k at k times the window width",
         2700,
         100,
         std::vector<LayoutInfo>(7, fixed(300)),
         {0, 300, 400, 300, 800, 300, 1200, 300, 1600, 300, 2000, 300, 2400, 300}},
        {"NaN preferred and stretch count as none",
         100,
         0,
         {LayoutInfo{kMax, 100, 10, 0, kNaN, kNaN}, grows},
         {0, 10, 10, 90}},
    };
    for (const Case& c : cases) {
        const auto cache = tk::solve_box_layout({c.size, c.spacing, 0, 0, LayoutAlignment::Stretch, c.cells, {}});
        EXPECT_EQ(entries(cache), c.expected) << c.name;
    }
}

TEST(BoxLayout, CentredColumnFallsBackWhenItDoesNotFit) {
    // The content takes 60 + 15 + 210 = 285 of 400, and half of the free 115 is 57.5. The second
    // list needs 475 and its text cannot shrink below 400, so it starts at 0 and overflows.
    const std::vector<LayoutInfo> fits = {fixed(60), text(210)};
    EXPECT_EQ(entries(tk::solve_box_layout({400, 15, 0, 0, LayoutAlignment::Center, fits, {}})),
              (std::vector<float>{57.5f, 60, 132.5f, 210}));
    const std::vector<LayoutInfo> overflows = {fixed(60), text(400)};
    EXPECT_EQ(entries(tk::solve_box_layout({400, 15, 0, 0, LayoutAlignment::Center, overflows, {}})),
              (std::vector<float>{0, 60, 75, 400}));
}

// A column with three conditional one-pixel separators between its areas.
TEST(BoxLayout, GroupsGetIndexEntriesAndTheirPairsFollowTheDeclaredOnes) {
    const LayoutInfo line = fixed(1);
    // Separators absent: help panel, input, result, error, bottom line.
    {
        // Eight cells and groups are declared, so there are 16 entries even though three groups
        // are empty. That keeps the input field's pair at entries 6 and 7 whether or not the
        // separators exist, which lets callers read it by a constant index.
        const std::vector<LayoutInfo> cells = {fixed(0), fixed(60), fixed(50), fixed(0), line};
        const CellGroup groups[] = {{0, 0}, {1, 0}, {3, 0}};
        const auto cache = tk::solve_box_layout({111, 0, 0, 0, LayoutAlignment::Stretch, cells, groups});
        EXPECT_EQ(entries(cache), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 60,  //
                                                      60, 50, 0, 0, 110, 0, 110, 1}));
        EXPECT_EQ(cache.at(6), 0);   // input field's y
        EXPECT_EQ(cache.at(9), 50);  // result field's height
    }
    // All three present.
    {
        const std::vector<LayoutInfo> cells = {line, fixed(460), line, fixed(60), fixed(50), line, fixed(40), line};
        const CellGroup groups[] = {{0, 1}, {2, 1}, {5, 1}};
        const auto cache = tk::solve_box_layout({614, 0, 0, 0, LayoutAlignment::Stretch, cells, groups});
        // The instances' pairs start at entry 16, after the eight declared pairs. Entry 4 holds
        // 18, where the second separator's y of 461 is stored; entry 11 holds 21, where the third
        // one's height is.
        EXPECT_EQ(entries(cache), (std::vector<float>{16, 17,  1,  460, 18, 19, 462, 60,  522, 50,  20,
                                                      21, 573, 40, 613, 1,  0,  1,   461, 1,   572, 1}));
        EXPECT_EQ(cache.indexed(4), 461);  // second separator's y
        EXPECT_EQ(cache.indexed(11), 1);   // third separator's height
    }
}

TEST(BoxLayout, RepeatedGroupStoresEveryInstance) {
    const std::vector<LayoutInfo> cells = {fixed(10), fixed(20), fixed(30), fixed(40)};
    const CellGroup groups[] = {{1, 3}};
    const auto cache = tk::solve_box_layout({100, 0, 0, 0, LayoutAlignment::Stretch, cells, groups});
    // The group's index pair names its first instance, at entries 4 and 5. The others follow
    // without index entries of their own, so instance k, counted from 0, is at entries 4 + 2k and
    // 5 + 2k.
    EXPECT_EQ(entries(cache), (std::vector<float>{0, 10, 4, 5, 10, 20, 30, 30, 60, 40}));
}

TEST(BoxLayout, UnequalPaddingIsKeptAtEachEnd) {
    const std::vector<LayoutInfo> grows = {LayoutInfo{kMax, 100, 0, 0, 20, 1}};
    // Stretching fills 100 - 10 - 30 = 60. Centring ignores the stretch, keeps the preferred 20
    // and puts half of the free 40 after the leading padding: 10 + 20 = 30.
    EXPECT_EQ(entries(tk::solve_box_layout({100, 0, 10, 30, LayoutAlignment::Stretch, grows, {}})),
              (std::vector<float>{10, 60}));
    EXPECT_EQ(entries(tk::solve_box_layout({100, 0, 10, 30, LayoutAlignment::Center, grows, {}})),
              (std::vector<float>{30, 20}));
}

TEST(BoxLayout, NaNSizeLeavesCellsAtTheirPreferredSizes) {
    const std::vector<LayoutInfo> cells = {text(10), text(20)};
    for (const LayoutAlignment alignment :
         {LayoutAlignment::Stretch, LayoutAlignment::Center, LayoutAlignment::SpaceBetween}) {
        const auto cache = tk::solve_box_layout({kNaN, 5, 10, 10, alignment, cells, {}});
        // This must stop the test on a mismatch, because reading past the end of a cache ends the
        // whole program.
        ASSERT_EQ(cache.size(), 4u);
        EXPECT_EQ(cache.at(0), 10);  // laid out from the padding, at the preferred sizes
        EXPECT_EQ(cache.at(1), 10);
        EXPECT_EQ(cache.at(3), 20);
    }
}

TEST(BoxLayoutDeathTest, GroupsOutOfOrderEndTheProgram) {
    const std::vector<LayoutInfo> cells = {text(1), text(2), text(3)};
    // The first group covers cells 0 and 1, so the next may not start before cell 2. The group
    // further down runs to cell 3 while the last cell is 2.
    const CellGroup overlapping[] = {{0, 2}, {1, 1}};
    EXPECT_DEATH(tk::solve_box_layout({10, 0, 0, 0, LayoutAlignment::Stretch, cells, overlapping}), "cell groups");
    const CellGroup past_end[] = {{2, 2}};
    EXPECT_DEATH(tk::solve_box_layout({10, 0, 0, 0, LayoutAlignment::Stretch, cells, past_end}), "cell groups");
}

TEST(BoxLayoutInfo, AlongTheAxisSumsTheCells) {
    struct Case {
        const char* name;
        std::vector<LayoutInfo> cells;
        LayoutAlignment alignment;
        LayoutInfo expected;
    };
    // Spacing is 5 and the paddings add 20. For the two-cell stretch sum, the minimum is 20 + 15 +
    // 5 + 20 = 60, and the preferred size is 20 + 25 + 5 + 20 = 70 because the second cell's 30 is
    // held to its maximum 25. A cell of NaN fields adds no length but still counts for spacing: 4
    // + 5 + 20 = 29.
    const Case cases[] = {
        {"label min 15 preferred 20", {text(15, 20)}, LayoutAlignment::Center, {kMax, 100, 35, 0, 40, 0}},
        {"no cells", {}, LayoutAlignment::Center, {kMax, 100, 20, 0, 20, 0}},
        {"preferred held to max, stretches summed",
         {LayoutInfo{kMax, 100, 20, 0, 20, 1}, LayoutInfo{25, 100, 15, 0, 30, 2}},
         LayoutAlignment::Center,
         {kMax, 100, 60, 0, 70, 3}},
        {"a stretch box caps its max", {fixed(60), fixed(50)}, LayoutAlignment::Stretch, {135, 100, 135, 0, 135, 0}},
        {"unbounded cells stay finite", {text(1), text(2)}, LayoutAlignment::Stretch, {kMax, 100, 28, 0, 28, 0}},
        {"NaN fields count as nothing",
         {LayoutInfo{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}, text(4)},
         LayoutAlignment::Stretch,
         {kMax, 100, 29, 0, 29, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tk::box_layout_info_along(c.cells, 5, 10, 10, c.alignment), c.expected) << c.name;
    }
    // The slide strip's preferred width: 7 x 300 + 6 x (W - 300) with W = 400.
    EXPECT_EQ(tk::box_layout_info_along(std::vector<LayoutInfo>(7, fixed(300)), 100, 0, 0, LayoutAlignment::Stretch)
                  .preferred,
              2700);
}

TEST(BoxLayoutInfo, AcrossTheAxisCombinesTheCells) {
    struct Case {
        const char* name;
        std::vector<LayoutInfo> cells;
        LayoutInfo expected;
    };
    // Across the axis the cells overlap instead of adding up: the largest minimum and the smallest
    // maximum and stretch count, plus 20 of padding on lengths. A minimum of 50 against a maximum
    // of 30 raises the maximum, giving 70 for both. With no cells nothing limits the stretch, so
    // it stays at the largest float.
    const Case cases[] = {
        {"label min 12 preferred 16", {text(12, 16)}, {kMax, 100, 32, 0, 36, 0}},
        {"no cells", {}, {kMax, 100, 20, 0, 20, kMax}},
        {"fixed keys", {tk::fixed_size_cell(text(12), 30), tk::fixed_size_cell(text(14), 30)}, {50, 100, 50, 0, 50, 0}},
        {"min above the smallest max", {text(50), LayoutInfo{30, 80, 0, 10, 0, 1}}, {70, 80, 70, 10, 70, 0}},
        {"preferred held to the smallest max", {LayoutInfo{40, 100, 5, 0, 60, 2}}, {60, 100, 25, 0, 60, 2}},
        {"NaN fields are ignored",
         {LayoutInfo{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}, text(12, 16)},
         {kMax, 100, 32, 0, 36, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tk::box_layout_info_across(c.cells, 10, 10), c.expected) << c.name;
    }
}

}  // namespace
