// The harness's frames: logical points map onto device pixels by the scale,
// and whatever lies outside (NaN included) is no pixel.
#include "toolkit/platform/testing/window_harness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tk::platform::testing {
namespace {

// 4 × 2 device pixels at scale 2: logical 2 × 1; each pixel's value is its
// index, so a lookup shows which pixel it read.
Frame two_by_one_at_scale_2() {
    Frame frame{4, 2, 2.0f, {}};
    for (std::uint32_t i = 0; i < 8; ++i) frame.argb.push_back(0xff000000u | i);
    return frame;
}

TEST(HarnessFrame, LogicalPointsReadTheirDevicePixel) {
    const Frame frame = two_by_one_at_scale_2();
    struct Case {
        float x, y;
        std::uint32_t pixel;
    };
    for (const Case c : {Case{0, 0, 0}, Case{0.4f, 0, 0}, Case{0.5f, 0, 1}, Case{1, 0, 2}, Case{1.9f, 0, 3},
                         Case{0, 0.5f, 4}, Case{1.5f, 0.75f, 7}}) {
        ASSERT_TRUE(frame.contains(c.x, c.y)) << c.x << ", " << c.y;
        EXPECT_EQ(frame.at(c.x, c.y), Color::from_argb(0xff000000u | c.pixel)) << c.x << ", " << c.y;
    }
}

TEST(HarnessFrame, PointsOutsideAreNoPixel) {
    const Frame frame = two_by_one_at_scale_2();
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y;
    };
    for (const Case c : {Case{2, 0}, Case{0, 1}, Case{-0.1f, 0}, Case{0, -1}, Case{nan, 0}, Case{0, nan}, Case{inf, 0},
                         Case{-inf, 0}, Case{1e30f, 0}}) {
        EXPECT_FALSE(frame.contains(c.x, c.y)) << c.x << ", " << c.y;
        EXPECT_EQ(frame.at(c.x, c.y), Color{}) << c.x << ", " << c.y;
    }
}

}  // namespace
}  // namespace tk::platform::testing
