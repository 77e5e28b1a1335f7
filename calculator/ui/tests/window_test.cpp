// The main window in a headless scene: its start state, the keyboard road to
// the application, the help panel, the themes, the error field, the
// separators and the input field's scrolling. What it tells a screen reader
// is in accessibility_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "main/key_input.hpp"
#include "scene.hpp"
#include "slide_content.hpp"
#include "toolkit/core/change_tracker.hpp"
#include "window_tree.hpp"

namespace calc::ui {
namespace {

using test::centre;
using test::hex;
using test::Key;
using test::Scene;

// Sets the alpha byte to ff, since the colours compared here carry alpha too: 0x1c1c1c becomes
// 0xff1c1c1c.
tk::Color rgb(std::uint32_t value) { return tk::Color::from_argb(0xff000000u | value); }

// Role, name and value must all match exactly. With the default value "" a text that carries a
// value is not found, which is why the result field is looked up below with an empty name and the
// value "3".
bool has_text(const std::vector<test::AccessibleText>& texts, const std::string& role, const std::string& name,
              const std::string& value = "") {
    return std::any_of(texts.begin(), texts.end(), [&](const test::AccessibleText& t) {
        return t.role == role && t.name == name && t.value == value;
    });
}

TEST(MainWindowStart, ContractAndGlobalsBeforeTheApplicationTouchesThem) {
    // The factory returns a variant, so the alternative is asserted before std::get, which would
    // throw on the other one.
    auto created = main_window_new();
    ASSERT_TRUE(std::holds_alternative<MainWindow>(created));
    const MainWindow& window = std::get<MainWindow>(created);
    EXPECT_EQ(window.result_text(), "156.358");
    EXPECT_EQ(window.error_text(), "testing an error that could occur");
    EXPECT_FALSE(window.help_visible());
    EXPECT_EQ(window.help_slide(), 0);
    EXPECT_EQ(window.selected_id(), 0);
    EXPECT_EQ(window.scroll_offset(), 0);
    ASSERT_TRUE(window.expression_pieces());
    EXPECT_TRUE(window.expression_pieces()->empty());
    EXPECT_EQ(window.theme().theme_mode.get(), 0);
    EXPECT_EQ(window.theme().large_size.get(), 30.0f);
    EXPECT_EQ(window.help_slides().slide_count.get(), 7);
    EXPECT_FALSE(window.record().key_input.has_handler());
    EXPECT_FALSE(window.theme().theme_changed.has_handler());
    EXPECT_EQ(window.record().window.title.get(), "Orvel - calculator");
    window.invoke_key_input("5");  // no handler yet: nothing happens
    // The window reports its minimum whatever its content needs.
    const tk::ItemTreeRc& tree = window.tree();
    EXPECT_EQ(tree.vtable().layout_info(tree.borrow(), tk::Orientation::Horizontal).min, 350.0f);
    EXPECT_EQ(tree.vtable().layout_info(tree.borrow(), tk::Orientation::Vertical).min, 520.0f);
    // Runs the pending change trackers while the window still lives and neither the key handler
    // nor the theme handler is set, so a tracker that needed one of them would show up here.
    tk::process_pending_trackers();
}

TEST(MainWindowStart, KeyHandlerThatOutlivesItsWindowDoesNothing) {
    auto created = main_window_new();
    ASSERT_TRUE(std::holds_alternative<MainWindow>(created));
    // Moved out of the variant, not copied: a strong handle left behind in `created` would keep
    // the window alive past the reset() below, and the dead-window case would not be reached.
    std::optional<MainWindow> window(std::get<MainWindow>(std::move(created)));
    auto tree = std::make_shared<calc_tree::ExpressionTree>(calc_tree::new_tree());
    std::ostringstream trace;
    // The handler gets a weak window but shares the expression tree and writes to this test's
    // stream. It is declared after the stream, so it is destroyed before it.
    const KeyInputHandler handler(weak_window(*window), tree, trace);
    handler("5");
    EXPECT_EQ(trace.str(), "Number: 5\n");
    EXPECT_EQ(window->selected_id(), 2);

    window.reset();  // the last strong handle
    // Cleared after the reset, so that the next check sees nothing but what the handler writes for
    // "6".
    trace.str("");
    handler("6");
    EXPECT_EQ(trace.str(), "");
    // The test holds the tree itself and can still read it. It is "5" and not "56": with the
    // window gone the handler returned before it edited the expression, not just before it traced.
    EXPECT_EQ(calc_tree::tree_to_expression(*tree), "5");
}

TEST(MainWindowScene, ShowsAtItsMinimumWithEmptyFields) {
    Scene scene;
    EXPECT_EQ(scene.minimum_size().width, 350.0f);
    EXPECT_EQ(scene.minimum_size().height, 520.0f);
    // A new window starts with the sample texts checked in the first test; a scene has replaced
    // them with empty ones by the time it is built.
    EXPECT_EQ(scene.window().result_text(), "");
    EXPECT_EQ(scene.window().error_text(), "");
    // Top row 40, then help panel 0, input field 60, result field 50, error 0
    // and the closing line: the keypad's place begins 151 from the top.
    EXPECT_EQ(scene.rect_of(node::kInputField).y, 40.0f);
    EXPECT_EQ(scene.rect_of(node::kResultField).y, 100.0f);
    EXPECT_EQ(scene.rect_of(node::kClosingLine).y, 150.0f);
    EXPECT_EQ(scene.rect_of(node::kKeypad).y, 151.0f);
    const tk::Rect result = scene.rect_of(node::kResultText);
    EXPECT_EQ(result.x, 15.0f);
    // 15 is left free on both sides, so a window 350 wide gives a field 320 wide, from x 15 to
    // 335.
    EXPECT_EQ(result.width, scene.record().window.width.get() - 30.0f);
    // The theme key at the left, the help key at the right, 5 from the edges.
    EXPECT_EQ(scene.rect_of(node::kThemeKey).x, 5.0f);
    const tk::Rect help = scene.rect_of(node::kHelpKey);
    EXPECT_EQ(help.x + help.width, scene.record().window.width.get() - 5.0f);
}

TEST(MainWindowScene, TypedSumShowsItsResultInTheFieldAndToAccessibility) {
    Scene scene;
    scene.type("1+2");
    scene.press(Key::Enter);
    EXPECT_EQ(scene.window().result_text(), "3");
    const auto texts = scene.accessible_texts();
    EXPECT_TRUE(has_text(texts, "text input", "", "3"));
    // The pieces of the expression are texts of their own.
    EXPECT_TRUE(has_text(texts, "text", "1"));
    EXPECT_TRUE(has_text(texts, "text", "+"));
    EXPECT_TRUE(has_text(texts, "text", "2"));
}

// Looks for the result in two ways, as ink in the rendered frame and as character rectangles given
// to accessibility, and then holds the two against each other. A text cut at the wrong end, or
// placed somewhere other than where it is drawn, fails one of them.
TEST(MainWindowScene, ResultWiderThanItsFieldShowsItsSignFirstAndAShortOneStaysRight) {
    struct Case {
        const char* before_sin;  // typed, then sin's argument after a Right
        const char* argument;
        const char* result;
        bool fits;
    };
    // Both long results come from sin(30) in radians, about -0.98803, alone and times 1234567.
    // They have 19 and 18 characters, too many for a field 320 wide at this text size.
    const Case cases[] = {
        {"s", "30", "-0.9880316240928618", false},
        {"1234567*s", "30", "-1219791.238061452", false},
        {"1+2", "", "3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // A fresh scene for each case, so no expression or cursor position carries over from the
        // one before.
        Scene scene(tk::ColorScheme::Light, 1);
        scene.type(c.before_sin);
        // An empty argument marks the case without a sin. For the others Right moves the cursor
        // into the argument, where "30" is then typed.
        if (*c.argument != '\0') {
            scene.press(Key::Right);
            scene.type(c.argument);
        }
        scene.press(Key::Enter);
        ASSERT_EQ(scene.window().result_text(), c.result);
        ASSERT_EQ(scene.record().window.width.get(), 350.0f);
        // The ink of the result's line across the whole window width.
        const tk::Rect field = scene.rect_of(node::kResultText);
        const test::Frame frame = scene.frame();
        // Starting values for an empty frame: without any ink `right` stays -1 and the checks
        // against the field's right edge fail, so a blank field cannot pass.
        int left = frame.width;
        int right = -1;
        for (int y = static_cast<int>(field.y); y < static_cast<int>(field.y + field.height); ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // The pixel at x 0 serves as the row's background, because the field begins at x
                // 15 and its text is not drawn that far left. Whatever differs from it counts as
                // ink.
                if (frame.at(x, y) == frame.at(0, y)) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        // At a window width of 350 this is 335, so the last ink column has to lie from 329 to 334
        // in both kinds of case.
        const int field_right = static_cast<int>(field.x + field.width);
        if (c.fits) {
            // More than 100 to the right of the field's left edge: a lone "3" that had been
            // left-aligned would start near x 15 and fail.
            EXPECT_GT(left, static_cast<int>(field.x) + 100);
            EXPECT_GE(right, field_right - 6);
        } else {
            // The sign at the field's left edge, the end cut at its right.
            EXPECT_GE(left, static_cast<int>(field.x));
            EXPECT_LE(left, static_cast<int>(field.x) + 5);
            EXPECT_GE(right, field_right - 6);
        }
        EXPECT_LT(right, field_right);

        // The characters as a screen reader places them follow the ink: one
        // glyph wide each, left to right from where the ink starts, and
        // none past the field (those cut off are not drawn, so not placed).
        const auto texts = scene.accessible_texts();
        const auto shown = std::find_if(texts.begin(), texts.end(),
                                        [&](const test::AccessibleText& t) { return t.value == c.result; });
        ASSERT_NE(shown, texts.end());
        // One rectangle per byte is right here because the results are plain ASCII; characters
        // that are not shown are still in the list, with width 0.
        ASSERT_EQ(shown->characters.size(), std::string_view(c.result).size());
        // The lower bound for the next glyph's x. It starts 3 left of the ink, since a glyph's box
        // may begin before its ink does, and later allows neighbours to overlap by 1 for rounding.
        float next_left = static_cast<float>(left) - 3.0f;
        float covered = 0.0f;
        for (const tk::Rect& glyph : shown->characters) {
            // Width 0 stands for a character that was cut off. It has no place to check and must
            // not move the bound for the next one.
            if (glyph.width == 0.0f) continue;
            EXPECT_GE(glyph.x, next_left);
            EXPECT_LT(glyph.width, 40.0f);
            EXPECT_LE(glyph.x + glyph.width, field.x + field.width + 1.0f);
            next_left = glyph.x + glyph.width - 1.0f;
            covered += glyph.width;
        }
        EXPECT_NEAR(shown->characters.front().x, static_cast<float>(left), 3.0f);
        // The widths added up must come near the ink's span. This catches glyphs that are in order
        // and inside the field but leave gaps, which the checks in the loop would let through.
        EXPECT_NEAR(covered, static_cast<float>(right - left), 25.0f);
    }
}

TEST(MainWindowScene, KeysWithoutACharacterReachTheHandlerAndTraceAsUnknown) {
    Scene scene;
    // These keys arrive as single code points without a printable form, Up as U+F700 for instance.
    // The trace writes them in escaped form, one line per press and in the order pressed.
    for (const Key key : {Key::Up, Key::Home, Key::F1, Key::Shift}) scene.press(key);
    EXPECT_EQ(scene.trace(),
              "Unknown: \"\\u{f700}\"\n"
              "Unknown: \"\\u{f729}\"\n"
              "Unknown: \"\\u{f704}\"\n"
              "Unknown: \"\\u{10}\"\n");
}

TEST(MainWindowScene, ErrorOpensItsFieldOver100ms) {
    Scene scene;
    scene.type("1/0");
    scene.press(Key::Enter);
    ASSERT_EQ(scene.window().error_text(), "Math error:\nDivisionByZero");
    // The separator above the field comes at once, the band grows linearly.
    EXPECT_TRUE(scene.part_exists(dyn::kSeparator3));
    // The height the text itself asks for, which is what the band grows to. It is read from the
    // item, so the test does not depend on exact font metrics.
    const float full = scene.record().error_text_item.height.get();
    ASSERT_GT(full, 40.0f);  // two lines at size 20
    // Still 0 although the error is already set: the animation moves on with the scene's clock,
    // which has not been stepped yet.
    EXPECT_EQ(scene.record().error_field_height.get(), 0.0f);
    scene.step(50);
    // 50 of 100 ms gives half the height; the tolerance of 0.5 allows for rounding.
    EXPECT_NEAR(scene.record().error_field_height.get(), full / 2, 0.5f);
    scene.step(50);
    EXPECT_EQ(scene.record().error_field_height.get(), full);
    const tk::Rect band = scene.rect_of(node::kErrorField);
    EXPECT_EQ(band.height, full);
    EXPECT_EQ(scene.rect_of(node::kClosingLine).y, band.y + full);
    // Read 3 from the band's right edge and 2 below its top, so that the pixel shows the band's
    // fill and not a letter of the message.
    EXPECT_COLOR(scene.frame().at(band.x + band.width - 3, band.y + 2), rgb(0xffc1c1));
    // Any editing key clears it; the band closes the same way.
    scene.type("5");
    EXPECT_EQ(scene.window().error_text(), "");
    // The separator is tied to the text and goes at once, while the band under it needs another
    // 100 ms to close.
    EXPECT_FALSE(scene.part_exists(dyn::kSeparator3));
    scene.step(100);
    EXPECT_EQ(scene.record().error_field_height.get(), 0.0f);
}

TEST(MainWindowScene, HelpKeyOpensThePanelAndArrowsPageTheTitles) {
    Scene scene;
    scene.window().theme().theme_mode.set(1);  // opaque key colours
    scene.type("i");
    ASSERT_TRUE(scene.window().help_visible());
    EXPECT_EQ(scene.record().help_panel_height.get(), 0.0f);
    scene.step(100);
    // Halfway through the 200 ms opening, so half of 460.
    EXPECT_NEAR(scene.record().help_panel_height.get(), 230.0f, 0.01f);
    scene.step(100);
    EXPECT_EQ(scene.record().help_panel_height.get(), 460.0f);
    EXPECT_EQ(scene.rect_of(node::kHelpPanel).height, 460.0f);

    const Theme& theme = scene.window().theme();
    const char* titles[] = {"Buttons",       "UI Structure", "Input Field", "Result Field",
                            "Error Message", "Theme",        "About"};
    for (int slide = 0; slide < 7; ++slide) {
        // The first round presses nothing and checks slide 0 as the panel opened on it; the six
        // presses after that lead to slide 6.
        if (slide > 0) scene.press(Key::Right);
        scene.step(100);
        EXPECT_EQ(scene.window().help_slide(), slide);
        EXPECT_EQ(scene.record().slide_title.text.get(), titles[slide]);
        EXPECT_TRUE(has_text(scene.accessible_texts(), "text", titles[slide]));
        // The strip moves the current slide to the middle of the panel.
        const tk::Rect shown = scene.rect_of(node::kFirstSlide + static_cast<std::uint32_t>(slide));
        // The slide nodes are numbered one after another, so adding the index to the first gives
        // the current one. In a window 350 wide a slide of 300 must stand at x 25, whichever slide
        // it is.
        EXPECT_EQ(shown.x, (scene.record().window.width.get() - shown.width) / 2);
        EXPECT_EQ(shown.width, 300.0f);
        // The left key is ordinary on the first slide, the right key on the last.
        const test::Frame frame = scene.frame();
        const tk::Rect left = scene.rect_of(node::kLeftKey);
        const tk::Rect right = scene.rect_of(node::kRightKey);
        // The accent marks a key that can still page: on slide 3 both keys have it, on slide 0
        // just the right one. The pixel lies 5 in from the key's corner, inside its content
        // padding of 10, so the icon does not cover it.
        EXPECT_COLOR(frame.at(left.x + 5, left.y + 5), slide == 0 ? theme.key_background.get() : theme.accent.get());
        EXPECT_COLOR(frame.at(right.x + 5, right.y + 5), slide == 6 ? theme.key_background.get() : theme.accent.get());
    }
    scene.press(Key::Right);  // already on the last slide
    // Paging stops at the end and does not wrap round to slide 0.
    EXPECT_EQ(scene.window().help_slide(), 6);
    // The header's left key sends the same code as the arrow key.
    scene.click(centre(scene.rect_of(node::kLeftKey)).x, centre(scene.rect_of(node::kLeftKey)).y);
    EXPECT_EQ(scene.window().help_slide(), 5);
}

TEST(MainWindowScene, ThemeKeyCyclesThemesAndThePaletteReachesTheFrame) {
    Scene scene(tk::ColorScheme::Light);
    const tk::Rect theme_key = scene.rect_of(node::kThemeKey);
    const tk::Rect result = scene.rect_of(node::kResultField);
    struct Step {
        std::int32_t mode;
        const char* name;
        std::uint32_t background;
    };
    // The mode starts at 0, so three clicks give 1, 2 and then 0 again, which covers the wrap as
    // well as the two steps up.
    for (const Step& s : {Step{1, "Light", 0xffffff}, Step{2, "Dark", 0x1c1c1c}, Step{0, "Native", 0xfafafa}}) {
        scene.click(centre(theme_key).x, centre(theme_key).y);
        EXPECT_EQ(scene.window().theme().theme_mode.get(), s.mode);
        // Lets 100 ms pass before the name and the colour are read, so that the frame shows the
        // new palette and not one on its way there.
        scene.step(100);
        EXPECT_EQ(scene.record().theme_key.key_bind.get(), s.name);
        EXPECT_TRUE(has_text(scene.accessible_texts(), "text", s.name));
        const test::Frame frame = scene.frame();
        EXPECT_COLOR(frame.at(result.x + 3, result.y + 3), rgb(s.background)) << s.name;
    }
    // Each change was reported once, from the event loop.
    EXPECT_EQ(scene.saved_themes(), (std::vector<std::int32_t>{1, 2, 0}));
}

TEST(MainWindowScene, NativeFollowsTheReportedScheme) {
    Scene scene(tk::ColorScheme::Dark);
    const Theme& theme = scene.window().theme();
    EXPECT_TRUE(theme.is_dark.get());
    EXPECT_COLOR(theme.background.get(), rgb(0x1c1c1c));
    // No pass or step follows: the theme's values are bound to the scheme and give the new colours
    // at the next read.
    scene.scheme().set(tk::ColorScheme::Light);
    EXPECT_FALSE(theme.is_dark.get());
    EXPECT_COLOR(theme.background.get(), rgb(0xfafafa));
    EXPECT_COLOR(theme.accent.get(), rgb(0x0078d4));
}

TEST(MainWindowScene, SavedThemeIsRestoredAndReportedOnceAfterTheFirstFrame) {
    {
        // The system scheme is Light and the saved mode is 2, so a dark theme here can come from
        // nothing but the restored mode.
        Scene scene(tk::ColorScheme::Light, 2);
        EXPECT_TRUE(scene.window().theme().is_dark.get());
        EXPECT_EQ(scene.record().theme_name.get(), "Dark");
        scene.pass();
        scene.pass();
        // Stored (and the store settled) from the loop, after the first frame.
        scene.wait(20);
        // Two passes ran, yet the list holds a single 2: a further frame does not report the
        // restored theme again.
        EXPECT_EQ(scene.saved_themes(), (std::vector<std::int32_t>{2}));
        EXPECT_TRUE(scene.settled());
    }
    {
        Scene scene(tk::ColorScheme::Light, 0);
        scene.pass();
        scene.wait(20);
        // A saved 0 equals the mode a new window has, so restoring it changes nothing and nothing
        // is reported. The store must count as settled all the same.
        EXPECT_TRUE(scene.saved_themes().empty());
        EXPECT_TRUE(scene.settled());
    }
}

TEST(MainWindowScene, SeparatorsFollowTheHelpPanelAndTheError) {
    Scene scene(tk::ColorScheme::Light);
    scene.window().theme().theme_mode.set(1);
    for (std::uint32_t line : {dyn::kSeparator1, dyn::kSeparator2, dyn::kSeparator3})
        EXPECT_FALSE(scene.part_exists(line));
    scene.window().set_help_visible(true);
    scene.pass();
    // The full 200 ms of the opening; the positions below hold for a panel at its final 460.
    scene.step(200);
    ASSERT_TRUE(scene.part_exists(dyn::kSeparator1));
    ASSERT_TRUE(scene.part_exists(dyn::kSeparator2));
    EXPECT_FALSE(scene.part_exists(dyn::kSeparator3));
    const tk::Rect above = scene.part_rect(dyn::kSeparator1);
    const tk::Rect below = scene.part_rect(dyn::kSeparator2);
    EXPECT_EQ(above.y, 40.0f);
    EXPECT_EQ(above.height, 1.0f);
    EXPECT_EQ(scene.rect_of(node::kHelpPanel).y, 41.0f);
    EXPECT_EQ(below.y, 41.0f + 460.0f);
    EXPECT_EQ(scene.rect_of(node::kInputField).y, below.y + 1.0f);
    EXPECT_EQ(above.width, scene.record().window.width.get());
    const test::Frame frame = scene.frame();
    EXPECT_COLOR(frame.at(10.0f, above.y), rgb(0xcccccc));
    EXPECT_COLOR(frame.at(10.0f, below.y), rgb(0xcccccc));

    scene.window().set_error_text("Parse error:\nx");
    ASSERT_TRUE(scene.part_exists(dyn::kSeparator3));
    // Straight under the result field, which is 50 high.
    EXPECT_EQ(scene.part_rect(dyn::kSeparator3).y, scene.rect_of(node::kResultField).y + 50.0f);
    scene.window().set_help_visible(false);
    // Checked without a step: the two lines go with the flag, not with the end of the panel's
    // closing animation.
    EXPECT_FALSE(scene.part_exists(dyn::kSeparator1));
    EXPECT_FALSE(scene.part_exists(dyn::kSeparator2));
}

TEST(MainWindowScene, SeparatorAndClosingLinesAreOneFullRowInTheBorderColour) {
    struct Case {
        tk::ColorScheme scheme;
        std::int32_t mode;
        std::uint32_t colour;  // the border over the window's background
    };
    // The Native borders are translucent, so the expected grey is a blend. For Light, 0xfa is 250
    // and 0x73 is 115 of 255, and 250 * (1 - 115/255) is about 137, or 0x89. For Dark, 28 + (255 -
    // 28) * 20/255 is about 46, or 0x2e.
    const Case cases[] = {
        {tk::ColorScheme::Light, 0, 0x898989},  // black at 0x73 over #fafafa
        {tk::ColorScheme::Dark, 0, 0x2e2e2e},   // white at 0x14 over #1c1c1c
        {tk::ColorScheme::Light, 1, 0xcccccc},
        {tk::ColorScheme::Light, 2, 0x444444},
    };
    for (const Case& c : cases) {
        Scene scene(c.scheme, c.mode);
        scene.window().set_help_visible(true);
        scene.window().set_error_text("Parse error:\nx");
        scene.pass();
        scene.step(200);
        scene.resize(360, 1200);  // room for every line
        const test::Frame frame = scene.frame();
        const float rows[] = {scene.part_rect(dyn::kSeparator1).y, scene.part_rect(dyn::kSeparator2).y,
                              scene.part_rect(dyn::kSeparator3).y, scene.rect_of(node::kClosingLine).y};
        for (const float y : rows) {
            int wrong = 0;
            // Counts the wrong pixels of a row instead of expecting each one, so a misplaced line
            // gives one message and not 360. The message shows x 0 and x 10, which tells a gap at
            // the edge from a wrong colour.
            for (int x = 0; x < frame.width; ++x) wrong += frame.at(x, static_cast<int>(y)) != rgb(c.colour);
            EXPECT_EQ(wrong, 0) << "mode " << c.mode << ", row " << y << ": " << hex(frame.at(0, static_cast<int>(y)))
                                << " at x 0, " << hex(frame.at(10, static_cast<int>(y))) << " at x 10";
            // The rows beside the line keep the background.
            EXPECT_NE(frame.at(10, static_cast<int>(y) - 1), rgb(c.colour));
        }
    }
}

TEST(MainWindowScene, ResultFieldDrawsItsTextCursorOnlyWhileFocused) {
    Scene scene(tk::ColorScheme::Light, 1);  // Light: an opaque foreground
    scene.type("12+3");
    scene.press(Key::Return);
    ASSERT_EQ(scene.window().result_text(), "15");
    const tk::Rect input = scene.rect_of(node::kResultText);
    // The baseline: whatever differs from it in the result field after the click must be the
    // cursor, as the text stays the same.
    const test::Frame unfocused = scene.frame();
    // A press left of the right-aligned text puts the cursor before "15".
    scene.click(input.x + 5, input.y + input.height / 2);
    ASSERT_TRUE(scene.record().result_text_input.has_focus.get());
    const test::Frame focused = scene.frame();
    std::set<int> columns;
    int changed = 0;
    for (int y = static_cast<int>(input.y); y < static_cast<int>(input.y + input.height); ++y) {
        for (int x = 0; x < focused.width; ++x) {
            if (focused.at(x, y) == unfocused.at(x, y)) continue;
            columns.insert(x);
            ++changed;
            // An exact match with the foreground also rules out a blurred cursor, whose edge
            // pixels would be a mix with the background.
            EXPECT_COLOR(focused.at(x, y), scene.window().theme().foreground.get()) << x << "," << y;
        }
    }
    // One column, one line of text high, just before the first glyph.
    ASSERT_EQ(columns.size(), 1u);
    // Finds the leftmost ink of "15" in the frame without a cursor. The inner loop runs up to the
    // best column so far, so the value can only shrink.
    int first_glyph = focused.width;
    for (int y = static_cast<int>(input.y); y < static_cast<int>(input.y + input.height); ++y)
        for (int x = 0; x < first_glyph; ++x)
            if (unfocused.at(x, y) != unfocused.at(0, y)) first_glyph = x;
    EXPECT_LE(*columns.begin(), first_glyph);
    EXPECT_GE(*columns.begin(), first_glyph - 6);
    // With a single column, the number of changed pixels is the cursor's height.
    EXPECT_GE(changed, 40);
    // The focus back on the window (a press between the top row's keys):
    // the cursor is gone.
    const tk::Rect theme_key = scene.rect_of(node::kThemeKey);
    const tk::Rect help_key = scene.rect_of(node::kHelpKey);
    // The middle of the gap between the two keys, so the press hits neither of them and toggles
    // nothing.
    scene.click((theme_key.x + theme_key.width + help_key.x) / 2, help_key.y + 5);
    EXPECT_FALSE(scene.record().result_text_input.has_focus.get());
    // The whole frame is compared, so the press must not have left a mark anywhere else either.
    EXPECT_EQ(scene.frame().argb, unfocused.argb);
}

TEST(MainWindowScene, ClickWhereTheClosedPanelHidesTheLeftKeySendsNothing) {
    Scene scene;
    // The closed panel is 0 high, but its key still has its rectangle of 50 by 50, and 25 in from
    // the corner is its middle. The press must be stopped by the panel's clip, as the key's own
    // geometry would accept it.
    const tk::Rect left = scene.rect_of(node::kLeftKey);
    scene.click(left.x + 25, left.y + 25);
    EXPECT_EQ(scene.trace().find("Left"), std::string::npos);
    EXPECT_EQ(scene.window().selected_id(), 0);
    EXPECT_FALSE(scene.window().help_visible());
}

TEST(MainWindowScene, HelpAndThemeKeysActWithoutTheApplication) {
    Scene scene;
    const tk::Rect help = scene.rect_of(node::kHelpKey);
    scene.click(centre(help).x, centre(help).y);
    EXPECT_TRUE(scene.window().help_visible());
    scene.click(centre(help).x, centre(help).y);
    EXPECT_FALSE(scene.window().help_visible());
    // The handler traces the keys it receives, so an empty trace shows that the two clicks toggled
    // the panel inside the window without going through `key_input`.
    EXPECT_EQ(scene.trace(), "");
}

// Pieces of one digit each, enough to overflow the input field.
PiecesModel digits(int count) {
    std::vector<calc_tree::ExpressionPiece> pieces;
    for (int i = 0; i < count; ++i) pieces.push_back({"7", i + 2, 1});
    // The model is shared and const: content changes by setting another model, not by editing this
    // one.
    return std::make_shared<const std::vector<calc_tree::ExpressionPiece>>(std::move(pieces));
}

TEST(MainWindowScene, InputFieldScrollsWithinItsRangeAlsoWhenTheContentShrinks) {
    Scene scene;
    ExpressionView& view = scene.record().input_field;
    scene.window().set_expression_pieces(digits(60));
    scene.pass();
    // 60 digits at 12.24 each are about 734 wide, more than twice a window of 350, so there is
    // plenty of room to scroll.
    const float extent = scroll_extent(view);
    ASSERT_GT(extent, 100.0f);
    scene.window().set_scroll_offset(5);
    scene.pass();
    // One unit of the offset is 12, so 5 gives 60; the value is negative because the row moves
    // left under the view.
    EXPECT_EQ(view.viewport_x.get(), -60.0f);
    scene.window().set_scroll_offset(1000);
    scene.pass();
    // 1000 units would be -12000; the row stops where its end meets the view's right edge.
    EXPECT_EQ(view.viewport_x.get(), -extent);
    // A wider view: the row's end stays at the view's right edge.
    scene.resize(500, 600);
    scene.pass();
    EXPECT_EQ(view.viewport_x.get(), -scroll_extent(view));
    EXPECT_LT(scroll_extent(view), extent);
    // Fewer pieces: the row comes back within its new range.
    scene.window().set_expression_pieces(digits(3));
    scene.pass();
    // Three digits, about 37 wide, fit the view. The range is then 0, and the row returns to 0
    // although the offset is still 1000.
    EXPECT_EQ(view.viewport_x.get(), 0.0f);
    // The wheel moves sideways, held to the range.
    scene.window().set_expression_pieces(digits(60));
    scene.pass();
    EXPECT_TRUE(expression_view_wheel(view, 0.0f, -30.0f));
    EXPECT_EQ(view.viewport_x.get(), -30.0f);
    // From -30 a step of 40 would lead to 10, past the start, and is held at 0. The call still
    // returns true because the row moved.
    EXPECT_TRUE(expression_view_wheel(view, 0.0f, 40.0f));
    EXPECT_EQ(view.viewport_x.get(), 0.0f);
    // A wheel event without movement is reported as not used.
    EXPECT_FALSE(expression_view_wheel(view, 0.0f, 0.0f));
}

TEST(MainWindowScene, SelectedPiecesTakeTheAccentColour) {
    Scene scene;
    scene.window().theme().theme_mode.set(2);
    scene.type("12+3");
    scene.step(100);
    const Theme& theme = scene.window().theme();
    const ExpressionView& view = scene.record().input_field;
    // The digits of a number form one piece: "12", "+" and "3".
    ASSERT_EQ(view.repeater.size(), 3u);
    const std::int32_t selected = scene.window().selected_id();
    for (std::size_t i = 0; i < view.repeater.size(); ++i) {
        const tk::ItemTreeRc& piece = view.repeater.instance(i);
        std::string text;
        // A piece is a small tree whose text is item 0. Its accessible label is the text it shows,
        // which tells the pieces apart without relying on their order.
        piece.vtable().accessible_label(piece.borrow(), 0, tk::AccessibleStringProperty::Label, text);
        const tk::ItemRef item = piece.vtable().get_item_ref(piece.borrow(), 0);
        const tk::Color color = item.as<tk::Text>()->color.get();
        // "3" is the current node.
        EXPECT_COLOR(color, text == "3" ? theme.accent.get() : theme.foreground.get()) << text << " " << selected;
    }
}

TEST(MainWindowScene, PiecesStandAtTheirMeasuredFractionalWidths) {
    Scene scene;
    scene.type("12+34*56-78/90+1234");
    scene.pass();
    const ExpressionView& view = scene.record().input_field;
    // Six numbers and the five operators between them. The tenth piece, at index 9, is the last
    // "+".
    ASSERT_EQ(view.repeater.size(), 11u);
    // Space Mono at 20 advances 12.24 per character; the nine pieces before
    // the tenth hold 14 characters.
    const tk::ItemTreeRc& tenth = view.repeater.instance(9);
    // 14 * 12.24 is 171.36. If each width were rounded to whole pixels first, five numbers of 24
    // and four operators of 12 would give 168, so the drift would show here.
    EXPECT_FLOAT_EQ(tenth.vtable().item_geometry(tenth.borrow(), 0).x, 14 * 12.24f);
    const tk::ItemTreeRc& first = view.repeater.instance(0);
    EXPECT_FLOAT_EQ(first.vtable().item_geometry(first.borrow(), 0).width, 2 * 12.24f);
}

}  // namespace
}  // namespace calc::ui
