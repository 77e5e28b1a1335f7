#include "toolkit/core/color.hpp"

#include <gtest/gtest.h>

namespace {

using tk::Color;

// The key shading: hovered keys are darkened by 0.1, pressed ones by 0.2.
TEST(Darker, ReproducesTheKeyShadingOfEveryPalette) {
    struct Case {
        std::uint32_t base;
        std::uint32_t hovered;
        std::uint32_t pressed;
    };
    const Case cases[] = {
        {0xfff0f0f0, 0xffdadada, 0xffc8c8c8},  // light key background
        {0xff333333, 0xff2e2e2e, 0xff2a2a2a},  // dark key background: 42.5 rounds down
        {0x0fffffff, 0x0fe8e8e8, 0x0fd4d4d4},  // native, dark system scheme: alpha kept
        {0xb3ffffff, 0xb3e8e8e8, 0xb3d4d4d4},  // native, light system scheme
        {0xff0078d4, 0xff006dc1, 0xff0064b1},  // native accent
        {0xff007aff, 0xff006fe8, 0xff0066d4},  // light accent
        {0xffff9f0a, 0xffe89109, 0xffd48408},  // dark accent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.base);
        const Color base = Color::from_argb(c.base);
        EXPECT_EQ(tk::darker(base, 0.1f).to_argb(), c.hovered);
        EXPECT_EQ(tk::darker(base, 0.2f).to_argb(), c.pressed);
    }
}

TEST(Darker, KeepsHueOfGreysAndPrimariesAndNeverBreaksOnOddFactors) {
    EXPECT_EQ(tk::darker(Color::from_rgb(0, 0, 0), 0.5f), Color::from_rgb(0, 0, 0));
    EXPECT_EQ(tk::darker(Color::from_rgb(200, 200, 200), 1.0f), Color::from_rgb(100, 100, 100));
    EXPECT_EQ(tk::darker(Color::from_rgb(255, 0, 0), 1.0f), Color::from_rgb(127, 0, 0));  // 127.5 goes down
    EXPECT_EQ(tk::darker(Color::from_rgb(0, 0, 255), 0.0f), Color::from_rgb(0, 0, 255));
    // A factor of -1 divides by zero: NaN channels give 0 instead of an undefined cast.
    EXPECT_EQ(tk::darker(Color::from_rgb(10, 20, 30), -1.0f), Color::from_rgb(0, 0, 0));
}

TEST(ColorInterpolate, MixesEachChannelIncludingAlpha) {
    const Color from = Color::from_argb(0x00000000);
    const Color to = Color::from_argb(0xff804020);
    EXPECT_EQ(tk::interpolate(from, to, 0.0f), from);
    EXPECT_EQ(tk::interpolate(from, to, 1.0f), to);
    EXPECT_EQ(tk::interpolate(from, to, 0.5f).to_argb(), 0x80402010u);
    EXPECT_EQ(tk::interpolate(to, from, 0.25f).to_argb(), 0xbf603018u);
}

}  // namespace
