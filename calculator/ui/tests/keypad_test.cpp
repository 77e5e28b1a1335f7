// The keypad in the headless window: what each key sends when clicked, where
// the keys and their parts sit, and how they look under the pointer in each
// theme.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene.hpp"
#include "support.hpp"
#include "window_tree.hpp"

namespace calc::ui {
namespace {

using test::Scene;

using test::centre;
using test::hex;
using test::Point;

// The codes that reach `key-input` from a scene's clicks.
std::vector<std::string>& record_codes(Scene& scene) {
    // The vector is static because the handler runs on later clicks, after this function has
    // returned, and needs no capture to reach it. All scenes share it, so a second call empties
    // what an earlier caller still holds by reference; clearing it here also keeps one test's
    // codes out of the next.
    static std::vector<std::string> codes;
    codes.clear();
    // Each view is copied into a string of its own, so the record does not depend on how long the
    // sender's characters live. One call adds one entry, which lets a code of several bytes still
    // count as a single send.
    scene.window().on_key_input([](std::string_view code) { codes.emplace_back(code); });
    return codes;
}

// The face only names the key in failure traces; the code is what gets compared, byte for byte.
// The chevron keys show an icon and no label, so their faces are descriptions.
struct Sent {
    const char* face;
    std::string code;
};

// Key k of the grid order sends row k - 1.
const Sent kSent[] = {
    {"x!", "t"},
    {"left chevron", "\xEF\xAB\x90"},
    {"right chevron", "\xEF\xAB\x91"},
    {"DEL", "\x08"},
    {"CLR", "\x7F"},
    {"(  )", "e"},
    {"Deg", "d"},
    {"Rad", "r"},
    {"Cos", "c"},
    {"Sin", "s"},
    {"7", "7"},
    {"8", "8"},
    {"9", "9"},
    {"x\u207F", "f"},
    {"\u207F\u221Ax", "g"},
    {"4", "4"},
    {"5", "5"},
    {"6", "6"},
    {"\u00D7", "*"},
    {"\u00F7", "/"},
    {"1", "1"},
    {"2", "2"},
    {"3", "3"},
    {"+", "+"},
    {"-", "-"},
    {".", "."},
    {"0", "0"},
    {"\u03C0", "p"},
    {"=", "\n"},
};
// The tests index this table with every k below kKeypadKeyCount. A key added without its row would
// make them read past the end, and a surplus row would go unnoticed, so either stops the build.
static_assert(std::size(kSent) == kKeypadKeyCount);

// Clicks go through the window at each key's centre, so the test covers hit testing and the path
// from the key to the window's handler, not just the table of codes.
TEST(Keypad, EachKeySendsItsCodeOnce) {
    Scene scene;
    std::vector<std::string>& codes = record_codes(scene);
    for (std::size_t k = 0; k < kKeypadKeyCount; ++k) {
        SCOPED_TRACE(kSent[k].face);
        const Point c = centre(scene.rect_of(node::kKeypadKeys[k]));
        scene.click(c.x, c.y);
        // This has to stop the test when it fails, since the next line reads codes[0], which does
        // not exist if the click sent nothing.
        ASSERT_EQ(codes.size(), 1u);
        EXPECT_EQ(codes[0], kSent[k].code);
        // Emptied for the next key, so that a size of 1 means one code per click and not a running
        // total.
        codes.clear();
    }
}

TEST(Keypad, EqualsSendsOneLineFeedAcrossBothColumns) {
    Scene scene;
    std::vector<std::string>& codes = record_codes(scene);
    // Index 28 is the last key, which is two columns wide. Clicking 3 inside either edge and in
    // the middle shows that the whole width is one key: a dead spot would leave fewer than three
    // entries, and a second key beneath would add another code.
    const tk::Rect equals = scene.rect_of(node::kKeypadKeys[28]);
    for (const float x : {equals.x + 3, equals.x + equals.width / 2, equals.x + equals.width - 3}) {
        scene.click(x, equals.y + equals.height / 2);
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"\n", "\n", "\n"}));
}

TEST(Keypad, ClickWithoutTheWindowsHandlerDoesNothing) {
    Scene scene;
    std::vector<std::string>& codes = record_codes(scene);
    // The recorder stays installed on the window; only the keypad's own handler is removed, and it
    // must be removed after the scene has set it up. An empty record then shows that a click
    // reaches the window through key_pressed and by no other way.
    scene.record().keypad.key_pressed.set_handler({});
    const Point c = centre(scene.rect_of(node::kKeypadKeys[10]));
    scene.click(c.x, c.y);
    EXPECT_TRUE(codes.empty());
}

TEST(Keypad, AtTheSmallestWidthKeysStandInFiveColumnsAndSixRows) {
    Scene scene;
    scene.resize(350, 520);
    scene.pass();
    EXPECT_EQ(scene.minimum_size().width, 350.0f);
    EXPECT_EQ(scene.minimum_size().height, 520.0f);
    const tk::Rect keypad = scene.rect_of(node::kKeypad);
    // The keypad takes what the column leaves below the main column.
    EXPECT_EQ(keypad.y, scene.rect_of(node::kMainColumn).y + scene.rect_of(node::kMainColumn).height);
    EXPECT_EQ(keypad.y + keypad.height, 520.0f);
    // Columns are 65 apart: a key of 60 and a gap of 5, after a padding of 15. Five keys, four
    // gaps and both paddings make 300 + 20 + 30 = 350, the full width.
    const float xs[] = {15, 80, 145, 210, 275};
    float row_y = 15;
    for (std::size_t k = 0; k < kKeypadKeyCount; ++k) {
        SCOPED_TRACE(kSent[k].face);
        const tk::Rect key = scene.rect_of(node::kKeypadKeys[k]);
        const std::size_t row = k / 5;
        // Row heights are not fixed numbers, so the expected top is built from the real ones: at
        // the first key of a row, the height of the key directly above plus the gap of 5 is added.
        // At k = 5 that is 15 + the height of key 0 + 5. The sum may carry rounding, hence the
        // tolerant comparison below.
        if (k % 5 == 0 && k > 0) row_y += scene.rect_of(node::kKeypadKeys[k - 5]).height + 5;
        EXPECT_EQ(key.x - keypad.x, xs[k % 5]);
        EXPECT_FLOAT_EQ(key.y - keypad.y, row_y) << "row " << row;
        // Key 28 starts in the fourth column (28 % 5 = 3) at 210 and covers two keys and their
        // gap, 60 + 5 + 60 = 125. It ends at 335, which leaves the padding of 15.
        EXPECT_EQ(key.width, k == 28 ? 125.0f : 60.0f);
        EXPECT_GT(key.height, 0.0f);
    }
}

TEST(Keypad, AsksNoWidthAndPlacesOnlyItsKeysAndTouchAreas) {
    Scene scene;
    scene.pass();
    Keypad& keypad = scene.record().keypad;
    const tk::LayoutInfo across = keypad.info_horizontal.get();
    // The 50 is spacing alone: paddings of 15 + 15 and four gaps of 5. The keys add nothing to it,
    // so a key that began to ask for a width would show up here.
    EXPECT_EQ(across.min, 50.0f);
    EXPECT_EQ(across.preferred, 50.0f);
    // Down the keypad, spacing alone is 15 + 15 + 5 * 5 = 55, so a larger minimum means that the
    // keys do ask for height.
    EXPECT_GT(keypad.info_vertical.get().min, 55.0f);
    // Local 0 (the keypad itself), a part's place and numbers past the last
    // node have no rectangle; a touch area covers its key from 0, 0.
    for (const std::uint32_t local : {0u, 31u, 145u, 146u, 1000u}) {
        const tk::Rect r = keypad_item_geometry(keypad, local);
        EXPECT_EQ(r.width, 0.0f) << local;
        EXPECT_EQ(r.height, 0.0f) << local;
    }
    // Locals 1 to 29 are the keys, one more than their index k. From 30 on each key takes four
    // numbers, its touch area first, so key 28 has its touch area at 30 + 112 = 142 and its last
    // number is 145.
    const tk::Rect equals = keypad_item_geometry(keypad, 29);
    const tk::Rect equals_touch = keypad_item_geometry(keypad, 30 + 4 * 28);
    EXPECT_EQ(equals_touch.x, 0.0f);
    EXPECT_EQ(equals_touch.width, equals.width);
    EXPECT_EQ(equals_touch.height, equals.height);
}

TEST(Keypad, PartsSitInTheirKeys) {
    Scene scene;
    scene.resize(350, 520);
    scene.pass();
    for (std::uint32_t k = 0; k < kKeypadKeyCount; ++k) {
        SCOPED_TRACE(kSent[k].face);
        const tk::Rect key = scene.rect_of(node::kKeypadKeys[k]);
        // Each key owns three dynamic nodes in a row: icon, label, key-bind text. The stride holds
        // even for a node that shows nothing, so key 1 has its icon at +3 and its missing label at
        // +4.
        const std::uint32_t parts = dyn::kKeypadParts + 3 * k;
        const bool chevron = k == 1 || k == 2;
        EXPECT_EQ(scene.part_exists(parts), chevron);
        EXPECT_EQ(scene.part_exists(parts + 1), !chevron);
        // The icon or the label: centred in the content row, 10 inside the
        // key; a label too wide for the row starts at 10 and fills it.
        const tk::Rect content = scene.part_rect(chevron ? parts : parts + 1);
        EXPECT_GT(content.width, 0.0f);
        // In an ordinary key of 60 the row is 40 wide, so content 24 wide starts at 10 + (40 - 24)
        // / 2 = 18. For content of 40 or more the centring term would be zero or negative, so the
        // start stays at 10.
        const float room = key.width - 20;
        EXPECT_FLOAT_EQ(content.x - key.x, content.width < room ? 10 + (room - content.width) / 2 : 10.0f);
        EXPECT_EQ(content.y - key.y, 10.0f);
        EXPECT_EQ(content.height, key.height - 20);
        // The key-bind corner: 4 inside the right edge, 2 above the bottom.
        const tk::Rect bind = scene.part_rect(parts + 2);
        EXPECT_GT(bind.width, 0.0f);
        EXPECT_FLOAT_EQ(bind.x + bind.width, key.x + key.width - 4);
        EXPECT_FLOAT_EQ(bind.y + bind.height, key.y + key.height - 2);
    }
}

// Each part is asked twice, for its own layout info and for the rectangle it is given, and both
// must equal the rounded width. Checking only the rectangle would miss a part that asks for a
// fraction and is rounded later.
TEST(Keypad, LabelAndKeyBindPartsTakeTheirTextWidthRoundedUpToAWholePixel) {
    Scene scene;
    scene.resize(350, 520);
    scene.pass();
    Globals& globals = *scene.record().host.globals;
    // The toolkit's own one-line width, which it keeps fractional.
    const auto measured = [&](const std::string& text, float font_size) {
        // A bare text item with nothing set but its string and size, so its answer is free of any
        // rounding done by the key's parts.
        tk::Text probe;
        probe.text.set(text);
        probe.font_size.set(font_size);
        return text_info(probe, tk::Orientation::Horizontal, globals).preferred;
    };
    const auto own_info = [&](std::uint32_t dyn_index) {
        const tk::ItemTreeRc& tree = scene.window().tree();
        tk::ItemTreeWeak part;
        tree.vtable().subtree_component(tree.borrow(), dyn_index, 0, part);
        // The tree hands out a weak handle, and the strong one keeps the part alive while it is
        // asked. The part has to exist, which is why labels are asked for only on keys that have
        // one.
        const tk::ItemTreeRc alive = part.upgrade();
        return alive.vtable().layout_info(alive.borrow(), tk::Orientation::Horizontal);
    };
    int fractional = 0;
    for (std::uint32_t k = 0; k < kKeypadKeyCount; ++k) {
        SCOPED_TRACE(kSent[k].face);
        const KeyButton& key = scene.record().keypad.keys[k];
        const std::uint32_t parts = dyn::kKeypadParts + 3 * k;
        const tk::Rect rect = scene.rect_of(node::kKeypadKeys[k]);
        // The label at the window's default size.
        if (!key.setup.label.empty()) {
            const float width = std::ceil(measured(key.setup.label, 0.0f));
            const tk::LayoutInfo info = own_info(parts + 1);
            // Minimum and preferred are equal, so a label does not offer to shrink below its text.
            EXPECT_EQ(info.min, width);
            EXPECT_EQ(info.preferred, width);
            EXPECT_EQ(scene.part_rect(parts + 1).width, width) << rect.width;
        }
        // The key-bind text at size 10.
        const float raw = measured(key.key_bind.get(), 10.0f);
        const tk::LayoutInfo info = own_info(parts + 2);
        EXPECT_EQ(info.min, std::ceil(raw));
        EXPECT_EQ(info.preferred, std::ceil(raw));
        EXPECT_EQ(scene.part_rect(parts + 2).width, std::ceil(raw));
        // Counts the key-bind texts whose raw width is not whole. If there were none, the
        // comparisons above would hold for these texts even without any rounding.
        fractional += raw != std::ceil(raw) ? 1 : 0;
    }
    // The fonts do give fractional widths ("Del" on CLR between 16 and 17).
    EXPECT_GT(fractional, 0);
}

TEST(Keypad, ChevronsAreTintedWithTheContentColour) {
    Scene scene;
    Theme& theme = scene.window().theme();
    for (const std::int32_t mode : {1, 2}) {
        theme.theme_mode.set(mode);
        scene.pass();
        // Lets the change of theme run its 100 ms before the frame is taken, so that no pixel is
        // compared in the middle of a transition.
        scene.step(100);
        const test::Frame frame = scene.frame();
        for (const std::uint32_t key : {1u, 2u}) {
            const tk::Rect icon = scene.part_rect(dyn::kKeypadParts + 3 * key);
            int tinted = 0;
            for (float y = icon.y; y < icon.y + icon.height; ++y) {
                for (float x = icon.x; x < icon.x + icon.width; ++x) {
                    // Only exact matches count. Pixels on the smoothed edges of the drawing are
                    // blends and drop out, so the test asks for a handful of solid pixels and not
                    // for a share of the icon's area.
                    tinted += frame.at(x, y) == theme.key_foreground.get() ? 1 : 0;
                }
            }
            EXPECT_GT(tinted, 5) << "key " << key + 1 << " in mode " << mode;
        }
    }
}

// Shades of a key's base colour as the frame shows them: at rest, under the
// pointer after 100 ms, pressed after 100 ms more; the border while hovered.
struct Shades {
    tk::Color rest, hover, pressed, hover_border;
};

// Takes key k through rest, hover and press, then releases it and parks the pointer away from it,
// so the caller finds the key on its way back to rest. Each sample waits 100 ms, as an earlier one
// would catch a shade in between.
Shades shades_of(Scene& scene, std::size_t k, bool from_frame) {
    const tk::Rect key = scene.rect_of(node::kKeypadKeys[k]);
    KeyButton& button = scene.record().keypad.keys[k];
    const auto sample = [&] {
        // The frame shows a translucent key already mixed with what lies beneath, so its alpha can
        // be read only from the property. The point 3 inside the corner keeps clear of the icon or
        // label, which starts 10 down.
        return from_frame ? scene.frame().at(key.x + 3, key.y + 3) : button.rect.background.get();
    };
    // (0, 0) would be taken as the window's centre.
    scene.move_pointer(2, 2);
    scene.pass();
    scene.step(100);
    Shades s;
    s.rest = sample();
    scene.move_pointer(key.x + key.width / 2, key.y + key.height / 2);
    scene.pass();
    scene.step(100);
    s.hover = sample();
    s.hover_border = button.rect.border_color.get();
    scene.press_pointer(key.x + key.width / 2, key.y + key.height / 2);
    scene.step(100);
    s.pressed = sample();
    scene.release_pointer(key.x + key.width / 2, key.y + key.height / 2);
    scene.move_pointer(2, 2);
    scene.pass();
    scene.step(100);
    return s;
}

TEST(Keypad, KeysShadeUnderThePointerInEveryTheme) {
    struct Case {
        const char* what;
        std::int32_t mode;
        std::size_t key;
        const char* rest;
        const char* hover;
        const char* pressed;
        bool opaque;
    };
    // Native under a light system scheme: white at 0xb3 and the system blue.
    const Case cases[] = {
        {"light ordinary", 1, 10, "#fff0f0f0", "#ffdadada", "#ffc8c8c8", true},
        {"light accent", 1, 28, "#ff007aff", "#ff006fe8", "#ff0066d4", true},
        {"dark ordinary", 2, 10, "#ff333333", "#ff2e2e2e", "#ff2a2a2a", true},
        {"dark accent", 2, 3, "#ffff9f0a", "#ffe89109", "#ffd48408", true},
        {"native ordinary", 0, 10, "#b3ffffff", "#b3e8e8e8", "#b3d4d4d4", false},
        {"native accent", 0, 4, "#ff0078d4", "#ff006dc1", "#ff0064b1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each case keeps the pointer and running animations of the last one
        // out. The light scheme is fixed because the native rows depend on it.
        Scene scene(tk::ColorScheme::Light);
        Theme& theme = scene.window().theme();
        theme.theme_mode.set(c.mode);
        scene.pass();
        scene.step(100);
        // Translucent shades are read from the key, opaque ones from the frame.
        const Shades s = shades_of(scene, c.key, c.opaque);
        EXPECT_EQ(hex(s.rest), c.rest);
        // Hover divides each channel by 1.1 and pressing by 1.2, and alpha is left alone. For the
        // light ordinary key, 240 gives 218 (0xda) and then 200 (0xc8); the translucent native key
        // goes from ff to e8 to d4 and keeps its b3.
        EXPECT_EQ(hex(s.hover), c.hover);
        EXPECT_EQ(hex(s.pressed), c.pressed);
        EXPECT_EQ(hex(s.hover_border), hex(theme.accent.get()));
        // Read after shades_of has moved the pointer away, so this checks that the accent border
        // does not outlast the hover.
        EXPECT_EQ(hex(scene.record().keypad.keys[c.key].rect.border_color.get()), hex(theme.border.get()));
    }
}

TEST(Keypad, KeyUnderThePointerComingBackWithoutAMoveShowsItsHoverLook) {
    Scene scene(tk::ColorScheme::Light, 1);
    const tk::Rect key = scene.rect_of(node::kKeypadKeys[10]);
    const KeyButton& button = scene.record().keypad.keys[10];
    const float x = key.x + key.width / 2;
    const float y = key.y + key.height / 2;
    scene.move_pointer(x, y);
    scene.step(100);
    // The pointer leaves the window without first moving off the key, and later enters at the very
    // same point. No move event tells the key about either, so both looks must follow from leaving
    // and entering alone.
    scene.leave_pointer();
    scene.step(100);
    EXPECT_EQ(hex(scene.frame().at(key.x + 3, key.y + 3)), "#fff0f0f0");
    EXPECT_EQ(hex(button.rect.border_color.get()), "#ffcccccc");
    scene.enter_pointer(x, y);
    scene.step(100);
    EXPECT_EQ(hex(scene.frame().at(key.x + 3, key.y + 3)), "#ffdadada");
    EXPECT_EQ(hex(button.rect.border_color.get()), "#ff007aff");
}

TEST(Keypad, BackgroundsMoveLinearlyOver100msAndFollowTheTheme) {
    Scene scene;
    Theme& theme = scene.window().theme();
    theme.theme_mode.set(2);
    scene.pass();
    scene.step(100);
    const tk::Rect key = scene.rect_of(node::kKeypadKeys[10]);
    // From elsewhere first: a move to where the pointer last was is no move.
    scene.move_pointer(2, 2);
    scene.move_pointer(key.x + key.width / 2, key.y + key.height / 2);
    scene.pass();
    scene.step(50);
    // Halfway from #333333 to #2e2e2e.
    const tk::Color half = scene.frame().at(key.x + 3, key.y + 3);
    // The red channel runs from 51 to 46, so its middle is 48.5, and either way of rounding is
    // accepted: 0x30 or 0x31.
    EXPECT_GE(half.red, 0x30);
    EXPECT_LE(half.red, 0x31);
    scene.step(50);
    EXPECT_EQ(hex(scene.frame().at(key.x + 3, key.y + 3)), "#ff2e2e2e");
    // The pointer has to be off the key before the theme changes. Otherwise key 10 would settle on
    // its hover shade and fail the loop below, which expects base colours.
    scene.move_pointer(2, 2);
    scene.pass();

    // Light: every key at its light base colour 100 ms later.
    theme.theme_mode.set(1);
    scene.pass();
    scene.step(100);
    const test::Frame frame = scene.frame();
    for (std::size_t k = 0; k < kKeypadKeyCount; ++k) {
        const tk::Rect r = scene.rect_of(node::kKeypadKeys[k]);
        // The accent keys are DEL, CLR and the wide equals key.
        const bool accent = k == 3 || k == 4 || k == 28;
        EXPECT_EQ(hex(frame.at(r.x + 3, r.y + 3)), accent ? "#ff007aff" : "#fff0f0f0") << kSent[k].face;
    }
}

}  // namespace
}  // namespace calc::ui
