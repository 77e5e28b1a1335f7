// A calculator shown in a headless window: keys and clicks go in as real
// window-system events, time moves only when told, frames come back as
// pixels and the accessibility tree as texts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calculator_app.hpp"
#include "toolkit/core/color.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/platform/color_scheme.hpp"
#include "toolkit/platform/testing/window_harness.hpp"

namespace tk {
// Rectangles in failure messages as their four numbers.
inline void PrintTo(const Rect& r, std::ostream* out) {
    *out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
}  // namespace tk

namespace calc::ui::test {

// A rendered frame, one ARGB word per logical pixel (the scale is 1 here).
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    tk::Color at(int x, int y) const;
    tk::Color at(float x, float y) const { return at(static_cast<int>(x), static_cast<int>(y)); }
};

// A colour as "#aarrggbb", for readable comparisons.
std::string hex(tk::Color c);

#define EXPECT_COLOR(actual, expected) EXPECT_EQ(::calc::ui::test::hex(actual), ::calc::ui::test::hex(expected))

// The middle of a rectangle, where a test clicks a key.
struct Point {
    float x, y;
};
inline Point centre(const tk::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// The window's declared node at `path` ("theme_key/icon", copy `instance`),
// looked up while the test runs, and the dynamic index of a dynamic one.
std::uint32_t node_named(std::string_view name, std::uint32_t instance = 0);
std::uint32_t dyn_named(std::string_view name, std::uint32_t instance = 0);

struct AccessibleText {
    std::string role;  // "text", "text input", "image", "window" or "other"
    std::string name;
    std::string value;
    tk::Rect rect;                     // in window coordinates
    std::vector<tk::Rect> characters;  // the text's characters' places
    bool showing = true;               // some of it is drawn
};

// An accessibility event as a screen reader would get it: "added",
// "removed", "name", "value", "text", "focus" or "other", with the element's
// role, name and value when it was sent.
struct AccessibleEvent {
    std::string kind;
    AccessibleText element;  // as it was when the event was sent
};

// Enter is the keypad's; Return sends the same text.
using Key = tk::platform::testing::Key;

class Scene {
public:
    // The theme store starts at `saved_theme` and counts what is saved.
    explicit Scene(tk::ColorScheme scheme = tk::ColorScheme::Light, std::int32_t saved_theme = 0);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const MainWindow& window() const { return calculator_->window; }
    MainWindowRecord& record() const;
    tk::platform::FixedColorSchemeSource& scheme() { return *scheme_; }
    const std::vector<std::int32_t>& saved_themes() const { return *saved_; }
    // Whether the theme store's settling step has run.
    bool settled() const { return *settled_; }
    std::string trace() const { return trace_.str(); }

    // Input as the window system delivers it, each followed by a pass of
    // the event loop's work, so animations start at the event.
    void type(std::string_view text);  // printable characters
    void press(Key key);               // each key alone, without modifiers
    void click(float x, float y);
    void move_pointer(float x, float y);
    // The left button alone, held down or let go where the pointer is sent.
    void press_pointer(float x, float y);
    void release_pointer(float x, float y);
    // The pointer leaving the window, and coming back at a point without a
    // move.
    void leave_pointer();
    void enter_pointer(float x, float y);
    void resize(int width, int height);

    // One pass of the event loop's work without waiting: queued change
    // trackers, then whatever they changed.
    void pass();
    // Moves the animation clock on and runs a pass.
    void step(std::uint64_t ms);
    // Runs the event loop for `ms` of real time.
    void wait(int ms);

    Frame frame();
    // Writes the current frame as a PNG, for looking at a failure.
    void save_frame(const std::string& path);
    tk::Size minimum_size();
    std::vector<AccessibleText> accessible_texts();
    // What the window keeps and its accessibility bridge has done so far.
    tk::platform::testing::WindowHarness::Work work() { return harness().work(); }
    // The accessibility events sent since the last call, after a turn of the
    // event loop (which sends them).
    std::vector<AccessibleEvent> accessible_events();

    // A node of the window's tree, in window coordinates.
    tk::Rect rect_of(std::uint32_t node) const;
    // The one item of the part held by the window's dynamic node `dyn_index`,
    // in window coordinates; empty when the part does not exist.
    tk::Rect part_rect(std::uint32_t dyn_index) const;
    bool part_exists(std::uint32_t dyn_index) const;

private:
    tk::platform::testing::WindowHarness& harness();

    tk::platform::FixedColorSchemeSource* scheme_ = nullptr;
    std::shared_ptr<std::vector<std::int32_t>> saved_;
    std::shared_ptr<bool> settled_;
    std::ostringstream trace_;
    std::unique_ptr<Calculator> calculator_;
    std::optional<tk::platform::testing::WindowHarness> harness_;
};

}  // namespace calc::ui::test
