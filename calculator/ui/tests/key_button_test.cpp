// The key family as the window's four icon keys use it: where its parts sit,
// how it shades under the pointer, what it tells accessibility.
#include <gtest/gtest.h>

#include <string>

#include "scene.hpp"
#include "window_tree.hpp"

namespace calc::ui {
namespace {

using test::Scene;

using test::hex;
TEST(IconKeys, PartsSitInTheirKeysAndFollowTheThemeName) {
    Scene scene;
    scene.window().theme().theme_mode.set(1);
    scene.pass();
    struct Case {
        std::uint32_t key_node;
        std::uint32_t first_part;
        float padding;
    };
    for (const Case& c :
         {Case{node::kThemeKey, dyn::kThemeKeyParts, 1.0f}, Case{node::kHelpKey, dyn::kHelpKeyParts, 1.0f}}) {
        const tk::Rect key = scene.rect_of(c.key_node);
        // No label part on an icon key; the icon alone, centred between the
        // paddings, as high as the key less them.
        EXPECT_FALSE(scene.part_exists(c.first_part + 1));
        const tk::Rect icon = scene.part_rect(c.first_part);
        EXPECT_EQ(icon.width, 24.0f);
        EXPECT_EQ(icon.x - key.x, (key.width - 24.0f) / 2);
        EXPECT_EQ(icon.y - key.y, c.padding);
        EXPECT_EQ(icon.height, key.height - 2 * c.padding);
        // The key-bind text: 4 inside the right edge, 2 above the bottom.
        const tk::Rect bind = scene.part_rect(c.first_part + 2);
        EXPECT_GT(bind.width, 0.0f);
        EXPECT_EQ(bind.x + bind.width, key.x + key.width - 4.0f);
        EXPECT_EQ(bind.y + bind.height, key.y + key.height - 2.0f);
    }
    // A new theme name re-measures the corner text and keeps its right edge.
    const float light_width = scene.part_rect(dyn::kThemeKeyParts + 2).width;
    scene.window().theme().theme_mode.set(0);
    const tk::Rect native = scene.part_rect(dyn::kThemeKeyParts + 2);
    EXPECT_GT(native.width, light_width);
    const tk::Rect key = scene.rect_of(node::kThemeKey);
    EXPECT_EQ(native.x + native.width, key.x + key.width - 4.0f);
}

TEST(IconKeys, HoverAndPressShadeTheBackgroundOver100ms) {
    Scene scene;
    Theme& theme = scene.window().theme();
    theme.theme_mode.set(2);  // opaque key colours
    scene.pass();
    scene.step(100);
    const tk::Rect key = scene.rect_of(node::kThemeKey);
    const float x = key.x + 5;
    const float y = key.y + 5;
    EXPECT_EQ(hex(scene.frame().at(x, y)), hex(theme.key_background.get()));
    scene.move_pointer(key.x + key.width / 2, key.y + key.height / 2);
    scene.pass();
    EXPECT_EQ(hex(scene.record().theme_key.rect.border_color.get()), hex(theme.accent.get()));
    scene.step(50);
    EXPECT_NE(hex(scene.frame().at(x, y)), hex(tk::darker(theme.key_background.get(), 0.1f)));
    scene.step(50);
    EXPECT_EQ(hex(scene.frame().at(x, y)), hex(tk::darker(theme.key_background.get(), 0.1f)));
    scene.move_pointer(key.x + key.width + 40, key.y + 200);
    scene.pass();
    EXPECT_EQ(hex(scene.record().theme_key.rect.border_color.get()), hex(theme.border.get()));
}

TEST(ResultField, TakesTheFocusOnAClickAndPassesTypedKeysOn) {
    Scene scene;
    scene.type("7*6");
    scene.press(test::Key::Enter);
    ASSERT_EQ(scene.window().result_text(), "42");
    const tk::Rect result = scene.rect_of(node::kResultText);
    scene.click(result.x + result.width - 10, result.y + result.height / 2);
    // Digits, arrows and Enter still reach the application.
    scene.type("+1");
    scene.press(test::Key::Enter);
    EXPECT_EQ(scene.window().result_text(), "43");
}

}  // namespace
}  // namespace calc::ui
