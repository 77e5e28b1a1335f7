#include "toolkit/core/numeric.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(SaturatingIndex, DropsTheFractionAndSaturatesOutOfRangeValues) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        double value;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {std::nan(""), 0},
        {-3.0, 0},
        {-0.0, 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {0.0, 0},
        {4.9, 4},
        {static_cast<double>(4.9f), 4},
        {1e30, kMax},
        {18446744073709551616.0, kMax},
        {std::numeric_limits<double>::infinity(), kMax},
        {9007199254740992.0, 9007199254740992u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(tk::saturating_index(c.value), c.expected);
    }
}

TEST(Length64, RoundsToFloatOnceAtTheEnd) {
    // 2^24 + 1 is not a float: computed in float each step would lose both ones.
    const float big = 16777216.0f;
    EXPECT_EQ((tk::len(big) + 1.0f + 1.0f).to_float(), 16777218.0f);
    EXPECT_EQ(big + 1.0f + 1.0f, 16777216.0f);
    // Left to right: 350 - 15 - 15.
    EXPECT_EQ((tk::len(350.0f) - 15 - 15).to_float(), 320.0f);
    EXPECT_EQ((tk::len(0.1f) * 3 / 3).value(), static_cast<double>(0.1f) * 3 / 3);
}

}  // namespace
