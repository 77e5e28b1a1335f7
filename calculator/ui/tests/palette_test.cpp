// The theme's colour rules, without a window.
#include <gtest/gtest.h>

#include "globals.hpp"

namespace calc::ui {
namespace {

// Sets the alpha byte to opaque. The value must leave its top byte zero, since the two are simply
// combined.
tk::Color rgb(std::uint32_t value) { return tk::Color::from_argb(0xff000000u | value); }
// Alpha is widened to 32 unsigned bits before the shift; as a plain int, 0xe6 shifted by 24 would
// not fit. With black, 0xe6 gives 0xe6000000.
tk::Color rgba(std::uint32_t value, std::uint8_t alpha) {
    return tk::Color::from_argb((std::uint32_t{alpha} << 24) | value);
}

// One lookup: the theme mode and the scheme the system reports go in, and one colour of the
// palette is expected back.
struct PaletteCase {
    std::int32_t mode;
    tk::ColorScheme scheme;
    PaletteColor color;
    tk::Color expected;
};

// Fixed modes are paired with the opposite scheme where it matters, so a lookup that wrongly
// followed the system would return the other column's colour.
TEST(Palette, ColumnsFollowModeAndReportedScheme) {
    using enum PaletteColor;
    const PaletteCase cases[] = {
        {0, tk::ColorScheme::Dark, Accent, rgb(0x0078d4)},
        {0, tk::ColorScheme::Light, Accent, rgb(0x0078d4)},
        {0, tk::ColorScheme::Dark, AccentForeground, rgb(0x000000)},
        {0, tk::ColorScheme::Light, AccentForeground, rgb(0xffffff)},
        {0, tk::ColorScheme::Light, SurfaceForeground, rgba(0x000000, 0xe6)},
        {0, tk::ColorScheme::Dark, Border, rgba(0xffffff, 0x14)},
        {0, tk::ColorScheme::Light, Border, rgba(0x000000, 0x73)},
        {0, tk::ColorScheme::Dark, KeyBackground, rgba(0xffffff, 0x0f)},
        {0, tk::ColorScheme::Light, KeyBackground, rgba(0xffffff, 0xb3)},
        {0, tk::ColorScheme::Unknown, Background, rgb(0xfafafa)},  // no answer counts as light
        {1, tk::ColorScheme::Dark, Accent, rgb(0x007aff)},         // Light ignores the scheme
        {1, tk::ColorScheme::Dark, Background, rgb(0xffffff)},
        {1, tk::ColorScheme::Light, Surface, rgb(0xececec)},
        {1, tk::ColorScheme::Light, Border, rgb(0xcccccc)},
        {2, tk::ColorScheme::Light, Accent, rgb(0xff9f0a)},
        {2, tk::ColorScheme::Light, AccentForeground, rgb(0xffffff)},
        {2, tk::ColorScheme::Light, Surface, rgb(0x2c2c2c)},
        {2, tk::ColorScheme::Light, KeyBackground, rgb(0x333333)},
        {2, tk::ColorScheme::Light, Border, rgb(0x444444)},
        {5, tk::ColorScheme::Dark, Background, rgb(0xffffff)},  // unknown modes are Light
        {-1, tk::ColorScheme::Dark, Foreground, rgb(0x000000)},
        // The error colours follow is-dark in every mode, Native included.
        {0, tk::ColorScheme::Dark, ErrorBackground, rgb(0x5c0000)},
        {0, tk::ColorScheme::Light, ErrorForeground, rgb(0xff0000)},
        {1, tk::ColorScheme::Dark, ErrorBackground, rgb(0xffc1c1)},
        {2, tk::ColorScheme::Light, ErrorForeground, rgb(0xff5c5c)},
    };
    for (const PaletteCase& c : cases) {
        // Only an explicit Dark counts as dark here, so Unknown takes the light column.
        const bool dark_scheme = c.scheme == tk::ColorScheme::Dark;
        // The two flags can disagree, which is why both are passed. Mode 2 under a light scheme
        // has dark_scheme false but is_dark true and gives the error text 0xff5c5c; mode 1 under a
        // dark scheme is the reverse and gives the error background 0xffc1c1.
        const bool is_dark = theme_is_dark(c.mode, c.scheme);
        // Compared as whole ARGB values, so a wrong alpha fails as well as a wrong hue.
        EXPECT_EQ(palette_color(c.color, c.mode, dark_scheme, is_dark).to_argb(), c.expected.to_argb())
            << "mode " << c.mode << ", colour " << static_cast<int>(c.color) << ", scheme "
            << static_cast<int>(c.scheme);
    }
}

// Mode 0 keeps one name whether it turns out dark or light. Modes outside 0 to 2 are tried under a
// dark scheme, where falling back to Native instead of Light would show in both the name and the
// darkness.
TEST(Palette, NameAndDarknessOfEveryMode) {
    struct Case {
        std::int32_t mode;
        tk::ColorScheme scheme;
        bool dark;
        const char* name;
    };
    for (const Case& c :
         {Case{0, tk::ColorScheme::Dark, true, "Native"}, Case{0, tk::ColorScheme::Light, false, "Native"},
          Case{0, tk::ColorScheme::Unknown, false, "Native"}, Case{1, tk::ColorScheme::Dark, false, "Light"},
          Case{2, tk::ColorScheme::Light, true, "Dark"}, Case{7, tk::ColorScheme::Dark, false, "Light"},
          Case{-2, tk::ColorScheme::Dark, false, "Light"}}) {
        // Darkness follows the scheme only in mode 0; modes 1 and 2 are each tried against the
        // scheme that contradicts them.
        EXPECT_EQ(theme_is_dark(c.mode, c.scheme), c.dark) << c.mode;
        EXPECT_EQ(theme_name(c.mode, theme_is_dark(c.mode, c.scheme)), c.name) << c.mode;
    }
}

}  // namespace
}  // namespace calc::ui
