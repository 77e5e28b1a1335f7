/*
 * Exercises what items draw, the sizes they report to layout, and how they react to pointer, wheel
 * and key input and to text selection. Items are passed to free functions either directly or as an
 * ItemRef, which pairs a kind with the item's address, so the kind must match the object. Two
 * fakes stand in for drawing and text measuring: one logs its calls, the other uses fixed
 * arithmetic, so expected results can be worked out by hand. Most tests walk a table and build a
 * fresh item for each case, so that no property value carries over to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/items/behaviour.hpp"

namespace tk {
namespace {

// Remembers which drawing calls an item made.
class FakeRenderer final : public ItemRenderer {
public:
    // Entries are in call order, so comparing the whole vector checks the number and order of
    // calls as well as their kind.
    std::vector<std::string> calls;
    // Overwritten by each call, so it describes only the latest one.
    Rect last_box;

    void fill_rectangle(const Rect& box, Color) override { note("fill", box); }
    void draw_border_rectangle(const Rect& box, Color, float, float, Color) override { note("border", box); }
    void draw_text(const Rect& box, std::string_view text, const TextStyle&,
                   const std::optional<TextSelection>& selection) override {
        // The suffix is a half-open byte range and appears only when a selection was passed, so
        // "text s" also proves that there was none.
        note(
            "text " + std::string(text) +
                (selection ? " [" + std::to_string(selection->start) + "," + std::to_string(selection->end) + ")" : ""),
            box);
    }
    void draw_text_cursor(const Rect& box, std::string_view, const TextStyle&, const TextCursor& cursor) override {
        // The width is cut to a whole number to keep the expected string simple; a fractional
        // width would not show up here.
        note("cursor " + std::to_string(cursor.position) + " width " + std::to_string(static_cast<int>(cursor.width)),
             box);
    }
    void draw_image(const Rect& target, const Image&, Color) override { note("image", target); }
    void clip_children(const Rect& box) override { note("clip", box); }

private:
    // The overrides all go through here, which keeps the log and the last box in step.
    void note(std::string call, const Rect& box) {
        calls.push_back(std::move(call));
        last_box = box;
    }
};

// Has a size but no pixels, which is enough because the fake renderer ignores the image it is
// given.
class FixedImage final : public ImageData {
public:
    explicit FixedImage(NaturalSize size) : size_(size) {}
    NaturalSize natural_size() const override { return size_; }

private:
    NaturalSize size_;
};

// One of every item that draws something of its own.
struct DrawnItems {
    WindowItem window;
    Rectangle rectangle;
    BorderRectangle border;
    SimpleText simple;
    Text text;
    StyledText styled;
    TextInput input;
    ImageItem image;

    DrawnItems() {
        // The texts differ so that a log entry shows which item drew it.
        simple.text.set("s");
        text.text.set("t");
        styled.text.set("st");
        input.text.set("in");
        // The source has to be set, because an image item without one draws nothing and would fail
        // the positive-size check.
        image.source.set(std::make_shared<FixedImage>(NaturalSize{24, 24}));
    }

    // The references point into this object, so it must outlive the returned list and must not be
    // copied or moved while the list is in use.
    std::vector<std::pair<ItemRef, std::string>> all() {
        return {{{ItemKind::Window, &window}, "fill"},
                {{ItemKind::Rectangle, &rectangle}, "fill"},
                {{ItemKind::BorderRectangle, &border}, "border"},
                {{ItemKind::SimpleText, &simple}, "text s"},
                {{ItemKind::Text, &text}, "text t"},
                {{ItemKind::StyledText, &styled}, "text st"},
                {{ItemKind::TextInput, &input}, "text in"},
                {{ItemKind::Image, &image}, "image"}};
    }
};

TEST(ItemDrawing, ItemsDrawOnlyInBoxesWithPositiveSize) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each box spoils just one dimension, so width and height are checked separately. NaN needs
    // its own rows because every ordering comparison with it is false: a test for "width <= 0"
    // would let it through.
    const Rect empty_boxes[] = {{0, 0, 0, 10},     {0, 0, 10, 0},   {0, 0, -5, 10},
                                {0, 0, 10, -0.5f}, {0, 0, nan, 10}, {0, 0, 10, nan}};
    DrawnItems items;
    for (const auto& [item, expected_call] : items.all()) {
        for (const Rect& box : empty_boxes) {
            FakeRenderer renderer;
            // An empty box suppresses only the item's own drawing. Its children may have boxes of
            // their own, so they must still be visited.
            EXPECT_EQ(draw_item(item, box, renderer), DrawChildren::Yes);
            EXPECT_TRUE(renderer.calls.empty()) << expected_call << " drew into " << box.width << " x " << box.height;
        }
        // The counterpart with a usable box: exactly one call is expected. Nothing focuses the
        // text input, so no cursor call follows its text.
        FakeRenderer renderer;
        draw_item(item, {1, 2, 30, 30}, renderer);
        EXPECT_EQ(renderer.calls, std::vector<std::string>{expected_call});
    }
}

TEST(ItemDrawing, ClipHidesChildrenOnlyWhileClippingAnEmptyBox) {
    struct Case {
        bool clip;
        Rect box;
        DrawChildren children;
        std::vector<std::string> calls;
    };
    // With clipping on, a positive box is clipped to, and a box of height -1 hides the children
    // without any renderer call. With clipping off, the box makes no difference.
    const Case cases[] = {
        {true, {0, 0, 10, 10}, DrawChildren::Yes, {"clip"}},
        {true, {0, 0, 10, -1}, DrawChildren::No, {}},
        {false, {0, 0, 10, -1}, DrawChildren::Yes, {}},
        {false, {0, 0, 10, 10}, DrawChildren::Yes, {}},
    };
    for (const Case& c : cases) {
        Clip clip;
        clip.clip.set(c.clip);
        FakeRenderer renderer;
        EXPECT_EQ(draw_item({ItemKind::Clip, &clip}, c.box, renderer), c.children);
        EXPECT_EQ(renderer.calls, c.calls);
    }
}

TEST(ItemDrawing, ImageIsFittedCentredAndEmptyImageDrawsNothing) {
    ImageItem image;
    image.source.set(std::make_shared<FixedImage>(NaturalSize{24, 12}));
    FakeRenderer renderer;
    draw_item({ItemKind::Image, &image}, {10, 20, 60, 60}, renderer);
    // 24 x 12 scales by the smaller of 60 / 24 and 60 / 12, which is 2.5, giving 60 x 30. The 30
    // px left over vertically are halved, so y is 20 + 15 = 35.
    EXPECT_EQ(renderer.last_box, (Rect{10, 35, 60, 30}));

    // A null source is a valid state and means there is nothing to draw.
    image.source.set(nullptr);
    FakeRenderer none;
    draw_item({ItemKind::Image, &image}, {10, 20, 60, 60}, none);
    EXPECT_TRUE(none.calls.empty());
}

TEST(ItemDrawing, TextInputShowsItsOrderedSelection) {
    TextInput input;
    input.text.set("12345");
    // The anchor lies after the cursor, as when selecting backwards. The renderer must still get
    // the smaller position first, here [1,4).
    input.anchor_position.set(4);
    input.cursor_position.set(1);
    FakeRenderer renderer;
    draw_item({ItemKind::TextInput, &input}, {0, 0, 50, 20}, renderer);
    EXPECT_EQ(renderer.calls, std::vector<std::string>{"text 12345 [1,4)"});
}

TEST(ItemDrawing, TextInputDrawsItsCursorOnlyWhileFocusedWithAWidth) {
    struct Case {
        float width;
        bool focused;
        bool enabled;
        bool drawn;
    };
    // Only the first row meets all conditions; each later row breaks exactly one of them, so a
    // failure points to the condition that was missed.
    const Case cases[] = {
        {1, true, true, true},
        {1, false, true, false},
        {0, true, true, false},
        {1, true, false, false},
    };
    for (const Case& c : cases) {
        TextInput input;
        input.text.set("1\xCF\x80");  // "1π": the cursor stays on a character boundary
        // Byte 2 is the second byte of π, so the cursor must be drawn at byte 1, where the
        // character starts. The anchor is equal to the cursor, so no selection appears in the text
        // entry.
        input.cursor_position.set(2);
        input.anchor_position.set(2);
        input.text_cursor_width.set(c.width);
        input.has_focus.set(c.focused);
        input.enabled.set(c.enabled);
        FakeRenderer renderer;
        draw_item({ItemKind::TextInput, &input}, {0, 0, 50, 20}, renderer);
        // The text call is expected in every case; the cursor comes after it, so that it is
        // painted on top.
        std::vector<std::string> expected{"text 1\xCF\x80"};
        if (c.drawn) expected.push_back("cursor 1 width 1");
        EXPECT_EQ(renderer.calls, expected) << c.width << c.focused << c.enabled;
    }
}

// Measures every text as 7.2 px per byte and 13.1 px per line; wrapped texts
// take as many lines as the width needs.
class FakeMeasurer final : public TextMeasurer {
public:
    // Gets one entry per measurement, so its length also tells how often an item was measured. An
    // empty entry means the text was measured without wrapping.
    std::vector<std::optional<float>> wrap_widths;
    // Holds the style of the latest measurement only.
    TextStyle last_style;
    Size measure_text(std::string_view text, const TextStyle& style, std::optional<float> wrap) override {
        wrap_widths.push_back(wrap);
        last_style = style;
        const float width = 7.2f * static_cast<float>(text.size());
        // Ten bytes wrapped at 25 px: 72 / 25 = 2.88, so 3 lines, reported as 25 wide and 39.3
        // high. The wrap width is a divisor and must be above zero.
        const float lines = wrap ? std::ceil(width / *wrap) : 1.0f;
        return {wrap ? std::min(width, *wrap) : width, 13.1f * lines};
    }
};

// Sets the width along with the text because the height of a wrapping text depends on it.
void set_text(Text& text, const char* content, float width, TextWrap wrap) {
    text.text.set(content);
    text.width.set(width);
    text.wrap.set(wrap);
}

TEST(ItemLayoutInfo, TextsReportTheirMeasuredWidthAndTheirHeightRoundedUp) {
    struct Case {
        const char* content;
        TextWrap wrap;
        Orientation orientation;
        float min;
        float preferred;
        std::optional<float> wrap_width;
    };
    // One line of 13.1 px is reported as 14 and three lines of 39.3 px as 40. A wrapping text may
    // shrink to a minimum width of 0, yet prefers its unwrapped width of 72. The 21.6 px of "abc"
    // stay exact without wrapping but become 22 with it.
    const Case cases[] = {
        {"0123456789", TextWrap::NoWrap, Orientation::Horizontal, 72, 72, std::nullopt},
        {"0123456789", TextWrap::NoWrap, Orientation::Vertical, 14, 14, std::nullopt},
        {"0123456789", TextWrap::WordWrap, Orientation::Horizontal, 0, 72, std::nullopt},
        {"0123456789", TextWrap::WordWrap, Orientation::Vertical, 40, 40, 25.0f},  // 3 lines at width 25
        {"abc", TextWrap::NoWrap, Orientation::Horizontal, 21.6f, 21.6f, std::nullopt},
        {"abc", TextWrap::WordWrap, Orientation::Horizontal, 0, 22, std::nullopt},  // a paragraph: whole pixels
    };
    for (const Case& c : cases) {
        Text text;
        set_text(text, c.content, 25, c.wrap);
        FakeMeasurer measurer;
        const LayoutInfo info = item_layout_info({ItemKind::Text, &text}, c.orientation, measurer);
        EXPECT_FLOAT_EQ(info.min, c.min);
        EXPECT_FLOAT_EQ(info.preferred, c.preferred);
        EXPECT_EQ(info.max, kUnboundedMax);
        EXPECT_EQ(info.max_percent, 100.0f);
        EXPECT_EQ(info.stretch, 0.0f);
        // Comparing the whole vector requires exactly one measurement per query. The item's width
        // may reach the measurer only for the height of a wrapping text; asking for the width must
        // measure unwrapped.
        EXPECT_EQ(measurer.wrap_widths, std::vector<std::optional<float>>{c.wrap_width});
    }
}

TEST(ItemLayoutInfo, TextThatDoesNotWrapCanTakeItsOwnSizeAsItsSize) {
    // "abc": 21.6 x 13.1; only the height is rounded up.
    FakeMeasurer measurer;
    // Generic, so that one body serves all four text items, which share these property names.
    const auto own_size = [&measurer](auto& text, ItemKind kind) {
        const ItemRef ref{kind, &text};
        text.text.set("abc");
        // The width is bound to a query on the same item. This works only while the horizontal
        // query of a text that does not wrap leaves the width unread; otherwise the binding would
        // depend on itself. The bindings keep the addresses of the item and the measurer, so both
        // must be alive whenever the properties are read.
        text.width.set_binding(
            [&measurer, ref] { return item_layout_info(ref, Orientation::Horizontal, measurer).preferred; });
        text.height.set_binding(
            [&measurer, ref] { return item_layout_info(ref, Orientation::Vertical, measurer).preferred; });
        return Size{text.width.get(), text.height.get()};
    };
    SimpleText simple;
    Text text;
    StyledText styled;
    TextInput input;
    // The expected width is written as 7.2f * 3 to repeat the fake's float arithmetic, since Size
    // is compared exactly here.
    EXPECT_EQ(own_size(simple, ItemKind::SimpleText), (Size{7.2f * 3, 14}));
    EXPECT_EQ(own_size(text, ItemKind::Text), (Size{7.2f * 3, 14}));
    EXPECT_EQ(own_size(styled, ItemKind::StyledText), (Size{7.2f * 3, 14}));
    EXPECT_EQ(own_size(input, ItemKind::TextInput), (Size{7.2f * 3, 14}));
}

TEST(ItemLayoutInfo, TextIsMeasuredWithItsFontAndWrapping) {
    Text text;
    text.text.set("x");
    text.font_family.set("Space Mono");
    text.font_size.set(20);
    text.font_weight.set(700);
    text.font_italic.set(true);
    text.letter_spacing.set(1.5f);
    text.wrap.set(TextWrap::WordWrap);
    text.width.set(100);
    FakeMeasurer measurer;
    // The returned info is not needed; the call is made for the style it leaves in the measurer.
    item_layout_info({ItemKind::Text, &text}, Orientation::Vertical, measurer);
    const TextStyle& style = measurer.last_style;
    EXPECT_EQ(style.font_family, "Space Mono");
    EXPECT_EQ(style.font_size, 20.0f);
    EXPECT_EQ(style.font_weight, 700);
    EXPECT_TRUE(style.italic);
    EXPECT_EQ(style.letter_spacing, 1.5f);
    EXPECT_EQ(style.wrap, TextWrap::WordWrap);

    TextInput input;
    input.font_family.set("Space Mono");
    input.font_size.set(40);
    // The same measurer is used again, so this measurement replaces the style recorded for the
    // text above. The size of 40 instead of 20 shows that the new style was really passed.
    item_layout_info({ItemKind::TextInput, &input}, Orientation::Horizontal, measurer);
    EXPECT_EQ(measurer.last_style.font_family, "Space Mono");
    EXPECT_EQ(measurer.last_style.font_size, 40.0f);
}

TEST(ItemLayoutInfo, TextIsMeasuredAgainOnlyWhenItsSizeCanChange) {
    struct Case {
        // Printed on failure to name the property that was changed.
        const char* change;
        TextWrap wrap;
        std::function<void(Text&)> apply;
        bool measured_again;
    };
    // Properties that only affect painting or placement must leave the measured size valid. The
    // width belongs to both groups: it matters for a wrapping text, whose height follows from it,
    // and not for one that stays on one line.
    const Case cases[] = {
        {"colour", TextWrap::NoWrap,
         [](Text& t) {
             t.color.set(Color{1, 2, 3, 255});
         },
         false},
        {"horizontal alignment", TextWrap::NoWrap,
         [](Text& t) { t.horizontal_alignment.set(TextHorizontalAlignment::Right); }, false},
        {"vertical alignment", TextWrap::NoWrap,
         [](Text& t) { t.vertical_alignment.set(TextVerticalAlignment::Center); }, false},
        {"height", TextWrap::NoWrap, [](Text& t) { t.height.set(99); }, false},
        {"width of a text that does not wrap", TextWrap::NoWrap, [](Text& t) { t.width.set(99); }, false},
        {"width of a wrapping text", TextWrap::WordWrap, [](Text& t) { t.width.set(99); }, true},
        {"text", TextWrap::NoWrap, [](Text& t) { t.text.set("abcd"); }, true},
        {"font family", TextWrap::NoWrap, [](Text& t) { t.font_family.set("Space Mono"); }, true},
        {"font size", TextWrap::NoWrap, [](Text& t) { t.font_size.set(30); }, true},
        {"font weight", TextWrap::NoWrap, [](Text& t) { t.font_weight.set(700); }, true},
        {"italic", TextWrap::NoWrap, [](Text& t) { t.font_italic.set(true); }, true},
        {"letter spacing", TextWrap::NoWrap, [](Text& t) { t.letter_spacing.set(2); }, true},
        {"wrap", TextWrap::NoWrap, [](Text& t) { t.wrap.set(TextWrap::WordWrap); }, true},
    };
    for (const Case& c : cases) {
        Text text;
        set_text(text, "abc", 20, c.wrap);
        FakeMeasurer measurer;
        int evaluations = 0;
        Property<float> size;
        // The binding asks for both orientations so that it depends on everything either of them
        // reads. With the horizontal query alone, a new width of a wrapping text would go
        // unnoticed.
        size.set_binding([&] {
            ++evaluations;
            const ItemRef ref{ItemKind::Text, &text};
            return item_layout_info(ref, Orientation::Horizontal, measurer).preferred +
                   item_layout_info(ref, Orientation::Vertical, measurer).preferred;
        });
        // The first read evaluates the binding and records its dependencies. Without it, the
        // change below would have nothing to invalidate.
        size.get();
        c.apply(text);
        size.get();
        // The count stays at 1 when the value survived the change and reaches 2 when the change
        // made it stale.
        EXPECT_EQ(evaluations, c.measured_again ? 2 : 1) << c.change;
    }
}

TEST(ItemLayoutInfo, ImagePrefersItsNaturalWidthAndItsAspectVertically) {
    struct Case {
        NaturalSize natural;
        float width;
        float horizontal;
        float vertical;
    };
    // The height follows from the item's current width: 20 x 10 at width 30 gives 30 * 10 / 20 =
    // 15. If either natural dimension is 0 there is no usable aspect, and both preferred sizes are
    // 0, even the width of a 24 x 0 image.
    const Case cases[] = {
        {{24, 24}, 40, 24, 40},
        {{20, 10}, 30, 20, 15},
        {{0, 24}, 40, 0, 0},
        {{24, 0}, 40, 0, 0},
    };
    for (const Case& c : cases) {
        ImageItem image;
        image.source.set(std::make_shared<FixedImage>(c.natural));
        image.width.set(c.width);
        FakeMeasurer measurer;
        const ItemRef ref{ItemKind::Image, &image};
        EXPECT_EQ(item_layout_info(ref, Orientation::Horizontal, measurer).preferred, c.horizontal);
        EXPECT_EQ(item_layout_info(ref, Orientation::Vertical, measurer).preferred, c.vertical);
        // The aspect sets only the preferred height; a layout may still squeeze the image down to
        // nothing.
        EXPECT_EQ(item_layout_info(ref, Orientation::Vertical, measurer).min, 0.0f);
    }
}

TEST(TouchAreaInput, ClicksOnlyOnAReleaseInsideAfterAPressInside) {
    const Size size{10, 10};
    // An event followed by the state expected after it; `clicks` is the running total for the
    // scenario.
    struct Step {
        PointerEventKind kind;
        float x;
        InputResult result;
        bool hover;
        bool pressed;
        int clicks;
    };
    using K = PointerEventKind;
    using R = InputResult;
    // Only x varies while y stays at 5, so in a 10 x 10 area 5 is inside and 15 and -1 are
    // outside. After a press inside, moves and the release are accepted even outside. A release
    // without a press is ignored but still updates the hover state, and an exit is ignored yet
    // clears it.
    const std::vector<std::vector<Step>> scenarios = {
        {{K::Move, 5, R::Accepted, true, false, 0},
         {K::Press, 5, R::GrabPointer, true, true, 0},
         {K::Release, 5, R::Accepted, true, false, 1},
         {K::Exit, 5, R::Ignored, false, false, 1}},
        // Dragged out before the release: no click.
        {{K::Press, 5, R::GrabPointer, true, true, 0},
         {K::Move, 15, R::Accepted, false, true, 0},
         {K::Release, 15, R::Accepted, false, false, 0}},
        // Pressed elsewhere, released here: no click.
        {{K::Press, -1, R::Ignored, false, false, 0}, {K::Release, 5, R::Ignored, true, false, 0}},
    };
    for (const auto& steps : scenarios) {
        // One area lives through a whole scenario, because the result of a release depends on the
        // earlier press.
        TouchArea area;
        int clicks = 0;
        area.clicked.set_handler([&] { ++clicks; });
        for (const Step& s : steps) {
            EXPECT_EQ(handle_pointer_event(area, {s.kind, s.x, 5}, size), s.result);
            EXPECT_EQ(area.has_hover.get(), s.hover);
            EXPECT_EQ(area.pressed.get(), s.pressed);
            EXPECT_EQ(clicks, s.clicks);
        }
    }
}

TEST(TouchAreaInput, DisabledAreaTakesNothing) {
    TouchArea area;
    int clicks = 0;
    area.clicked.set_handler([&] { ++clicks; });
    area.enabled.set(false);
    // The events go to the same area in turn, so a press that was wrongly remembered would show at
    // the release or in the checks below.
    for (PointerEventKind kind : {PointerEventKind::Move, PointerEventKind::Press, PointerEventKind::Release}) {
        EXPECT_EQ(handle_pointer_event(area, {kind, 5, 5}, {10, 10}), InputResult::Ignored);
    }
    EXPECT_FALSE(area.has_hover.get());
    EXPECT_FALSE(area.pressed.get());
    EXPECT_FALSE(handle_wheel(area, 0, -30));
    EXPECT_EQ(clicks, 0);
}

TEST(TouchAreaInput, WheelIsTakenOnlyWhenAnEnabledAreasHandlerTakesIt) {
    // A handler may answer yes, answer no or return nothing; returning nothing counts as taking
    // the event.
    enum class Handler { None, Takes, Declines, AnswersNothing };
    struct Case {
        bool enabled;
        Handler handler;
        bool taken;
        // Tells a handler that was asked and declined from one that was never asked, as both leave
        // the wheel untaken.
        int calls;
    };
    const Case cases[] = {
        {true, Handler::None, false, 0},     {true, Handler::Takes, true, 1},
        {true, Handler::Declines, false, 1}, {true, Handler::AnswersNothing, true, 1},
        {false, Handler::Takes, false, 0},
    };
    for (const Case& c : cases) {
        TouchArea area;
        area.enabled.set(c.enabled);
        std::vector<std::pair<float, float>> deltas;
        switch (c.handler) {
            case Handler::None: break;
            case Handler::Takes:
            case Handler::Declines:
                // The answer is computed once and captured by value, so the handler does not refer
                // to the loop's case.
                area.scroll_event.set_handler([&deltas, takes = c.handler == Handler::Takes](float dx, float dy) {
                    deltas.emplace_back(dx, dy);
                    return takes;
                });
                break;
            case Handler::AnswersNothing:
                area.scroll_event.set_handler([&deltas](float dx, float dy) { deltas.emplace_back(dx, dy); });
                break;
        }
        EXPECT_EQ(handle_wheel(area, 2, -30), c.taken) << static_cast<int>(c.handler) << " " << c.enabled;
        EXPECT_EQ(deltas.size(), static_cast<std::size_t>(c.calls));
        // Cases without a call leave the list empty, and front() on an empty vector is undefined.
        if (!deltas.empty()) {
            EXPECT_EQ(deltas.front(), (std::pair<float, float>{2, -30}));
        }
    }
}

TEST(KeyInput, FocusScopePassesTheTextAndAcceptsOnlyWithAHandler) {
    FocusScope scope;
    // With no handler set the key is not accepted, which leaves it free for someone else.
    EXPECT_FALSE(handle_key_press(scope, "1"));
    std::vector<std::string> received;
    // The handler returns nothing, so its mere presence makes the scope accept the key.
    scope.key_pressed.set_handler([&](std::string text) { received.push_back(std::move(text)); });
    EXPECT_TRUE(handle_key_press(scope, "\xEF\x9C\x82"));  // U+F702, the left arrow
    EXPECT_EQ(received, std::vector<std::string>{"\xEF\x9C\x82"});
}

TEST(TextInputSelection, PositionsAreClampedOrderedAndKeptOnCharacterStarts) {
    struct Case {
        std::int32_t anchor;
        std::int32_t cursor;
        ByteRange range;
        std::string selected;
    };
    // "aπb": π takes bytes 1 and 2.
    const Case cases[] = {
        {0,
         4,
         {0, 4},
         "a\xCF\x80"
         "b"},
        {4,
         1,
         {1, 4},
         "\xCF\x80"
         "b"},
        {2,
         4,
         {1, 4},
         "\xCF\x80"
         "b"},  // inside π: back to its start
        {-3,
         99,
         {0, 4},
         "a\xCF\x80"
         "b"},
        {3, 3, {3, 3}, ""},
    };
    // Out-of-range positions are clamped to the text, so -3 and 99 select all 4 bytes. Equal
    // positions give an empty range at that place, not at 0.
    for (const Case& c : cases) {
        TextInput input;
        // The literal is split because a hex escape takes in all hex digits that follow: in
        // "\x80b" the b would become part of the escape.
        input.text.set(
            "a\xCF\x80"
            "b");
        set_selection(input, c.anchor, c.cursor);
        EXPECT_EQ(selection_range(input), c.range) << c.anchor << "," << c.cursor;
        EXPECT_EQ(selected_text(input), c.selected);
    }
    TextInput input;
    // The dot checks that selecting everything does not stop at punctuation.
    input.text.set("1268.1265413");
    select_all(input);
    EXPECT_EQ(selected_text(input), "1268.1265413");
}

}  // namespace
}  // namespace tk
