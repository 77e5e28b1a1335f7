// What the main window tells a screen reader, in a headless scene: the
// changes it announces without being asked, where it leads the focus, and
// what it reports showing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scene.hpp"
#include "slide_content.hpp"
#include "slides.hpp"
#include "window_tree.hpp"

namespace calc::ui {
namespace {

using test::centre;
using test::Key;
using test::Scene;

bool has_event(const std::vector<test::AccessibleEvent>& events, const std::string& kind, const std::string& role,
               const std::string& name, const std::string& value = "") {
    return std::any_of(events.begin(), events.end(), [&](const test::AccessibleEvent& e) {
        return e.kind == kind && e.element.role == role && e.element.name == name && e.element.value == value;
    });
}

TEST(MainWindowScene, AccessibilityAnnouncesWhatChangedWithoutBeingAsked) {
    Scene scene;
    scene.accessible_texts();  // a screen reader has looked once
    scene.accessible_events();
    EXPECT_TRUE(scene.accessible_events().empty());

    scene.type("1+2");
    scene.press(Key::Return);
    const auto typed = scene.accessible_events();
    EXPECT_TRUE(has_event(typed, "added", "text", "1"));
    EXPECT_TRUE(has_event(typed, "added", "text", "+"));
    // The outcome: the result field, the same object throughout, tells of
    // its new text, and the focus leads a screen reader to it (on a stand-in
    // new for each outcome, for a screen reader speaks none that it is on
    // already).
    EXPECT_TRUE(has_event(typed, "text", "text input", "", "3"));
    EXPECT_TRUE(has_event(typed, "focus", "text input", "", "3"));
    EXPECT_FALSE(has_event(typed, "added", "text input", "", "3"));

    const tk::Rect theme_key = scene.rect_of(node::kThemeKey);
    scene.click(centre(theme_key).x, centre(theme_key).y);
    const auto themed = scene.accessible_events();
    EXPECT_TRUE(has_event(themed, "name", "text", "Light"));
    EXPECT_FALSE(has_event(themed, "text", "text input", "", "3"));  // only what changed

    // A second outcome on the same field, and one equal to it: each is told
    // of and leads the screen reader there again.
    for (const char* expression : {"4*5", "2*10"}) {
        SCOPED_TRACE(expression);
        scene.press(Key::Delete);
        scene.type(expression);
        scene.press(Key::Return);
        const auto again = scene.accessible_events();
        EXPECT_TRUE(has_event(again, "text", "text input", "", "20"));
        EXPECT_TRUE(has_event(again, "focus", "text input", "", "20"));
    }

    // A failure: the error, which its tree does not describe, is exposed
    // while shown and takes the focus.
    scene.press(Key::Delete);
    scene.type("1/0");
    scene.press(Key::Return);
    scene.step(100);  // the error field opens
    EXPECT_TRUE(has_event(scene.accessible_events(), "focus", "text", "Math error:\nDivisionByZero"));
    scene.press(Key::Delete);
    scene.type("4*5");
    scene.press(Key::Return);

    const tk::Rect result = scene.rect_of(node::kResultText);
    scene.click(result.x + 5, result.y + 25);
    EXPECT_TRUE(has_event(scene.accessible_events(), "focus", "text input", "", "20"));

    scene.type("i");
    scene.press(Key::Right);
    EXPECT_TRUE(has_event(scene.accessible_events(), "name", "text", "UI Structure"));  // the slide title
    scene.type("i");

    scene.press(Key::Delete);
    const auto cleared = scene.accessible_events();
    // Three pieces become one: the first piece is kept and renamed.
    EXPECT_EQ(std::count_if(cleared.begin(), cleared.end(), [](const auto& e) { return e.kind == "removed"; }), 2);
    EXPECT_TRUE(has_event(cleared, "name", "text", "_"));
}

bool has_element(const std::vector<test::AccessibleText>& texts, const std::string& name) {
    return std::any_of(texts.begin(), texts.end(), [&](const test::AccessibleText& t) { return t.name == name; });
}

// A screen reader that runs before the help opens learns of every text that
// comes into view as showing and visible, and of every one that leaves it.
TEST(MainWindowScene, HelpTextsAreAnnouncedShowingAndVisibleAsTheyComeAndGo) {
    const std::string first(slides::kButtonsParagraphs[0]);
    const std::string second(slides::kUiStructureParagraph);
    const auto came = [](const std::vector<test::AccessibleEvent>& events, const std::string& name) {
        return has_event(events, "shown", "text", name) && has_event(events, "visible", "text", name);
    };
    const auto went = [](const std::vector<test::AccessibleEvent>& events, const std::string& name) {
        return has_event(events, "hidden", "text", name) && has_event(events, "visible", "text", name);
    };
    Scene scene;
    scene.accessible_texts();
    scene.accessible_events();

    scene.type("i");
    scene.step(200);  // the panel opens
    const auto opened = scene.accessible_events();
    EXPECT_TRUE(came(opened, "Buttons"));  // the title
    EXPECT_TRUE(came(opened, first));
    EXPECT_FALSE(has_event(opened, "shown", "text", second));

    scene.press(Key::Right);
    const auto paged = scene.accessible_events();
    EXPECT_TRUE(came(paged, second));
    EXPECT_TRUE(went(paged, first));

    scene.type("i");
    scene.step(200);  // and closes
    const auto closed = scene.accessible_events();
    EXPECT_TRUE(went(closed, "UI Structure"));
    EXPECT_TRUE(went(closed, second));
}

// The error is an element only while it is shown, and comes with its place,
// so that a screen reader that knew the window before can place it.
TEST(MainWindowScene, ErrorIsAnElementWithItsPlaceOnlyWhileShown) {
    const std::string error = "Math error:\nDivisionByZero";
    Scene scene;
    scene.type("1/0");
    const auto before = scene.accessible_texts();
    EXPECT_FALSE(std::any_of(before.begin(), before.end(),
                             [](const test::AccessibleText& t) { return t.role == "text" && t.name.empty(); }));
    scene.accessible_events();

    scene.press(Key::Enter);
    scene.step(100);  // the error field opens
    const auto shown_events = scene.accessible_events();
    const auto added = std::find_if(shown_events.begin(), shown_events.end(), [&](const test::AccessibleEvent& e) {
        return e.kind == "added" && e.element.name == error;
    });
    ASSERT_NE(added, shown_events.end());
    EXPECT_GT(added->element.rect.width, 0.0f);
    EXPECT_GT(added->element.rect.height, 0.0f);
    const auto with_error = scene.accessible_texts();
    EXPECT_TRUE(has_element(with_error, error));
    EXPECT_EQ(with_error.size(), before.size() + 1);

    scene.press(Key::Delete);  // clears the error, and the expression
    scene.step(100);
    EXPECT_TRUE(has_event(scene.accessible_events(), "removed", "other", ""));
    scene.type("1/0");
    const auto after = scene.accessible_texts();
    EXPECT_FALSE(has_element(after, error));
    EXPECT_EQ(after.size(), before.size());
}

const std::string kWindowTitle = "Orvel - calculator";

// The help leads a screen reader to the title of the slide on view as it
// opens and pages, and as it closes back to the result, or to the window
// while there is none.
TEST(MainWindowScene, HelpLeadsTheFocusToEachSlidesTitleAndBack) {
    Scene scene;
    scene.accessible_texts();
    scene.accessible_events();

    scene.type("i");
    scene.step(200);  // the panel opens
    EXPECT_TRUE(has_event(scene.accessible_events(), "focus", "text", "Buttons"));
    scene.press(Key::Right);
    EXPECT_TRUE(has_event(scene.accessible_events(), "focus", "text", "UI Structure"));
    scene.press(Key::Left);
    EXPECT_TRUE(has_event(scene.accessible_events(), "focus", "text", "Buttons"));
    scene.type("i");
    scene.step(200);  // and closes
    const auto closed = scene.accessible_events();
    EXPECT_TRUE(has_event(closed, "focus", "window", kWindowTitle));
    EXPECT_FALSE(has_event(closed, "focus", "text", "Buttons"));

    scene.type("1+2");
    scene.press(Key::Enter);
    scene.type("i");
    scene.step(200);
    EXPECT_TRUE(has_event(scene.accessible_events(), "focus", "text", "Buttons"));
    scene.type("i");
    scene.step(200);
    const auto back = scene.accessible_events();
    EXPECT_TRUE(has_event(back, "focus", "text input", "", "3"));
    EXPECT_FALSE(has_event(back, "focus", "window", kWindowTitle));
}

// An error that had the focus and is cleared leaves it to what is there.
TEST(MainWindowScene, FocusOnAClearedErrorComesBackToTheWindow) {
    Scene scene;
    scene.accessible_texts();
    scene.type("1/0");
    scene.press(Key::Enter);
    scene.step(100);  // the error field opens
    EXPECT_TRUE(has_event(scene.accessible_events(), "focus", "text", "Math error:\nDivisionByZero"));

    scene.press(Key::Delete);
    scene.step(100);  // and closes
    EXPECT_TRUE(has_event(scene.accessible_events(), "focus", "window", kWindowTitle));
}

// The open help pushes the input field below the window's edge: its pieces'
// boxes still reach into the window, but none of their glyphs are drawn.
TEST(MainWindowScene, ExpressionUnderTheOpenHelpIsNotShowing) {
    // Numbers that no key and no slide shows.
    const std::vector<std::string> pieces{"1234", "5678"};
    const auto showing = [&](Scene& scene) {
        std::vector<std::string> shown;
        for (const test::AccessibleText& t : scene.accessible_texts())
            if (t.showing && std::find(pieces.begin(), pieces.end(), t.name) != pieces.end()) shown.push_back(t.name);
        return shown;
    };
    Scene scene;
    scene.type("1234+5678");
    EXPECT_EQ(showing(scene), pieces);
    scene.type("i");
    scene.step(200);
    for (std::size_t slide = 0; slide < kSlideCount; ++slide) {
        SCOPED_TRACE(slide);
        EXPECT_TRUE(showing(scene).empty());
        scene.press(Key::Right);
    }
    scene.type("i");
    scene.step(200);
    EXPECT_EQ(showing(scene), pieces);
}

}  // namespace
}  // namespace calc::ui
