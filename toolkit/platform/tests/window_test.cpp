// The window adapter with a small scene on the offscreen platform: frames
// rendered into images and probed, input sent through Qt's own events.
#include "toolkit/core/animation.hpp"
#include "toolkit/core/change_tracker.hpp"
#include "toolkit/platform/demo/demo_scene.hpp"
#include "toolkit/platform/qt_window.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <span>
#include <string>
#include <vector>

namespace tk::fonts {
std::span<const std::byte> space_mono_regular();
}

namespace tk::platform {
namespace {

using demo::Scene;

const QColor kWhite(0xff, 0xff, 0xff);
const QColor kRed(0xff, 0x00, 0x00);
const QColor kGreen(0x00, 0xff, 0x00);
const QColor kAccent(0x00, 0x78, 0xd4);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(ensure_backend().has_value());
        tree_ = make_item_tree<Scene>([this] {
            WindowOptions options;
            auto source = std::make_unique<FixedColorSchemeSource>(ColorScheme::Light);
            scheme_ = source.get();
            options.color_scheme = std::move(source);
            options.drive_clock = drive_clock_;
            return PlatformWindowAdapter::create(std::move(options));
        });
        record_ = record_of<Scene>(tree_.borrow());
        const WindowAdapterSlot::Created created = record_->adapter.try_get_or_init();
        ASSERT_TRUE(created.adapter) << created.error;
        adapter_ = &platform_adapter(*created.adapter);
        adapter_->set_component(tree_);
        ASSERT_FALSE(adapter_->register_font_from_memory(fonts::space_mono_regular()).has_value());
        adapter_->set_focus_item(tree_, demo::kScope);
        record_->scope.key_pressed.set_handler([this](std::string text) { keys_.push_back(std::move(text)); });
        record_->button_area.clicked.set_handler([this] { ++button_clicks_; });
        record_->clipped_area.clicked.set_handler([this] { ++clipped_clicks_; });
        ASSERT_FALSE(adapter_->show().has_value());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    TkWindow& window() { return adapter_->impl().window(); }
    QImage frame() { return adapter_->impl().render(); }
    // The colour at a point in logical pixels, whatever the scale factor.
    QColor pixel(const QImage& image, int x, int y) {
        const qreal scale = image.devicePixelRatio();
        return image.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
    }
    // Whether the label (10, 60, 130 × 30) draws dark pixels at 20 px.
    bool label_inked(const QImage& image) {
        int dark = 0;
        for (int x = 10; x < 140; ++x)
            for (int y = 60; y < 90; ++y)
                dark += pixel(image, x, y).lightness() < 128;
        return dark > 20;
    }

    bool drive_clock_ = false;
    ItemTreeRc tree_;
    demo::SceneRecord* record_ = nullptr;
    PlatformWindowAdapter* adapter_ = nullptr;
    FixedColorSchemeSource* scheme_ = nullptr;
    std::vector<std::string> keys_;
    int button_clicks_ = 0;
    int clipped_clicks_ = 0;
};

TEST_F(WindowTest, ShowsAtThePreferredSizeWithTitleAndMinimum) {
    EXPECT_EQ(window().size(), QSize(240, 160));
    EXPECT_EQ(window().minimumSize(), QSize(200, 150));
    EXPECT_EQ(window().title(), QStringLiteral("tk demo"));
    // The window item follows the window's size.
    window().resize(300, 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return record_->window.width.get() == 300.0f; }));
    EXPECT_EQ(record_->window.height.get(), 200.0f);
    // A new minimum from the content applies at the next pass.
    record_->horizontal.min = 320;
    record_->window.title.set("renamed");  // also makes the window's properties stale
    adapter_->impl().frame();
    EXPECT_EQ(window().minimumSize(), QSize(320, 150));
    EXPECT_EQ(window().title(), QStringLiteral("renamed"));
}

TEST_F(WindowTest, PaintsItemsAtTheirPlacesAndOnlyInsideClips) {
    const QImage image = frame();
    // Frames have the window's device pixels (the scale factor is 2 in the
    // second run of these tests).
    EXPECT_EQ(image.size(), window().size() * adapter_->scale_factor());
    EXPECT_EQ(pixel(image, 5, 5), kWhite);
    EXPECT_EQ(pixel(image, 40, 30), kRed);
    // The clipped rectangle reaches 20 px past its clip on every side but is
    // drawn only inside (100..140, 10..50).
    EXPECT_EQ(pixel(image, 120, 30), kGreen);
    EXPECT_EQ(pixel(image, 95, 30), kWhite);
    EXPECT_EQ(pixel(image, 145, 30), kWhite);
    EXPECT_EQ(pixel(image, 120, 55), kWhite);
    // The icon (40 × 40 at 150, 60) is the chevron in its tint; its tip row
    // is at the middle, the body inside, the corners empty.
    EXPECT_EQ(pixel(image, 150 + 23, 80), kAccent);
    EXPECT_EQ(pixel(image, 152, 62), kWhite);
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
        const QImage image = frame();
        EXPECT_EQ(pixel(image, 40, 30), kWhite);
        // A clip of no size shows none of its children.
        EXPECT_EQ(pixel(image, 120, 30), kWhite);
        EXPECT_EQ(pixel(image, 90, 30), kWhite);
        record_->button.background.set(Color::from_rgb(0xff, 0, 0));
    }
}

TEST_F(WindowTest, ClicksReachTouchAreasOnlyWhereTheyAreShown) {
    QTest::mouseClick(&window(), Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(button_clicks_, 1);
    // Outside its clip the clipped area takes nothing, inside it does.
    QTest::mouseClick(&window(), Qt::LeftButton, {}, QPoint(95, 30));
    QTest::mouseClick(&window(), Qt::LeftButton, {}, QPoint(120, 55));
    EXPECT_EQ(clipped_clicks_, 0);
    QTest::mouseClick(&window(), Qt::LeftButton, {}, QPoint(120, 30));
    EXPECT_EQ(clipped_clicks_, 1);
    // A press that leaves the area before the release is no click.
    QTest::mousePress(&window(), Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_TRUE(record_->button_area.pressed.get());
    QTest::mouseMove(&window(), QPoint(200, 140));
    QTest::mouseRelease(&window(), Qt::LeftButton, {}, QPoint(200, 140));
    EXPECT_FALSE(record_->button_area.pressed.get());
    EXPECT_EQ(button_clicks_, 1);
    // A disabled area takes no click.
    record_->button_area.enabled.set(false);
    QTest::mouseClick(&window(), Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(button_clicks_, 1);
}

TEST_F(WindowTest, HoverFollowsThePointerAndSetsTheCursor) {
    QTest::mouseMove(&window(), QPoint(201, 141));  // a move, wherever the last test left the pointer
    QTest::mouseMove(&window(), QPoint(40, 30));
    EXPECT_TRUE(record_->button_area.has_hover.get());
    EXPECT_EQ(window().cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&window(), QPoint(200, 140));
    EXPECT_FALSE(record_->button_area.has_hover.get());
    EXPECT_EQ(window().cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WindowTest, WheelGoesToTheTouchAreaUnderThePointer) {
    std::vector<std::pair<float, float>> scrolls;
    record_->clipped_area.scroll_event.set_handler([&](float dx, float dy) { scrolls.emplace_back(dx, dy); });
    const auto send_wheel = [&](QPointF at) {
        QWheelEvent event(at, window().mapToGlobal(at), QPoint(0, 0), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&window(), &event);
    };
    send_wheel(QPointF(120, 30));
    send_wheel(QPointF(95, 30));  // outside the clip
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0].first, 0.0f);
    EXPECT_EQ(scrolls[0].second, -40.0f);
}

TEST_F(WindowTest, KeysReachTheFocusScopeAsText) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string text;
    };
    const Case cases[] = {
        {Qt::Key_5, Qt::NoModifier, "5"},
        {Qt::Key_Left, Qt::NoModifier, "\uF702"},
        {Qt::Key_Right, Qt::NoModifier, "\uF703"},
        {Qt::Key_Backspace, Qt::NoModifier, "\x08"},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f"},
        {Qt::Key_Return, Qt::NoModifier, "\n"},
        {Qt::Key_Enter, Qt::KeypadModifier, "\n"},
    };
    for (const Case& c : cases) {
        keys_.clear();
        QTest::keyClick(&window(), c.key, c.modifiers);
        ASSERT_EQ(keys_.size(), 1u) << c.key;
        EXPECT_EQ(keys_[0], c.text) << c.key;
    }
    // Other keys send Qt's text for them, whatever the modifiers.
    keys_.clear();
    QTest::keyClick(&window(), '%', Qt::ShiftModifier);
    EXPECT_EQ(keys_, std::vector<std::string>{"%"});
    // A key without text (a lone modifier) sends nothing.
    keys_.clear();
    QTest::keyClick(&window(), Qt::Key_Shift);
    EXPECT_TRUE(keys_.empty());
}

TEST_F(WindowTest, ReadOnlyInputSelectsCopiesAndPassesOtherKeysOn) {
    // A press on the input focuses it; dragging selects.
    const int y = 130;
    QTest::mousePress(&window(), Qt::LeftButton, {}, QPoint(229, y));
    EXPECT_TRUE(record_->input.has_focus.get());
    QTest::mouseMove(&window(), QPoint(11, y));
    QTest::mouseRelease(&window(), Qt::LeftButton, {}, QPoint(11, y));
    const ByteRange dragged = selection_range(record_->input);
    EXPECT_EQ(dragged.end, record_->input.text.get().size());
    EXPECT_LT(dragged.start, dragged.end);

    keys_.clear();
    QTest::keyClick(&window(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selected_text(record_->input), "1268.1265413");
    QTest::keyClick(&window(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1268.1265413"));
    EXPECT_TRUE(keys_.empty());
    QTest::keyClick(&window(), Qt::Key_7);
    QTest::keyClick(&window(), Qt::Key_Left);
    EXPECT_EQ(keys_, (std::vector<std::string>{"7", "\uF702"}));

    // The selection is drawn in its own colours: background #0078d4.
    const QImage image = frame();
    bool selection_drawn = false;
    for (int x = 12; x < 228 && !selection_drawn; ++x)
        selection_drawn = pixel(image, x, y) == kAccent;
    EXPECT_TRUE(selection_drawn);

    // A press elsewhere on the focus scope takes the focus back.
    QTest::mouseClick(&window(), Qt::LeftButton, {}, QPoint(200, 30));
    EXPECT_FALSE(record_->input.has_focus.get());
}

TEST_F(WindowTest, PassRunsTrackersBeforePaintingAndAnimatesWithTheClock) {
    int presented = 0;
    adapter_->impl().on_frame_presented = [&] { ++presented; };
    adapter_->impl().frame();
    const int after_first = presented;
    // Nothing drawn changed: no repaint.
    adapter_->impl().frame();
    EXPECT_EQ(presented, after_first);

    // A tracker's handler writes a drawn colour; the same pass paints it.
    Property<int> mode;
    ChangeTracker<int> tracker;
    tracker.init([&] { return mode.get(); },
                 [&](const int&) { record_->button.background.set(Color::from_rgb(0, 0, 0xff)); });
    mode.set(1);
    adapter_->impl().frame();
    EXPECT_EQ(presented, after_first + 1);
    EXPECT_EQ(pixel(frame(), 40, 30), QColor(0, 0, 0xff));

    // An animated background moves with the injected clock only.
    AnimationClock& clock = AnimationClock::current();
    Property<Color> target{Color::from_rgb(0, 0, 0)};
    record_->button.background.set_binding(std::make_unique<AnimatedBinding<Color>>(
        [&] { return target.get(); }, AnimationParams{0, 100, 1.0f, AnimationDirection::Normal}, clock));
    EXPECT_EQ(pixel(frame(), 40, 30), QColor(0, 0, 0));
    target.set(Color::from_rgb(200, 200, 200));
    EXPECT_EQ(pixel(frame(), 40, 30), QColor(0, 0, 0));
    EXPECT_TRUE(clock.animations_running());
    clock.advance(50);
    EXPECT_EQ(pixel(frame(), 40, 30), QColor(100, 100, 100));
    clock.advance(50);
    EXPECT_EQ(pixel(frame(), 40, 30), QColor(200, 200, 200));
    EXPECT_FALSE(clock.animations_running());

    // An idle window asks for no frames.
    adapter_->impl().frame();
    const int settled = presented;
    QTest::qWait(50);
    EXPECT_EQ(presented, settled);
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
    adapter_->impl().frame();
    // No frames while idle, so the clock was last set long before the click.
    QTest::qWait(500);
    QTest::mouseClick(&window(), Qt::LeftButton, {}, QPoint(40, 30));
    adapter_->impl().frame();
    EXPECT_NE(pixel(frame(), 40, 30), QColor(200, 200, 200));
    EXPECT_TRUE(AnimationClock::current().animations_running());
    EXPECT_TRUE(QTest::qWaitFor([] { return !AnimationClock::current().animations_running(); }));
    EXPECT_EQ(pixel(frame(), 40, 30), QColor(200, 200, 200));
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

TEST_F(WindowTest, AccessibleTreeShowsRolesLabelsAndStates) {
    QAccessibleInterface* root = window().accessibleRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->role(), QAccessible::Window);
    EXPECT_EQ(root->text(QAccessible::Name), QStringLiteral("tk demo"));
    ASSERT_EQ(root->childCount(), 3);

    QAccessibleInterface* label = root->child(0);
    EXPECT_EQ(label->role(), QAccessible::StaticText);
    EXPECT_EQ(label->text(QAccessible::Name), QStringLiteral("Hello"));
    EXPECT_EQ(label->rect(), QRect(window().mapToGlobal(QPoint(10, 60)), QSize(130, 30)));
    EXPECT_EQ(root->indexOfChild(label), 0);

    EXPECT_EQ(root->child(1)->role(), QAccessible::Graphic);

    QAccessibleInterface* input = root->child(2);
    EXPECT_EQ(input->role(), QAccessible::EditableText);
    EXPECT_EQ(input->text(QAccessible::Value), QStringLiteral("1268.1265413"));
    EXPECT_TRUE(input->state().readOnly);
    EXPECT_FALSE(input->state().disabled);
    ASSERT_NE(input->textInterface(), nullptr);
    EXPECT_EQ(input->textInterface()->text(0, 4), QStringLiteral("1268"));

    // Labels follow their properties.
    record_->label.text.set("Bye");
    EXPECT_EQ(label->text(QAccessible::Name), QStringLiteral("Bye"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window()), root);
}

TEST_F(WindowTest, AccessibleItemsOfADestroyedTreeAnswerGone) {
    QAccessibleInterface* root = window().accessibleRoot();
    ASSERT_EQ(root->childCount(), 3);
    QAccessibleInterface* label = root->child(0);
    // The adapter outlives the tree here, as it may while a window goes.
    const WindowAdapterRc keep = record_->adapter.get();
    record_ = nullptr;
    tree_.reset();
    EXPECT_FALSE(label->isValid());
    EXPECT_EQ(label->text(QAccessible::Name), QString());
    EXPECT_EQ(label->role(), QAccessible::NoRole);
    EXPECT_EQ(root->childCount(), 0);
}

}  // namespace
}  // namespace tk::platform
