/*
 * Checks the arithmetic on a single LayoutInfo: its defaults, the merging of two sets of
 * constraints, the fixing of a size and the resolving of percentages against a parent. NaN stands
 * for an absent value throughout, and the cases pin down which operand wins when one is missing or
 * when bounds conflict.
 */
#include "toolkit/layout/layout_info.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "toolkit/layout/tests/print_layout.hpp"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = tk::kUnboundedMax;

TEST(LayoutInfo, DefaultsDifferOnlyInStretch) {
    EXPECT_EQ(kMax, std::numeric_limits<float>::max());
    const tk::LayoutInfo type_default{};
    EXPECT_EQ(type_default, (tk::LayoutInfo{kMax, 100, 0, 0, 0, 0}));
    EXPECT_EQ(tk::kCellDefaultLayoutInfo, (tk::LayoutInfo{kMax, 100, 0, 0, 0, 1}));
}

// The combining rule of minimum and preferred, operands (preferred, min).
TEST(LayoutInfo, CombineMinPreferred) {
    struct Case {
        float preferred, min, expected;
    };
    // The larger operand wins, and a NaN gives way to the other one.
    const Case cases[] = {
        {7, 9, 9}, {9, 7, 9}, {kNaN, 7, 7}, {7, kNaN, 7}, {6, 6, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tk::combine_min_preferred(c.preferred, c.min), c.expected) << c.preferred << " " << c.min;
    }
    // NaN never equals itself, so this result needs isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(tk::combine_min_preferred(kNaN, kNaN)));
    const float zero = tk::combine_min_preferred(+0.0f, -0.0f);
    EXPECT_EQ(zero, 0.0f);
    // The two zeros compare equal, so only the sign bit shows that +0 was chosen.
    EXPECT_FALSE(std::signbit(zero));
}

TEST(LayoutInfo, MergeTakesTighterBoundsAndIgnoresNaN) {
    const tk::LayoutInfo row{40, 80, 12, 10, 16, 0.5f};
    // The cell default leaves this row unchanged in either order; its stretch of 1 loses to 0.5
    // because the smaller stretch wins.
    EXPECT_EQ(tk::merge(row, tk::kCellDefaultLayoutInfo), row);
    EXPECT_EQ(tk::merge(tk::kCellDefaultLayoutInfo, row), row);

    const tk::LayoutInfo loose{kMax, 100, 20, 0, 30, 3};
    // The smaller maximums and stretch win, as do the larger minimums and preferred: min becomes
    // 20 and preferred 30, while min percent stays 10.
    EXPECT_EQ(tk::merge(row, loose), (tk::LayoutInfo{40, 80, 20, 10, 30, 0.5f}));

    // Every field NaN: each takes the constraint's value.
    const tk::LayoutInfo all_nan{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    EXPECT_EQ(tk::merge(all_nan, tk::kCellDefaultLayoutInfo), tk::kCellDefaultLayoutInfo);
}

TEST(LayoutInfo, FixedSizeCellKeepsOnlyPercentagesAndStretch) {
    const tk::LayoutInfo content{200, 150, 35, -5, 40, 2};
    // Min and max both become 90 and the preferred size drops to 0. What is kept is limited: max
    // percent 150 becomes 100, min percent -5 becomes 0 and stretch 2 becomes 1.
    EXPECT_EQ(tk::fixed_size_cell(content, 90), (tk::LayoutInfo{90, 100, 90, 0, 0, 1}));
    const tk::LayoutInfo small{200, 50, 35, 20, 40, 0};
    EXPECT_EQ(tk::fixed_size_cell(small, 60), (tk::LayoutInfo{60, 50, 60, 20, 0, 0}));
}

TEST(LayoutInfo, ResolveBoundsAgainstParentSize) {
    struct Case {
        const char* name;
        tk::LayoutInfo info;
        float parent;
        float min, max, preferred;
    };
    // The preferred size is first cut to the maximum and then raised to the minimum, so the
    // minimum wins a conflict: 35 is cut to 30, then raised to 40. Min and max themselves are
    // reported unreconciled. Percentages apply to the parent, so 25 percent of 200 lowers a
    // maximum of 150 to 50.
    const Case cases[] = {
        {"plain", {kMax, 100, 10, 0, 20, 0}, 200, 10, 200, 20},
        {"min percent raises min", {kMax, 100, 10, 50, 20, 0}, 200, 100, 200, 100},
        {"max percent lowers max", {150, 25, 0, 0, 80, 0}, 200, 0, 50, 50},
        {"min above max wins", {30, 100, 40, 0, 35, 0}, 200, 40, 30, 40},
        {"NaN preferred gives min", {kMax, 100, 12, 0, kNaN, 0}, 200, 12, 200, 12},
        {"NaN percentages ignored", {60, kNaN, 5, kNaN, 20, 0}, 200, 5, 60, 20},
        {"NaN parent ignores percentages", {60, 100, 5, 50, 20, 0}, kNaN, 5, 60, 20},
    };
    for (const Case& c : cases) {
        const tk::ResolvedBounds b = tk::resolve_bounds(c.info, c.parent);
        EXPECT_EQ(b.min, c.min) << c.name;
        EXPECT_EQ(b.max, c.max) << c.name;
        EXPECT_EQ(b.preferred, c.preferred) << c.name;
    }
}

}  // namespace
