// The main window in a headless scene: its start state, the keyboard road to
// the application, the help panel, the themes, the error field, the
// separators and the input field's scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "scene.hpp"
#include "toolkit/core/change_tracker.hpp"
#include "window_tree.hpp"

namespace calc::ui {
namespace {

using test::Key;
using test::Scene;

tk::Color rgb(std::uint32_t value) { return tk::Color::from_argb(0xff000000u | value); }

std::string hex(tk::Color c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%08x", c.to_argb());
    return text;
}

#define EXPECT_COLOR(actual, expected) EXPECT_EQ(hex(actual), hex(expected))

tk::Rect center_of(const tk::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2, 0, 0}; }

bool has_text(const std::vector<test::AccessibleText>& texts, const std::string& role, const std::string& name,
              const std::string& value = "") {
    return std::any_of(texts.begin(), texts.end(), [&](const test::AccessibleText& t) {
        return t.role == role && t.name == name && t.value == value;
    });
}

TEST(MainWindowStart, ContractAndGlobalsBeforeTheApplicationTouchesThem) {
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
    tk::process_pending_trackers();
}

TEST(MainWindowScene, ShowsAtItsMinimumWithEmptyFields) {
    Scene scene;
    EXPECT_EQ(scene.minimum_size().width, 350.0f);
    EXPECT_EQ(scene.minimum_size().height, 520.0f);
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

TEST(MainWindowScene, ErrorOpensItsFieldOver100ms) {
    Scene scene;
    scene.type("1/0");
    scene.press(Key::Enter);
    ASSERT_EQ(scene.window().error_text(), "Math error:\nDivisionByZero");
    // The separator above the field comes at once, the band grows linearly.
    EXPECT_TRUE(scene.part_exists(dyn::kSeparator3));
    const float full = scene.record().error_text_item.height.get();
    ASSERT_GT(full, 40.0f);  // two lines at size 20
    EXPECT_EQ(scene.record().error_field_height.get(), 0.0f);
    scene.step(50);
    EXPECT_NEAR(scene.record().error_field_height.get(), full / 2, 0.5f);
    scene.step(50);
    EXPECT_EQ(scene.record().error_field_height.get(), full);
    const tk::Rect band = scene.rect_of(node::kErrorField);
    EXPECT_EQ(band.height, full);
    EXPECT_EQ(scene.rect_of(node::kClosingLine).y, band.y + full);
    EXPECT_COLOR(scene.frame().at(band.x + band.width - 3, band.y + 2), rgb(0xffc1c1));
    // Any editing key clears it; the band closes the same way.
    scene.type("5");
    EXPECT_EQ(scene.window().error_text(), "");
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
    EXPECT_NEAR(scene.record().help_panel_height.get(), 230.0f, 0.01f);
    scene.step(100);
    EXPECT_EQ(scene.record().help_panel_height.get(), 460.0f);
    EXPECT_EQ(scene.rect_of(node::kHelpPanel).height, 460.0f);

    const Theme& theme = scene.window().theme();
    const char* titles[] = {"Buttons", "UI Structure", "Input Field", "Result Field", "Error Message", "Theme", "About"};
    for (int slide = 0; slide < 7; ++slide) {
        if (slide > 0) scene.press(Key::Right);
        scene.step(100);
        EXPECT_EQ(scene.window().help_slide(), slide);
        EXPECT_EQ(scene.record().slide_title.text.get(), titles[slide]);
        EXPECT_TRUE(has_text(scene.accessible_texts(), "text", titles[slide]));
        // The strip moves the current slide to the middle of the panel.
        const tk::Rect shown = scene.rect_of(node::kFirstSlide + static_cast<std::uint32_t>(slide));
        EXPECT_EQ(shown.x, (scene.record().window.width.get() - shown.width) / 2);
        EXPECT_EQ(shown.width, 300.0f);
        // The left key is ordinary on the first slide, the right key on the last.
        const test::Frame frame = scene.frame();
        const tk::Rect left = scene.rect_of(node::kLeftKey);
        const tk::Rect right = scene.rect_of(node::kRightKey);
        EXPECT_COLOR(frame.at(left.x + 5, left.y + 5),
                     slide == 0 ? theme.key_background.get() : theme.accent.get());
        EXPECT_COLOR(frame.at(right.x + 5, right.y + 5),
                     slide == 6 ? theme.key_background.get() : theme.accent.get());
    }
    scene.press(Key::Right);  // already on the last slide
    EXPECT_EQ(scene.window().help_slide(), 6);
    // The header's left key sends the same code as the arrow key.
    scene.click(center_of(scene.rect_of(node::kLeftKey)).x, center_of(scene.rect_of(node::kLeftKey)).y);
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
    for (const Step& s : {Step{1, "Light", 0xffffff}, Step{2, "Dark", 0x1c1c1c}, Step{0, "Native", 0xfafafa}}) {
        scene.click(center_of(theme_key).x, center_of(theme_key).y);
        EXPECT_EQ(scene.window().theme().theme_mode.get(), s.mode);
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
    scene.scheme().set(tk::ColorScheme::Light);
    EXPECT_FALSE(theme.is_dark.get());
    EXPECT_COLOR(theme.background.get(), rgb(0xfafafa));
    EXPECT_COLOR(theme.accent.get(), rgb(0x0078d4));
}

TEST(MainWindowScene, SavedThemeIsRestoredAndReportedOnceAfterTheLoopStarts) {
    {
        Scene scene(tk::ColorScheme::Light, 2);
        EXPECT_TRUE(scene.window().theme().is_dark.get());
        EXPECT_EQ(scene.record().theme_name.get(), "Dark");
        scene.pass();
        scene.pass();
        EXPECT_EQ(scene.saved_themes(), (std::vector<std::int32_t>{2}));
    }
    {
        Scene scene(tk::ColorScheme::Light, 0);
        scene.pass();
        EXPECT_TRUE(scene.saved_themes().empty());
    }
}

TEST(MainWindowScene, SeparatorsFollowTheHelpPanelAndTheError) {
    Scene scene(tk::ColorScheme::Light);
    scene.window().theme().theme_mode.set(1);
    for (std::uint32_t line : {dyn::kSeparator1, dyn::kSeparator2, dyn::kSeparator3}) EXPECT_FALSE(scene.part_exists(line));
    scene.window().set_help_visible(true);
    scene.pass();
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
    EXPECT_EQ(scene.part_rect(dyn::kSeparator3).y, scene.rect_of(node::kResultField).y + 50.0f);
    scene.window().set_help_visible(false);
    EXPECT_FALSE(scene.part_exists(dyn::kSeparator1));
    EXPECT_FALSE(scene.part_exists(dyn::kSeparator2));
}

TEST(MainWindowScene, ClickWhereTheClosedPanelHidesTheLeftKeySendsNothing) {
    Scene scene;
    const tk::Rect left = scene.rect_of(node::kLeftKey);
    scene.click(left.x + 25, left.y + 25);
    EXPECT_EQ(scene.trace().find("Left"), std::string::npos);
    EXPECT_EQ(scene.window().selected_id(), 0);
    EXPECT_FALSE(scene.window().help_visible());
}

TEST(MainWindowScene, HelpAndThemeKeysActWithoutTheApplication) {
    Scene scene;
    const tk::Rect help = scene.rect_of(node::kHelpKey);
    scene.click(center_of(help).x, center_of(help).y);
    EXPECT_TRUE(scene.window().help_visible());
    scene.click(center_of(help).x, center_of(help).y);
    EXPECT_FALSE(scene.window().help_visible());
    EXPECT_EQ(scene.trace(), "");
}

// Pieces of one digit each, enough to overflow the input field.
PiecesModel digits(int count) {
    std::vector<calc_tree::ExpressionPiece> pieces;
    for (int i = 0; i < count; ++i) pieces.push_back({"7", i + 2, 1});
    return std::make_shared<const std::vector<calc_tree::ExpressionPiece>>(std::move(pieces));
}

TEST(MainWindowScene, InputFieldScrollsWithinItsRangeAlsoWhenTheContentShrinks) {
    Scene scene;
    ExpressionView& view = scene.record().input_field;
    scene.window().set_expression_pieces(digits(60));
    scene.pass();
    const float extent = scroll_extent(view);
    ASSERT_GT(extent, 100.0f);
    scene.window().set_scroll_offset(5);
    scene.pass();
    EXPECT_EQ(view.viewport_x.get(), -60.0f);
    scene.window().set_scroll_offset(1000);
    scene.pass();
    EXPECT_EQ(view.viewport_x.get(), -extent);
    // A wider view: the row's end stays at the view's right edge.
    scene.resize(500, 600);
    scene.pass();
    EXPECT_EQ(view.viewport_x.get(), -scroll_extent(view));
    EXPECT_LT(scroll_extent(view), extent);
    // Fewer pieces: the row comes back within its new range.
    scene.window().set_expression_pieces(digits(3));
    scene.pass();
    EXPECT_EQ(view.viewport_x.get(), 0.0f);
    // The wheel moves sideways, held to the range.
    scene.window().set_expression_pieces(digits(60));
    scene.pass();
    EXPECT_TRUE(expression_view_wheel(view, 0.0f, -30.0f));
    EXPECT_EQ(view.viewport_x.get(), -30.0f);
    EXPECT_TRUE(expression_view_wheel(view, 0.0f, 40.0f));
    EXPECT_EQ(view.viewport_x.get(), 0.0f);
    EXPECT_FALSE(expression_view_wheel(view, 0.0f, 0.0f));
}

TEST(MainWindowScene, SelectedPiecesTakeTheAccentColour) {
    Scene scene;
    scene.window().theme().theme_mode.set(2);
    scene.type("12+3");
    scene.step(100);
    const Theme& theme = scene.window().theme();
    const ExpressionView& view = scene.record().input_field;
    ASSERT_EQ(view.repeater.size(), 3u);
    const std::int32_t selected = scene.window().selected_id();
    for (std::size_t i = 0; i < view.repeater.size(); ++i) {
        const tk::ItemTreeRc& piece = view.repeater.instance(i);
        std::string text;
        piece.vtable().accessible_label(piece.borrow(), 0, tk::AccessibleStringProperty::Label, text);
        const tk::ItemRef item = piece.vtable().get_item_ref(piece.borrow(), 0);
        const tk::Color color = item.as<tk::Text>()->color.get();
        // "3" is the current node.
        EXPECT_COLOR(color, text == "3" ? theme.accent.get() : theme.foreground.get()) << text << " " << selected;
    }
}

}  // namespace
}  // namespace calc::ui
