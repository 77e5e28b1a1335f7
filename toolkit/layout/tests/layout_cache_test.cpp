#include "toolkit/layout/layout_cache.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A content-row cache with one label cell whose entries 2 and 3 are bent to
// test how index entries are followed.
TEST(LayoutCache, IndexedReadFollowsIndexEntries) {
    struct Case {
        float index_entry;
        float expected;
    };
    const Case cases[] = {
        {4.0f, 30.0f}, {4.9f, 30.0f}, {5.0f, 20.0f}, {-3.0f, 4.0f},
        {kNaN, 4.0f},  {6.0f, 0.0f},  {1e30f, 0.0f}, {std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const Case& c : cases) {
        const tk::LayoutCache cache({4, 5, c.index_entry, 5, 30, 20});
        EXPECT_EQ(cache.indexed(2), c.expected) << c.index_entry;
    }
}

// Cells by number: a plain cell's pair, and a conditional cell's first
// instance through its index pair (a key's content row: icon absent, label
// present, its pair stored after the declared ones).
TEST(LayoutCache, CellsReadTheirPairOrTheirFirstInstance) {
    const tk::LayoutCache row({0, 0, 4, 5, 30, 20});
    EXPECT_EQ(row.position(1), 4.0f);
    EXPECT_EQ(row.size(2), 20.0f);
    EXPECT_EQ(row.instance_position(1), 30.0f);
    EXPECT_EQ(row.instance_size(1), 20.0f);
    EXPECT_EQ(row.instance_size(0), 0.0f);  // no instance: index 0 names entry 0
}

TEST(LayoutCache, SharesAndComparesByContent) {
    const tk::LayoutCache a({1, 2, 3});
    const tk::LayoutCache copy = a;
    EXPECT_EQ(copy.entries().data(), a.entries().data());
    EXPECT_EQ(a, tk::LayoutCache({1, 2, 3}));
    EXPECT_NE(a, tk::LayoutCache({1, 2}));
    EXPECT_EQ(tk::LayoutCache(), tk::LayoutCache(std::vector<float>{}));
    EXPECT_TRUE(tk::LayoutCache().empty());
}

TEST(LayoutCacheDeathTest, ReadingPastTheEndEndsTheProgram) {
    const tk::LayoutCache cache({4, 5, 4, 5});
    EXPECT_EQ(cache.at(3), 5.0f);
    EXPECT_DEATH((void)cache.at(4), "the length is 4 but the index is 4");
    EXPECT_DEATH((void)cache.indexed(7), "the length is 4 but the index is 7");
    EXPECT_DEATH((void)tk::LayoutCache().at(0), "length is 0");
    EXPECT_DEATH((void)cache.size(2), "the length is 4 but the index is 5");
}

}  // namespace
