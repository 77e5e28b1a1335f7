// The window adapter with a small scene on the offscreen platform, driven
// through the test harness: frames rendered and probed, input sent as the
// window system's own events. What only Qt shows (the cursor, the clipboard,
// the accessible interfaces themselves) is read from Qt.
#include "toolkit/core/animation.hpp"
#include "toolkit/core/change_tracker.hpp"
#include "toolkit/platform/demo/demo_scene.hpp"
#include "toolkit/platform/qt_window.hpp"
#include "toolkit/platform/testing/window_harness.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tk::platform {
namespace {

using demo::Scene;
using testing::AccessibleNode;
using testing::AccessibleRole;
using testing::Frame;
using testing::Key;
using testing::WindowHarness;

constexpr Color kWhite = Color::from_rgb(0xff, 0xff, 0xff);
constexpr Color kRed = Color::from_rgb(0xff, 0x00, 0x00);
constexpr Color kGreen = Color::from_rgb(0x00, 0xff, 0x00);
constexpr Color kAccent = Color::from_rgb(0x00, 0x78, 0xd4);

bool dark(Color c) {
    const int high = std::max({c.red, c.green, c.blue});
    const int low = std::min({c.red, c.green, c.blue});
    return (high + low) / 2 < 128;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(ensure_backend().has_value());
        demo::OpenedScene opened = demo::open_scene([this] {
            WindowOptions options;
            auto source = std::make_unique<FixedColorSchemeSource>(ColorScheme::Light);
            scheme_ = source.get();
            options.color_scheme = std::move(source);
            options.drive_clock = drive_clock_;
            return options;
        });
        ASSERT_TRUE(opened.adapter) << opened.error;
        tree_ = std::move(opened.tree);
        record_ = opened.record;
        adapter_ = opened.adapter;
        record_->scope.key_pressed.set_handler([this](std::string text) { keys_.push_back(std::move(text)); });
        record_->button_area.clicked.set_handler([this] { ++button_clicks_; });
        record_->clipped_area.clicked.set_handler([this] { ++clipped_clicks_; });
        harness_.emplace(*adapter_);
        const std::optional<PlatformError> shown = harness_->show();
        ASSERT_FALSE(shown.has_value()) << shown->description;
    }

    WindowHarness& window() { return *harness_; }
    Frame frame() { return harness_->frame(); }
    // Whether the label (10, 60, 130 × 30) draws dark pixels at 20 px.
    bool label_inked(const Frame& image) {
        int inked = 0;
        for (int x = 10; x < 140; ++x)
            for (int y = 60; y < 90; ++y) inked += dark(image.at(static_cast<float>(x), static_cast<float>(y)));
        return inked > 20;
    }

    bool drive_clock_ = false;
    ItemTreeRc tree_;
    demo::SceneRecord* record_ = nullptr;
    PlatformWindowAdapter* adapter_ = nullptr;
    std::optional<WindowHarness> harness_;
    FixedColorSchemeSource* scheme_ = nullptr;
    std::vector<std::string> keys_;
    int button_clicks_ = 0;
    int clipped_clicks_ = 0;
};

TEST_F(WindowTest, ShowsAtThePreferredSizeWithTitleAndMinimum) {
    EXPECT_EQ(window().size(), (Size{240, 160}));
    EXPECT_EQ(window().minimum_size(), (Size{200, 150}));
    EXPECT_EQ(window().title(), "tk demo");
    // The window item follows the window's size.
    EXPECT_TRUE(window().resize(300, 200));
    EXPECT_EQ(record_->window.width.get(), 300.0f);
    EXPECT_EQ(record_->window.height.get(), 200.0f);
    // A new minimum from the content applies at the next pass.
    record_->horizontal.min = 320;
    record_->window.title.set("renamed");  // also makes the window's properties stale
    window().pass();
    EXPECT_EQ(window().minimum_size(), (Size{320, 150}));
    EXPECT_EQ(window().title(), "renamed");
}

TEST_F(WindowTest, PaintsItemsAtTheirPlacesAndOnlyInsideClips) {
    const Frame image = frame();
    // Frames have the window's device pixels (the scale factor is 2 in the
    // second run of these tests).
    EXPECT_EQ(image.scale, adapter_->scale_factor());
    EXPECT_EQ(static_cast<float>(image.width), window().size().width * adapter_->scale_factor());
    EXPECT_EQ(static_cast<float>(image.height), window().size().height * adapter_->scale_factor());
    EXPECT_EQ(image.at(5, 5), kWhite);
    EXPECT_EQ(image.at(40, 30), kRed);
    // The clipped rectangle reaches 20 px past its clip on every side but is
    // drawn only inside (100..140, 10..50).
    EXPECT_EQ(image.at(120, 30), kGreen);
    EXPECT_EQ(image.at(95, 30), kWhite);
    EXPECT_EQ(image.at(145, 30), kWhite);
    EXPECT_EQ(image.at(120, 55), kWhite);
    // The icon (40 × 40 at 150, 60) is the chevron in its tint; its tip row
    // is at the middle, the body inside, the corners empty.
    EXPECT_EQ(image.at(150 + 23, 80), kAccent);
    EXPECT_EQ(image.at(152, 62), kWhite);
    EXPECT_TRUE(label_inked(image));
}

TEST_F(WindowTest, ChangedTextsAreDrawnAnew) {
    ASSERT_TRUE(label_inked(frame()));
    record_->label.text.set("");
    EXPECT_FALSE(label_inked(frame()));
    record_->label.text.set("Hello again");
    EXPECT_TRUE(label_inked(frame()));
    record_->label.font_size.set(1);
    EXPECT_FALSE(label_inked(frame()));
}

TEST_F(WindowTest, EmptyAndNegativeBoxesDrawNothing) {
    struct Case {
        Rect button;
        Rect clip;
    };
    for (const Case& c : {Case{{10, 10, 0, 40}, {100, 10, 0, 40}}, Case{{10, 10, 60, -5}, {100, 10, 40, -1}},
                          Case{{10, 10, -60, 40}, {100, 10, std::nanf(""), 40}}}) {
        record_->geometry[demo::kButton] = c.button;
        record_->geometry[demo::kClip] = c.clip;
        record_->button.background.set(Color::from_rgb(0xff, 0, 1));  // a change, so a repaint
        const Frame image = frame();
        EXPECT_EQ(image.at(40, 30), kWhite);
        // A clip of no size shows none of its children.
        EXPECT_EQ(image.at(120, 30), kWhite);
        EXPECT_EQ(image.at(90, 30), kWhite);
        record_->button.background.set(Color::from_rgb(0xff, 0, 0));
    }
}

TEST_F(WindowTest, ClicksReachTouchAreasOnlyWhereTheyAreShown) {
    window().click(40, 30);
    EXPECT_EQ(button_clicks_, 1);
    // Outside its clip the clipped area takes nothing, inside it does.
    window().click(95, 30);
    window().click(120, 55);
    EXPECT_EQ(clipped_clicks_, 0);
    window().click(120, 30);
    EXPECT_EQ(clipped_clicks_, 1);
    // A press that leaves the area before the release is no click.
    window().press_pointer(40, 30);
    EXPECT_TRUE(record_->button_area.pressed.get());
    window().move_pointer(200, 140);
    window().release_pointer(200, 140);
    EXPECT_FALSE(record_->button_area.pressed.get());
    EXPECT_EQ(button_clicks_, 1);
    // A disabled area takes no click.
    record_->button_area.enabled.set(false);
    window().click(40, 30);
    EXPECT_EQ(button_clicks_, 1);
}

TEST_F(WindowTest, HoverFollowsThePointerAndSetsTheCursor) {
    const QWindow& qt_window = adapter_->impl().window();
    window().move_pointer(201, 141);  // a move, wherever the last test left the pointer
    window().move_pointer(40, 30);
    EXPECT_TRUE(record_->button_area.has_hover.get());
    EXPECT_EQ(qt_window.cursor().shape(), Qt::PointingHandCursor);
    window().move_pointer(200, 140);
    EXPECT_FALSE(record_->button_area.has_hover.get());
    EXPECT_EQ(qt_window.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WindowTest, PointerComingBackWithoutMovingHoversWhatIsUnderIt) {
    const QWindow& qt_window = adapter_->impl().window();
    window().move_pointer(40, 30);
    ASSERT_TRUE(record_->button_area.has_hover.get());
    window().leave_pointer();
    EXPECT_FALSE(record_->button_area.has_hover.get());
    EXPECT_EQ(qt_window.cursor().shape(), Qt::ArrowCursor);
    window().enter_pointer(40, 30);
    EXPECT_TRUE(record_->button_area.has_hover.get());
    EXPECT_EQ(qt_window.cursor().shape(), Qt::PointingHandCursor);
    // Coming back elsewhere hovers nothing.
    window().leave_pointer();
    window().enter_pointer(200, 140);
    EXPECT_FALSE(record_->button_area.has_hover.get());
    EXPECT_EQ(qt_window.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WindowTest, WheelGoesToTheTouchAreaUnderThePointer) {
    std::vector<std::pair<float, float>> scrolls;
    record_->clipped_area.scroll_event.set_handler([&](float dx, float dy) { scrolls.emplace_back(dx, dy); });
    window().wheel(120, 30, 0, -120);
    window().wheel(95, 30, 0, -120);  // outside the clip
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0].first, 0.0f);
    EXPECT_EQ(scrolls[0].second, -40.0f);
}

TEST_F(WindowTest, KeysReachTheFocusScopeAsText) {
    keys_.clear();
    window().type("5");
    EXPECT_EQ(keys_, std::vector<std::string>{"5"});
    struct Case {
        Key key;
        std::string text;
    };
    const Case cases[] = {
        {Key::Left, "\uF702"},
        {Key::Right, "\uF703"},
        {Key::Backspace, "\x08"},
        {Key::Delete, "\x7f"},
        {Key::Return, "\n"},
        {Key::Enter, "\n"},  // the keypad's
        // Keys without a character: the conventional function-key texts.
        {Key::Up, "\uF700"},
        {Key::Down, "\uF701"},
        {Key::F1, "\uF704"},
        {Key::F12, "\uF70F"},
        {Key::Insert, "\uF727"},
        {Key::Home, "\uF729"},
        {Key::End, "\uF72B"},
        {Key::PageUp, "\uF72C"},
        {Key::PageDown, "\uF72D"},
        {Key::Shift, "\x10"},
        {Key::Control, "\x11"},
        {Key::Alt, "\x12"},
    };
    for (const Case& c : cases) {
        keys_.clear();
        window().press(c.key);
        ASSERT_EQ(keys_.size(), 1u) << static_cast<int>(c.key);
        EXPECT_EQ(keys_[0], c.text) << static_cast<int>(c.key);
    }
    // Other keys send Qt's text for them, whatever the modifiers; the
    // modifier's own press comes first.
    keys_.clear();
    window().type("%", testing::ShiftModifier);
    EXPECT_EQ(keys_, (std::vector<std::string>{"\x10", "%"}));
}

TEST_F(WindowTest, ReadOnlyInputSelectsCopiesAndPassesOtherKeysOn) {
    // A press on the input focuses it; dragging selects.
    const int y = 130;
    window().press_pointer(229, y);
    EXPECT_TRUE(record_->input.has_focus.get());
    window().move_pointer(11, y);
    window().release_pointer(11, y);
    const ByteRange dragged = selection_range(record_->input);
    EXPECT_EQ(dragged.end, record_->input.text.get().size());
    EXPECT_LT(dragged.start, dragged.end);

    keys_.clear();
    window().type("a", testing::ControlModifier);
    EXPECT_EQ(selected_text(record_->input), "1268.1265413");
    window().type("c", testing::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1268.1265413"));
    // Only the two presses of Control itself went on.
    EXPECT_EQ(keys_, (std::vector<std::string>{"\x11", "\x11"}));
    keys_.clear();
    window().type("7");
    window().press(Key::Left);
    EXPECT_EQ(keys_, (std::vector<std::string>{"7", "\uF702"}));

    // The selection is drawn in its own colours: background #0078d4.
    const Frame image = frame();
    bool selection_drawn = false;
    for (int x = 12; x < 228 && !selection_drawn; ++x) selection_drawn = image.at(static_cast<float>(x), y) == kAccent;
    EXPECT_TRUE(selection_drawn);

    // A press elsewhere on the focus scope takes the focus back.
    window().click(200, 30);
    EXPECT_FALSE(record_->input.has_focus.get());
}

TEST_F(WindowTest, InputTooNarrowForItsTextShowsItsStartAndCutsItsEnd) {
    // The input lies at x 10 to 230, its line on the rows from 110.
    const auto inked_columns = [&] {
        const Frame image = frame();
        std::pair<int, int> span{1000, -1};
        for (int x = 0; x < 240; ++x) {
            for (int y = 110; y < 140; ++y) {
                if (!dark(image.at(static_cast<float>(x), static_cast<float>(y)))) continue;
                span = {std::min(span.first, x), std::max(span.second, x)};
            }
        }
        return span;
    };
    // A text that fits keeps its alignment: right.
    const auto [short_left, short_right] = inked_columns();
    EXPECT_GT(short_left, 80);
    EXPECT_GE(short_right, 225);
    const std::string long_text = "-0.98803162409286181268.1265413";
    record_->input.text.set(long_text);
    const auto [left, right] = inked_columns();
    EXPECT_GE(left, 10);
    EXPECT_LE(left, 12);
    EXPECT_GE(right, 225);
    EXPECT_LT(right, 230);
    // Pointer positions are read where the text is drawn: a press at the
    // left edge is before the first character. Select-all copies all of it.
    window().click(11, 120);
    EXPECT_EQ(record_->input.cursor_position.get(), 0);
    window().type("a", testing::ControlModifier);
    window().type("c", testing::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), long_text);
}

TEST_F(WindowTest, PassRunsTrackersBeforePaintingAndAnimatesWithTheClock) {
    int presented = 0;
    adapter_->impl().on_frame_presented = [&] { ++presented; };
    window().pass();
    const int after_first = presented;
    // Nothing drawn changed: no repaint.
    window().pass();
    EXPECT_EQ(presented, after_first);

    // A tracker's handler writes a drawn colour; the same pass paints it.
    Property<int> mode;
    ChangeTracker<int> tracker;
    tracker.init([&] { return mode.get(); },
                 [&](const int&) { record_->button.background.set(Color::from_rgb(0, 0, 0xff)); });
    mode.set(1);
    window().pass();
    EXPECT_EQ(presented, after_first + 1);
    EXPECT_EQ(frame().at(40, 30), Color::from_rgb(0, 0, 0xff));

    // An animated background moves with the injected clock only.
    AnimationClock& clock = AnimationClock::current();
    Property<Color> target{Color::from_rgb(0, 0, 0)};
    record_->button.background.set_binding(std::make_unique<AnimatedBinding<Color>>(
        [&] { return target.get(); }, AnimationParams{0, 100, 1.0f, AnimationDirection::Normal}, clock));
    EXPECT_EQ(frame().at(40, 30), Color::from_rgb(0, 0, 0));
    target.set(Color::from_rgb(200, 200, 200));
    EXPECT_EQ(frame().at(40, 30), Color::from_rgb(0, 0, 0));
    EXPECT_TRUE(clock.animations_running());
    clock.advance(50);
    EXPECT_EQ(frame().at(40, 30), Color::from_rgb(100, 100, 100));
    clock.advance(50);
    EXPECT_EQ(frame().at(40, 30), Color::from_rgb(200, 200, 200));
    EXPECT_FALSE(clock.animations_running());

    // An idle window asks for no frames.
    window().pass();
    const int settled = presented;
    window().wait(50);
    EXPECT_EQ(presented, settled);
}

TEST_F(WindowTest, FramesRepaintOnlyWhatChangedAndPresentTheWholeFrame) {
    PlatformWindowAdapter::Impl& impl = adapter_->impl();
    const auto presented = [&] { return impl.presented_image().convertToFormat(QImage::Format_ARGB32); };
    window().pass();
    const struct {
        const char* change;
        std::function<void()> apply;
        QRect within;  // what the frame may repaint
    } cases[] = {
        {"a rectangle's colour", [&] { record_->button.background.set(kGreen); }, {9, 9, 62, 42}},
        {"a clipped rectangle's colour", [&] { record_->clipped.background.set(kRed); }, {99, 9, 42, 42}},
        {"a text", [&] { record_->label.text.set("Hi"); }, {0, 45, 160, 60}},
        {"a text that moves down",
         [&] {
             record_->geometry[4] = {10, 70, 130, 30};
             record_->label.text.set("Ho");
         },
         {0, 45, 160, 70}},
        {"the input's selection",
         [&] {
             record_->input.anchor_position.set(0);
             record_->input.cursor_position.set(3);
         },
         {0, 95, 240, 65}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        window().pass();
        const QRegion repainted = impl.repainted();
        EXPECT_FALSE(repainted.isEmpty());
        EXPECT_TRUE(c.within.contains(repainted.boundingRect()));
        EXPECT_TRUE(presented() == impl.render().convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(WindowStart, WorkWaitingForTheFirstFrameRunsAfterItFromTheLoop) {
    // Notes the frames presented when the window starts its colour scheme.
    class StartNotingSource final : public ColorSchemeSource {
    public:
        explicit StartNotingSource(std::vector<int>& log, const int& frames) : log_(log), frames_(frames) {}
        ColorScheme scheme() const override { return ColorScheme::Light; }
        void start() override { log_.push_back(frames_); }

    private:
        std::vector<int>& log_;
        const int& frames_;
    };
    int frames = 0;
    std::vector<int> ran_after;  // frames presented when each piece of work ran
    ASSERT_FALSE(ensure_backend().has_value());
    demo::OpenedScene opened = demo::open_scene([&] {
        WindowOptions options;
        options.color_scheme = std::make_unique<StartNotingSource>(ran_after, frames);
        return options;
    });
    ASSERT_TRUE(opened.adapter) << opened.error;
    opened.adapter->impl().on_frame_presented = [&] { ++frames; };
    opened.adapter->after_first_frame([&] { ran_after.push_back(frames); });
    EXPECT_TRUE(ran_after.empty());
    WindowHarness harness(*opened.adapter);
    ASSERT_FALSE(harness.show().has_value());
    EXPECT_TRUE(harness.wait_until([&] { return ran_after.size() == 2; }));
    EXPECT_EQ(ran_after, (std::vector<int>{1, 1}));
    // Once the first frame is there, work runs at once.
    opened.adapter->after_first_frame([&] { ran_after.push_back(frames); });
    EXPECT_EQ(ran_after.size(), 3u);
}

// The event loop drives the clock here, as in a running program.
class DrivenClockWindowTest : public WindowTest {
protected:
    DrivenClockWindowTest() { drive_clock_ = true; }
};

TEST_F(DrivenClockWindowTest, AnimationStartedByInputAfterIdleTimeRunsItsFullLength) {
    Property<Color> target{Color::from_rgb(0, 0, 0)};
    record_->button.background.set_binding(std::make_unique<AnimatedBinding<Color>>(
        [&] { return target.get(); }, AnimationParams{0, 400, 1.0f, AnimationDirection::Normal},
        AnimationClock::current()));
    record_->button_area.clicked.set_handler([&] {
        target.set(Color::from_rgb(200, 200, 200));
        record_->button.background.get();  // the animation starts here
    });
    window().pass();
    // No frames while idle, so the clock was last set long before the click.
    window().wait(500);
    window().click(40, 30);
    window().pass();
    EXPECT_NE(frame().at(40, 30), Color::from_rgb(200, 200, 200));
    EXPECT_TRUE(AnimationClock::current().animations_running());
    EXPECT_TRUE(window().wait_until([] { return !AnimationClock::current().animations_running(); }));
    EXPECT_EQ(frame().at(40, 30), Color::from_rgb(200, 200, 200));
}

TEST_F(WindowTest, ColourSchemeFollowsItsSource) {
    Property<bool> dark;
    dark.set_binding([this] { return adapter_->color_scheme() == ColorScheme::Dark; });
    EXPECT_FALSE(dark.get());
    scheme_->set(ColorScheme::Dark);
    EXPECT_TRUE(dark.get());
    scheme_->set(ColorScheme::Unknown);
    EXPECT_EQ(adapter_->color_scheme(), ColorScheme::Unknown);
}

TEST_F(WindowTest, AccessibleTreeShowsRolesLabelsValuesStatesAndPlaces) {
    struct Expected {
        int depth;
        AccessibleRole role;
        std::string name;
        std::string value;
        testing::AccessibleStates states;
        Rect rect;
    };
    const Expected expected[] = {
        {0, AccessibleRole::Window, "tk demo", "", {}, {0, 0, 240, 160}},
        {1, AccessibleRole::Text, "Hello", "", {}, {10, 60, 130, 30}},
        {1, AccessibleRole::Image, "", "", {}, {150, 60, 40, 40}},
        {1, AccessibleRole::TextInput, "", "1268.1265413", {.read_only = true, .focusable = true}, {10, 110, 220, 40}},
    };
    const std::vector<AccessibleNode> tree = window().accessible_tree();
    ASSERT_EQ(tree.size(), std::size(expected));
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(tree[i].depth, e.depth) << i;
        EXPECT_EQ(tree[i].role, e.role) << i;
        EXPECT_EQ(tree[i].name, e.name) << i;
        EXPECT_EQ(tree[i].value, e.value) << i;
        EXPECT_EQ(tree[i].states, e.states) << i;
        EXPECT_EQ(tree[i].rect, e.rect) << i;
    }
    // Labels follow their properties.
    record_->label.text.set("Bye");
    EXPECT_EQ(window().accessible_tree().at(1).name, "Bye");
}

// The interfaces themselves, as the accessibility bus holds them.
TEST_F(WindowTest, AccessibleInterfacesAreStableAndOfferTheInputsText) {
    TkWindow& qt_window = adapter_->impl().window();
    QAccessibleInterface* root = qt_window.accessibleRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&qt_window), root);
    ASSERT_TRUE(window().settle_accessibility());
    ASSERT_EQ(root->childCount(), 3);

    QAccessibleInterface* label = root->child(0);
    EXPECT_EQ(root->indexOfChild(label), 0);
    EXPECT_EQ(label->rect(), QRect(qt_window.mapToGlobal(QPoint(10, 60)), QSize(130, 30)));
    record_->label.text.set("Bye");
    EXPECT_EQ(label->text(QAccessible::Name), QStringLiteral("Bye"));

    QAccessibleInterface* input = root->child(2);
    ASSERT_NE(input->textInterface(), nullptr);
    EXPECT_EQ(input->textInterface()->text(0, 4), QStringLiteral("1268"));
}

// What a screen reader reviews: only what is drawn shows, and the texts'
// characters have their places on the screen.
TEST_F(WindowTest, AccessibleItemsShowWhileInTheWindowAndPlaceTheirCharacters) {
    TkWindow& qt_window = adapter_->impl().window();
    QAccessibleInterface* root = qt_window.accessibleRoot();
    ASSERT_TRUE(window().settle_accessibility());
    ASSERT_EQ(root->childCount(), 3);
    QAccessibleInterface* label = root->child(0);
    QAccessibleInterface* input = root->child(2);
    EXPECT_FALSE(label->state().invisible);
    // The demo's places are no properties, so the bridge is told they moved.
    record_->geometry[demo::kLabel] = {250, 60, 130, 30};  // right of the 240-px window
    invalidate_accessible_children(adapter_->impl());
    ASSERT_TRUE(window().settle_accessibility());
    EXPECT_TRUE(label->state().invisible);
    record_->geometry[demo::kLabel] = {10, 60, 130, 30};
    invalidate_accessible_children(adapter_->impl());
    ASSERT_TRUE(window().settle_accessibility());
    EXPECT_FALSE(label->state().invisible);

    for (QAccessibleInterface* text : {label, input}) {
        QAccessibleTextInterface* chars = text->textInterface();
        ASSERT_NE(chars, nullptr);
        ASSERT_GT(chars->characterCount(), 0);
        int left = text->rect().left();
        for (int i = 0; i < chars->characterCount(); ++i) {
            const QRect box = chars->characterRect(i);
            EXPECT_FALSE(box.isEmpty()) << i;
            EXPECT_TRUE(text->rect().contains(box)) << i;
            EXPECT_GE(box.left(), left) << i;  // left to right
            left = box.left();
        }
        EXPECT_TRUE(chars->characterRect(chars->characterCount()).isEmpty());
    }
    // A read-only text has no value to step: no increase or decrease.
    EXPECT_EQ(input->valueInterface(), nullptr);
}

TEST_F(WindowTest, AccessibleItemsOfADestroyedTreeAnswerGone) {
    QAccessibleInterface* root = adapter_->impl().window().accessibleRoot();
    ASSERT_TRUE(window().settle_accessibility());
    ASSERT_EQ(root->childCount(), 3);
    QAccessibleInterface* label = root->child(0);
    // The adapter outlives the tree here, as it may while a window goes.
    const WindowAdapterRc keep = record_->adapter.get();
    record_ = nullptr;
    tree_.reset();
    // Asked before the bridge has caught up, as a screen reader may be.
    EXPECT_FALSE(label->isValid());
    EXPECT_EQ(label->text(QAccessible::Name), QString());
    EXPECT_EQ(label->role(), QAccessible::NoRole);
    ASSERT_TRUE(window().settle_accessibility());
    EXPECT_EQ(root->childCount(), 0);
}

}  // namespace
}  // namespace tk::platform
