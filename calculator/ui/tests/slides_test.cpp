// The seven help slides in a headless scene: paging, where each slide's
// elements stand, what they tell assistive technology, and their live
// examples (keys, expression, results, error, theme button).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "scene.hpp"
#include "slide_content.hpp"
#include "window_record.hpp"
#include "window_tree.hpp"

namespace calc::ui {
namespace {

using test::dyn_named;
using test::Key;
using test::node_named;
using test::Scene;

float width_of(Scene& scene) { return scene.record().window.width.get(); }

// The help panel open on `slide`, all animations done.
void open_help_on(Scene& scene, int slide) {
    // Typing "i" opens the panel at slide 0 and each Right goes one slide on, so `slide` presses
    // end on `slide`. The single step afterwards carries the clock past the opening and the paging
    // together.
    scene.type("i");
    for (int k = 0; k < slide; ++k) scene.press(Key::Right);
    scene.step(200);
}

// Looks the node up by name on each call. An unknown name records a failure and gives the root's
// rectangle, so a wrong name shows up as a lookup failure first.
tk::Rect rect_of(Scene& scene, std::string_view name, std::uint32_t instance = 0) {
    return scene.rect_of(node_named(name, instance));
}

// --- Paging -----------------------------------------------------------------

TEST(HelpSlidesScene, CurrentSlideIsCentredAndItsNeighboursAreOutOfView) {
    struct Case {
        int width;
        int slide;
        float left;
    };
    // `left` is half of what a 300 wide slide leaves free: (350 - 300) / 2 = 25 and (400 - 300) /
    // 2 = 50. The cases take the first, a middle and the last slide at one width, then another
    // slide at a second width.
    for (const Case c : {Case{350, 0, 25}, Case{350, 3, 25}, Case{350, 6, 25}, Case{400, 2, 50}}) {
        Scene scene(tk::ColorScheme::Light);
        // Mode 1 is the one the theme button calls "Light".
        scene.window().theme().theme_mode.set(1);
        scene.resize(c.width, 900);
        open_help_on(scene, c.slide);
        // Stops here when paging went wrong, since the title and the places below are all looked
        // up by this slide number.
        ASSERT_EQ(scene.window().help_slide(), c.slide);
        EXPECT_EQ(scene.record().slide_title.text.get(), slides::kTitles[c.slide]);
        const tk::Rect shown = scene.rect_of(node::kSlides[c.slide]);
        EXPECT_EQ(shown.x, c.left) << c.width << " " << c.slide;
        EXPECT_EQ(shown.x + shown.width, c.left + 300.0f);
        for (std::uint32_t k = 0; k < 7; ++k) {
            if (static_cast<int>(k) == c.slide) continue;
            const tk::Rect other = scene.rect_of(node::kSlides[k]);
            // A slide that just touches the window's edge counts as out of view, hence the
            // inclusive comparisons.
            EXPECT_TRUE(other.x + other.width <= 0.0f || other.x >= width_of(scene)) << "slide " << k;
        }
        // At both edges of the slides area only the panel shows.
        const tk::Rect area = scene.rect_of(node::kSlidesArea);
        const test::Frame frame = scene.frame();
        // Samples 19 rows, from 10 to 370 below the area's top, in columns 2 and width - 3. Both
        // columns lie in the margin beside the centred slide, at least 25 wide, so a neighbour
        // reaching into view would change a colour.
        for (float y = area.y + 10; y < area.y + 390; y += 20) {
            EXPECT_COLOR(frame.at(2.0f, y), scene.window().theme().surface.get()) << y;
            EXPECT_COLOR(frame.at(width_of(scene) - 3, y), scene.window().theme().surface.get()) << y;
        }
        // The left key is ordinary only on the first slide, the right key
        // only on the last.
        const Theme& theme = scene.window().theme();
        const tk::Rect left = scene.rect_of(node::kLeftKey);
        const tk::Rect right = scene.rect_of(node::kRightKey);
        // The point 5 inside the corner reads the key's fill, clear of its edge and of the content
        // in its middle.
        EXPECT_COLOR(frame.at(left.x + 5, left.y + 5), c.slide == 0 ? theme.key_background.get() : theme.accent.get());
        EXPECT_COLOR(frame.at(right.x + 5, right.y + 5),
                     c.slide == 6 ? theme.key_background.get() : theme.accent.get());
    }
}

// --- Placement -------------------------------------------------------------

// The cells of each slide's column, top to bottom (name, copy).
struct Cell {
    std::string_view name;
    // Several nodes may share a name, as the paragraphs of one slide do; this tells the copies
    // apart.
    std::uint32_t instance = 0;
};

// Measures each cell against its own slide's origin, so all seven columns can be checked while
// only slide 0 is open.
TEST(HelpSlidesScene, EachColumnIsCentredInItsSlideWith15Between) {
    // The outer position is the slide's number and must match the order of node::kSlides. The
    // inner order matters too, because each cell is compared with the one before it.
    const std::vector<std::vector<Cell>> columns{
        {{"examples_row"}, {"paragraph_column"}},
        {{"ui_structure_slide/paragraph"}, {"diagram_row"}},
        {{"example_row"},
         {"input_field_slide/paragraph", 0},
         {"input_field_slide/paragraph", 1},
         {"input_field_slide/paragraph", 2},
         {"input_field_slide/paragraph", 3}},
        {{"result_field_slide/paragraph", 0},
         {"result_field_slide/paragraph", 1},
         {"result_field_slide/example", 0},
         {"result_field_slide/paragraph", 2},
         {"result_field_slide/example", 1}},
        {{"error_message_slide/paragraph"}, {"error_message_slide/frame"}},
        {{"key_row"}, {"theme_slide/paragraph", 0}, {"theme_slide/paragraph", 1}},
        {{"about_slide/paragraph", 0}, {"about_slide/paragraph", 1}, {"about_slide/paragraph", 2}},
    };
    Scene scene;
    open_help_on(scene, 0);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const tk::Rect slide = scene.rect_of(node::kSlides[k]);
        float total = 0;
        std::vector<tk::Rect> cells;
        for (const Cell& cell : columns[k]) {
            cells.push_back(rect_of(scene, cell.name, cell.instance));
            total += cells.back().height;
            // 10 on the left and a width of 280 leave 10 on the right of the 300 wide slide.
            EXPECT_EQ(cells.back().x - slide.x, 10.0f) << cell.name;
            EXPECT_EQ(cells.back().width, 280.0f) << cell.name;
            EXPECT_GT(cells.back().height, 0.0f) << cell.name;
        }
        // n cells have n - 1 gaps: the two cells of slide 0 add 15, the five of the input field
        // slide add 60.
        total += 15.0f * static_cast<float>(cells.size() - 1);
        // A column as high as the slide's 400 would leave nothing to centre, and the offset below
        // would be zero or negative.
        ASSERT_LT(total, 400.0f) << "slide " << k;
        // Half the free height stands above the first cell: cells of 100 and 185 with one gap make
        // 300, so the column starts 50 down.
        EXPECT_FLOAT_EQ(cells.front().y - slide.y, (400.0f - total) / 2) << "slide " << k;
        for (std::size_t i = 1; i < cells.size(); ++i) {
            EXPECT_FLOAT_EQ(cells[i].y, cells[i - 1].y + cells[i - 1].height + 15.0f) << "slide " << k << " cell " << i;
        }
    }
}

// Checks the fixed numbers of the first six slides' examples. Heights that depend on the font are
// read from the layout and only their relations are compared.
TEST(HelpSlidesScene, ExamplesStandWhereTheirSlidesPutThem) {
    Scene scene;
    open_help_on(scene, 0);
    // Moves a window rectangle into slide k's own coordinates, so the expected numbers do not
    // depend on which slide is open.
    const auto in_slide = [&](std::size_t k, const tk::Rect& r) {
        const tk::Rect slide = scene.rect_of(node::kSlides[k]);
        return tk::Rect{r.x - slide.x, r.y - slide.y, r.width, r.height};
    };
    // Buttons: two 90 × 60 keys 50 apart, centred; paragraphs 250 wide at 25.
    const tk::Rect row = in_slide(0, rect_of(scene, "examples_row"));
    for (std::uint32_t key = 0; key < 2; ++key) {
        // The second key starts one key and one gap further on, at 35 + 90 + 50 = 175, and ends at
        // 265, which leaves 35 on the right as on the left.
        EXPECT_EQ(in_slide(0, rect_of(scene, "example_key", key)), (tk::Rect{35.0f + 140.0f * key, row.y, 90, 60}));
    }
    const tk::Rect column = in_slide(0, rect_of(scene, "paragraph_column"));
    // `y` runs down the column as the expected top of the next paragraph, starting below 15 of
    // padding.
    float y = column.y + 15;
    for (std::uint32_t p = 0; p < 3; ++p) {
        const tk::Rect paragraph = in_slide(0, rect_of(scene, "paragraph_column/paragraph", p));
        EXPECT_EQ(paragraph.x, 25.0f);
        EXPECT_EQ(paragraph.width, 250.0f);
        EXPECT_FLOAT_EQ(paragraph.y, y);
        y += paragraph.height + 10;
    }
    // The loop also added 10 after the last paragraph; that gap is taken back before the bottom
    // padding of 15 is added.
    EXPECT_FLOAT_EQ(column.y + column.height, y - 10 + 15);

    // UI structure: a 150 × 210 plate 75 from either side, a 140 × 200
    // diagram of boxes 25, 25, 25 and 125 high; labels inset or centred.
    const tk::Rect diagram_row = in_slide(1, rect_of(scene, "diagram_row"));
    EXPECT_EQ(in_slide(1, rect_of(scene, "diagram_plate")), (tk::Rect{75, diagram_row.y, 150, 210}));
    // The diagram lies 5 inside the plate on every side: 75 + 5 = 80, 150 - 10 = 140 and 210 - 10
    // = 200. The four box heights add up to the same 200.
    EXPECT_EQ(in_slide(1, rect_of(scene, "diagram")), (tk::Rect{80, diagram_row.y + 5, 140, 200}));
    const float heights[] = {25, 25, 25, 125};
    float box_y = diagram_row.y + 5;
    for (std::uint32_t b = 0; b < 4; ++b) {
        const tk::Rect box = in_slide(1, rect_of(scene, "diagram_box", b));
        EXPECT_EQ(box, (tk::Rect{80, box_y, 140, heights[b]})) << b;
        const tk::Rect label = in_slide(1, rect_of(scene, "diagram_box/label", b));
        EXPECT_GT(label.height, 0.0f);
        EXPECT_FLOAT_EQ(label.y - box.y, (heights[b] - label.height) / 2) << b;
        // The first two labels fill their box between insets of 7 (7 + 126 + 7 = 140). The other
        // two are as wide as their text and centred.
        if (b < 2) {
            EXPECT_EQ(label.x - box.x, 7.0f);
            EXPECT_EQ(label.width, 126.0f);
        } else {
            EXPECT_FLOAT_EQ(label.x - box.x, (140 - label.width) / 2) << b;
        }
        box_y += heights[b];
    }

    // Input field: a 280 × 70 frame, the view 270 × 60 at 5 inside it.
    const tk::Rect frame = in_slide(2, rect_of(scene, "example_frame"));
    EXPECT_EQ(frame.height, 70.0f);
    // The slide's cells begin at 10, so a view 5 inside the frame begins at 15.
    EXPECT_EQ(in_slide(2, rect_of(scene, "example_view")), (tk::Rect{15, frame.y + 5, 270, 60}));

    // Result field: each result 270 wide at 5 inside its frame.
    for (std::uint32_t e = 0; e < 2; ++e) {
        const tk::Rect frame_rect = in_slide(3, rect_of(scene, "result_field_slide/example", e));
        const tk::Rect result = in_slide(3, rect_of(scene, "example/result", e));
        EXPECT_EQ(result.x, 15.0f);
        EXPECT_EQ(result.width, 270.0f);
        EXPECT_FLOAT_EQ(result.y, frame_rect.y + 5);
        // The frame takes its height from the result, with 5 above and 5 below.
        EXPECT_FLOAT_EQ(frame_rect.height, result.height + 10);
    }

    // Error message: the box as high as its two lines, 5 inside its frame.
    const tk::Rect error_frame = in_slide(4, rect_of(scene, "error_message_slide/frame"));
    const tk::Rect error_box = in_slide(4, rect_of(scene, "error_message_slide/box"));
    // The text's height follows the font, so it is read from the live element and used as the
    // expected height of the box. The check against 40 guards against a text laid out too low to
    // hold both lines.
    const float two_lines = std::get<ErrorMessageSlide>(scene.record().slides).error_text.height.get();
    EXPECT_GT(two_lines, 40.0f);
    EXPECT_EQ(error_box, (tk::Rect{15, error_frame.y + 5, 270, two_lines}));
    EXPECT_EQ(error_frame.height, two_lines + 10);

    // Theme: the 80 × 60 button in a 90 × 70 frame, centred.
    const tk::Rect key_row = in_slide(5, rect_of(scene, "key_row"));
    // (300 - 90) / 2 = 105 centres the frame; the button then starts 5 further in, at 110.
    EXPECT_EQ(in_slide(5, rect_of(scene, "theme_slide/frame")), (tk::Rect{105, key_row.y, 90, 70}));
    EXPECT_EQ(in_slide(5, rect_of(scene, "theme_slide/button")), (tk::Rect{110, key_row.y + 5, 80, 60}));
}

// --- Accessibility ----------------------------------------------------------

TEST(HelpSlidesScene, EveryParagraphAndLabelReadsAsItsTextByteForByte) {
    // Pairs a node with the text expected from it. The rows are collected first, so the same list
    // serves the query to the item tree and the search through the accessibility bridge.
    struct Row {
        Cell cell;
        std::string_view text;
    };
    std::vector<Row> rows;
    for (std::uint32_t i = 0; i < 3; ++i)
        rows.push_back({{"paragraph_column/paragraph", i}, slides::kButtonsParagraphs[i]});
    rows.push_back({{"ui_structure_slide/paragraph"}, slides::kUiStructureParagraph});
    for (std::uint32_t i = 0; i < 4; ++i) rows.push_back({{"diagram_box/label", i}, slides::kDiagramLabels[i]});
    for (std::uint32_t i = 0; i < 4; ++i)
        rows.push_back({{"input_field_slide/paragraph", i}, slides::kInputFieldParagraphs[i]});
    for (std::uint32_t i = 0; i < 3; ++i) {
        rows.push_back({{"result_field_slide/paragraph", i}, slides::kResultFieldParagraphs[i]});
    }
    rows.push_back({{"error_message_slide/paragraph"}, slides::kErrorMessageParagraph});
    for (std::uint32_t i = 0; i < 2; ++i) rows.push_back({{"theme_slide/paragraph", i}, slides::kThemeParagraphs[i]});
    for (std::uint32_t i = 0; i < 3; ++i) rows.push_back({{"about_slide/paragraph", i}, slides::kAboutParagraphs[i]});
    // Spot checks that the table holds the program's own spellings.
    EXPECT_NE(slides::kButtonsParagraphs[1].find("coresponding"), std::string_view::npos);
    EXPECT_NE(slides::kResultFieldParagraphs[2].find("notaion"), std::string_view::npos);

    // The help panel is not opened here: the labels are asked of the tree itself, whichever part
    // of the window is on view.
    Scene scene;
    const tk::ItemTreeRc& tree = scene.window().tree();
    std::vector<std::string> labelled;
    for (const Row& row : rows) {
        const std::uint32_t node = node_named(row.cell.name, row.cell.instance);
        std::string text;
        EXPECT_TRUE(tree.vtable().accessible_label(tree.borrow(), node, tk::AccessibleStringProperty::Label, text));
        EXPECT_EQ(text, row.text) << row.cell.name << " " << row.cell.instance;
        EXPECT_EQ(tree.vtable().accessible_role(tree.borrow(), node), tk::AccessibleRole::Text);
        // The call must both return false and leave the string alone; the filler would reveal a
        // value written in spite of the false.
        std::string value = "untouched";
        EXPECT_FALSE(tree.vtable().accessible_label(tree.borrow(), node, tk::AccessibleStringProperty::Value, value));
        EXPECT_EQ(value, "untouched");
        labelled.emplace_back(row.text);
    }
    EXPECT_EQ(rows.size(), 21u);  // 17 paragraphs and the diagram's 4 labels
    // The bridge reaches them all.
    const std::vector<test::AccessibleText> texts = scene.accessible_texts();
    for (const std::string& text : labelled) {
        // Comparing names as a whole means that a paragraph cut short or joined to another one
        // does not count as found.
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const test::AccessibleText& t) {
            return t.role == "text" && t.name == text;
        })) << text;
    }
    // The example results answer like the result field: their text as value.
    for (std::uint32_t e = 0; e < 2; ++e) {
        const std::uint32_t node = node_named("example/result", e);
        EXPECT_EQ(tree.vtable().accessible_role(tree.borrow(), node), tk::AccessibleRole::TextInput);
        using What = tk::AccessibleStringProperty;
        // The braced list needs pairs of a single type, which is why "true" is spelled as a
        // string_view like the example results.
        for (const auto& [what, expected] :
             {std::pair{What::Value, slides::kExampleResults[e]}, std::pair{What::Enabled, std::string_view("true")},
              std::pair{What::ReadOnly, std::string_view("true")}}) {
            std::string text;
            EXPECT_TRUE(tree.vtable().accessible_label(tree.borrow(), node, what, text));
            EXPECT_EQ(text, expected);
        }
        std::string label = "untouched";
        // A result offers its text as the value and has no label, the opposite of the paragraphs
        // above.
        EXPECT_FALSE(tree.vtable().accessible_label(tree.borrow(), node, What::Label, label));
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const test::AccessibleText& t) {
            return t.role == "text input" && t.value == slides::kExampleResults[e];
        }));
    }
    // Nothing else of the slides speaks: the error example's text stays silent.
    std::string silent = "untouched";
    EXPECT_FALSE(tree.vtable().accessible_label(tree.borrow(), node_named("error_message_slide/text"),
                                                tk::AccessibleStringProperty::Label, silent));
}

// --- Live examples ----------------------------------------------------------

TEST(HelpSlidesScene, ExampleKeysShadeLikeKeypadKeysAndSendNothing) {
    Scene scene(tk::ColorScheme::Light);
    // Mode 2 is the one the theme button calls "Dark"; it is set over the light scheme the scene
    // starts with.
    scene.window().theme().theme_mode.set(2);
    open_help_on(scene, 0);
    const Theme& theme = scene.window().theme();
    // Taken after the panel is open, so only what the example keys might add is compared at the
    // end.
    const std::string trace_before = scene.trace();
    for (std::uint32_t k = 0; k < 2; ++k) {
        const tk::Rect key = rect_of(scene, "example_key", k);
        // The first example wears the ordinary key colours, the second the accent colours.
        const tk::Color base = k == 0 ? theme.key_background.get() : theme.accent.get();
        const tk::Color content = k == 0 ? theme.key_foreground.get() : theme.accent_foreground.get();
        EXPECT_COLOR(scene.frame().at(key.x + 5, key.y + 5), base);
        KeyButton& button = std::get<ButtonsSlide>(scene.record().slides).example_keys[k];
        EXPECT_FALSE(scene.part_exists(dyn_named("example_key/icon", k)));
        // part_rect() gives an empty rectangle for an absent part, so the presence of label and
        // key-bind is settled before they are measured.
        ASSERT_TRUE(scene.part_exists(dyn_named("example_key/label", k)));
        ASSERT_TRUE(scene.part_exists(dyn_named("example_key/bind", k)));
        EXPECT_COLOR(key_content_color(button), content);
        // "key-bind" 4 inside the right edge, 2 above the bottom.
        const tk::Rect bind = scene.part_rect(dyn_named("example_key/bind", k));
        // 90 - 4 = 86 for the right edge and 60 - 2 = 58 for the bottom, measured from the key's
        // corner.
        EXPECT_FLOAT_EQ(bind.x + bind.width, key.x + 86);
        EXPECT_FLOAT_EQ(bind.y + bind.height, key.y + 58);
        // "action" centred in the key.
        const tk::Rect label = scene.part_rect(dyn_named("example_key/label", k));
        EXPECT_FLOAT_EQ(label.x - key.x, (90 - label.width) / 2);
        // 10 above, 40 of label and 10 below fill the key's height of 60.
        EXPECT_EQ(label.y - key.y, 10.0f);
        EXPECT_EQ(label.height, 40.0f);

        // Moving the pointer runs no pass by itself, so one follows before the frame is drawn.
        scene.move_pointer(key.x + 20, key.y + 20);
        scene.pass();
        scene.frame();  // the shading starts from the frame that shows the hover
        scene.step(100);
        // Read 5 inside the corner, as before the hover, so the two colours compare the same spot.
        EXPECT_COLOR(scene.frame().at(key.x + 5, key.y + 5), tk::darker(base, 0.1f));
        // Column 0 at half height is the key's edge, which is in the accent colour under the
        // pointer, also on the ordinary key.
        EXPECT_COLOR(scene.frame().at(key.x, key.y + 30), theme.accent.get());
        // A real click, whose effect would show in the trace, the slide number, the panel or the
        // expression checked after the loop.
        scene.click(key.x + 20, key.y + 20);
        scene.step(100);
    }
    EXPECT_EQ(scene.trace(), trace_before);
    EXPECT_EQ(scene.window().help_slide(), 0);
    EXPECT_TRUE(scene.window().help_visible());
    EXPECT_TRUE(scene.window().expression_pieces()->empty());
    const std::vector<test::AccessibleText> texts = scene.accessible_texts();
    // One "action" and one "key-bind" come from each of the two keys, so the keys are read out
    // even though they do nothing.
    EXPECT_EQ(
        std::count_if(texts.begin(), texts.end(), [](const test::AccessibleText& t) { return t.name == "action"; }), 2);
    EXPECT_EQ(
        std::count_if(texts.begin(), texts.end(), [](const test::AccessibleText& t) { return t.name == "key-bind"; }),
        2);
}

// Runs in both fixed modes, because the expected colours come from the theme and a colour fixed in
// the slide could match in one mode by chance.
TEST(HelpSlidesScene, ExampleExpressionHighlightsItsNode3AndErrorUsesTheErrorColours) {
    for (const std::int32_t mode : {1, 2}) {
        Scene scene;
        scene.window().theme().theme_mode.set(mode);
        scene.type("12");  // the window's own expression does not reach the example
        open_help_on(scene, 2);
        const Theme& theme = scene.window().theme();
        ExpressionView& view = std::get<InputFieldSlide>(scene.record().slides).example_view;
        // The loop uses the same index for the live pieces and the expected table, so the sizes
        // must agree before it starts.
        ASSERT_EQ(view.repeater.size(), slides::kExamplePieces.size());
        for (std::size_t i = 0; i < view.repeater.size(); ++i) {
            const tk::ItemTreeRc& piece = view.repeater.instance(i);
            std::string text;
            piece.vtable().accessible_label(piece.borrow(), 0, tk::AccessibleStringProperty::Label, text);
            EXPECT_EQ(text, slides::kExamplePieces[i].text);
            // Each piece is a tree of its own whose item 0 is the text; its colour is read there
            // instead of from pixels, which smoothed glyph edges would blur.
            const tk::Color color = piece.vtable().get_item_ref(piece.borrow(), 0).as<tk::Text>()->color.get();
            EXPECT_COLOR(color, slides::kExamplePieces[i].id == 3 ? theme.accent.get() : theme.foreground.get())
                << text;
        }
        // The example fits its view: the wheel is taken and moves nothing.
        EXPECT_TRUE(expression_view_wheel(view, 0.0f, -30.0f));
        EXPECT_EQ(view.viewport_x.get(), 0.0f);
        const test::Frame frame = scene.frame();
        const tk::Rect example_frame = rect_of(scene, "example_frame");
        // The view starts 5 inside the frame, so a point 2 inside reads the margin between them.
        EXPECT_COLOR(frame.at(example_frame.x + 2, example_frame.y + 2), theme.background.get());

        // Two slides on, from the input field (2) to the error message (4). The rectangles are
        // read afterwards because paging moves the slides.
        scene.press(Key::Right);
        scene.press(Key::Right);
        const tk::Rect box = rect_of(scene, "error_message_slide/box");
        const tk::Rect outer = rect_of(scene, "error_message_slide/outer");
        const test::Frame error_frame = scene.frame();
        // Near the top right corner, so that the box's fill is read and not its text.
        EXPECT_COLOR(error_frame.at(box.x + box.width - 3, box.y + 2), error_background(theme.is_dark.get()));
        EXPECT_COLOR(error_frame.at(outer.x + 2, outer.y + 2), theme.background.get());
        EXPECT_COLOR(std::get<ErrorMessageSlide>(scene.record().slides).error_text.color.get(),
                     error_foreground(theme.is_dark.get()));
    }
}

// Finds the cursor by comparing frames from before and after the click, so no knowledge of its
// colour or exact place is needed.
TEST(HelpSlidesScene, ExampleResultsTakeTheFocusAndA1PxCursorButNoEdits) {
    Scene scene(tk::ColorScheme::Light, 1);  // Light: an opaque foreground
    open_help_on(scene, 3);
    for (std::uint32_t e = 0; e < 2; ++e) {
        const tk::TextInput& result = std::get<ResultFieldSlide>(scene.record().slides).examples[e].result;
        const tk::Rect input = rect_of(scene, "example/result", e);
        // For the second result this is drawn while the first still has the focus. Only the
        // second's rectangle is compared, so the first one's vanishing cursor does not count.
        const test::Frame unfocused = scene.frame();
        scene.click(input.x + 5, input.y + input.height / 2);
        // Without the focus there would be no cursor to find, so the comparison stops here.
        ASSERT_TRUE(result.has_focus.get()) << e;
        const test::Frame focused = scene.frame();
        std::set<int> columns;
        for (int y = static_cast<int>(input.y); y < static_cast<int>(input.y + input.height); ++y) {
            for (int x = static_cast<int>(input.x); x < static_cast<int>(input.x + input.width); ++x) {
                if (focused.at(x, y) != unfocused.at(x, y)) columns.insert(x);
            }
        }
        EXPECT_EQ(columns.size(), 1u) << e;
        // Keys pass on to the window; the text stays.
        scene.type("5");
        // Takes back the 5 in the window's expression, which is therefore empty again after each
        // round.
        scene.press(Key::Backspace);
        EXPECT_EQ(result.text.get(), slides::kExampleResults[e]);
    }
    EXPECT_TRUE(scene.window().expression_pieces()->empty());
}

// Follows one shared theme mode through the slide's button, the top row's key, the accessibility
// texts, the colours and the saved settings.
TEST(HelpSlidesScene, ThemeButtonCyclesTheThemeLikeTheThemeKey) {
    Scene scene(tk::ColorScheme::Light);
    open_help_on(scene, 5);
    // This button shows an icon where the example keys of the first slide show a label.
    EXPECT_TRUE(scene.part_exists(dyn_named("theme_slide/button/icon")));
    EXPECT_FALSE(scene.part_exists(dyn_named("theme_slide/button/label")));
    const tk::Rect button = rect_of(scene, "theme_slide/button");
    const tk::Rect icon = scene.part_rect(dyn_named("theme_slide/button/icon"));
    EXPECT_FLOAT_EQ(icon.x - button.x, (80 - icon.width) / 2);
    // 1 above, 58 of icon and 1 below make up the button's 60.
    EXPECT_EQ(icon.y - button.y, 1.0f);
    EXPECT_EQ(icon.height, 58.0f);
    // The scene starts at saved theme 0, so three clicks go through 1, 2 and back to 0, in the
    // order of these names.
    for (const char* name : {"Light", "Dark", "Native"}) {
        scene.click(button.x + 20, button.y + 20);
        scene.step(100);
        EXPECT_EQ(std::get<ThemeSlide>(scene.record().slides).theme_button.key_bind.get(), name);
        EXPECT_EQ(scene.record().theme_key.key_bind.get(), name);
        // Measured anew each round, since the name's width changes with the theme. Its right edge
        // stays 4 inside the button: 80 - 4 = 76.
        const tk::Rect bind = scene.part_rect(dyn_named("theme_slide/button/bind"));
        EXPECT_FLOAT_EQ(bind.x + bind.width, button.x + 76) << name;
        EXPECT_FLOAT_EQ(bind.y + bind.height, button.y + 58) << name;
        const std::vector<test::AccessibleText> texts = scene.accessible_texts();
        // Two elements carry the name: the slide's button and the theme key in the top row.
        EXPECT_EQ(
            std::count_if(texts.begin(), texts.end(), [&](const test::AccessibleText& t) { return t.name == name; }),
            2);
        // The whole slide follows at once: its paragraphs and the margin
        // around the button.
        const Theme& theme = scene.window().theme();
        for (const tk::Text& paragraph : std::get<ThemeSlide>(scene.record().slides).paragraphs) {
            EXPECT_COLOR(paragraph.color.get(), theme.foreground.get()) << name;
        }
        const tk::Rect frame = rect_of(scene, "theme_slide/frame");
        // The button starts 5 inside its frame, so this point reads the margin.
        EXPECT_COLOR(scene.frame().at(frame.x + 2, frame.y + 2), theme.background.get()) << name;
    }
    // One settings write per click, as with the top row's key.
    EXPECT_EQ(scene.saved_themes(), (std::vector<std::int32_t>{1, 2, 0}));
    // Modes set from outside: above 2 and below 0 both come back to 0.
    for (const std::int32_t odd : {5, -1}) {
        // Setting the mode directly skips the button, so the click has to deal with a value
        // outside 0 to 2. Both 5 and -1 must land on 0, where plain counting on would give 6 for
        // the first.
        scene.window().theme().theme_mode.set(odd);
        scene.click(button.x + 20, button.y + 20);
        EXPECT_EQ(scene.window().theme().theme_mode.get(), 0) << odd;
    }
}

}  // namespace
}  // namespace calc::ui
