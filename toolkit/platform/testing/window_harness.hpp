// Drives a toolkit window in tests as the window system would: input goes in
// as real window events, the animation clock moves only when told, frames
// come back as plain pixels and the accessibility tree as plain records.
// Nothing here needs the platform library's own headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/color.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/platform/window_adapter.hpp"

namespace tk {
// Test failures show colours as #aarrggbb.
void PrintTo(const Color& color, std::ostream* out);
}  // namespace tk

namespace tk::platform::testing {

// Headless unless the environment names a platform: sets QT_QPA_PLATFORM to
// "offscreen" when it is unset. Call before the first window is made (the
// test main of tk_platform_test_main does).
void use_headless_platform();

// A rendered frame: one 0xAARRGGBB word per device pixel, row by row.
struct Frame {
    int width = 0;       // device pixels
    int height = 0;      // device pixels
    float scale = 1.0f;  // device pixels per logical pixel
    std::vector<std::uint32_t> argb;

    // Whether the logical point (x, y) lies in the frame.
    bool contains(float x, float y) const;
    // The colour at a logical point; transparent black outside the frame.
    Color at(float x, float y) const;
};

enum class Key : std::uint8_t {
    Return,
    Enter,  // the keypad's
    Left,
    Right,
    Backspace,
    Delete,
    // Keys without a character of their own.
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    F1,
    F12,
    Shift,
    Control,
    Alt,
};

// Modifier keys held during a key press; combine with |.
enum Modifiers : unsigned {
    NoModifier = 0,
    ShiftModifier = 1u << 0,
    ControlModifier = 1u << 1,
};

enum class AccessibleRole : std::uint8_t { Window, Text, TextInput, Image, Other };

struct AccessibleStates {
    bool read_only = false;
    bool disabled = false;
    bool focusable = false;
    bool invisible = false;

    friend bool operator==(const AccessibleStates&, const AccessibleStates&) = default;
};

// One element of the window's accessibility tree as an assistive technology
// reads it.
struct AccessibleNode {
    int depth = 0;  // 0: the window itself
    AccessibleRole role = AccessibleRole::Other;
    std::string name;
    std::string value;
    AccessibleStates states;
    Rect rect;  // in window coordinates
    // A text's characters' places, in window coordinates (empty for one
    // that is not drawn).
    std::vector<Rect> characters;
};

// An accessibility event as the bridge would send it on, with the element's
// name, value and place when it was sent (empty for one that is gone).
// Shown and Hidden are the "showing" state's changes, VisibleChanged the
// "visible" state's.
enum class AccessibleEventKind : std::uint8_t {
    Added,
    Removed,
    NameChanged,
    ValueChanged,
    TextChanged,
    Focus,
    Shown,
    Hidden,
    VisibleChanged,
    Other
};
struct AccessibleEvent {
    AccessibleEventKind kind = AccessibleEventKind::Other;
    AccessibleRole role = AccessibleRole::Other;
    std::string name;
    std::string value;
    Rect rect;  // in window coordinates
};

class WindowHarness {
public:
    // The adapter must outlive the harness.
    explicit WindowHarness(PlatformWindowAdapter& adapter);

    // Shows the window, with the pointer outside it, and waits until the
    // window system has exposed it.
    std::optional<PlatformError> show();

    // Keys, each pressed and released. Printable ASCII characters only; the
    // text each sends is the platform's.
    void type(std::string_view text, unsigned modifiers = NoModifier);
    void press(Key key, unsigned modifiers = NoModifier);

    // The pointer, in logical window coordinates, with the left button.
    void move_pointer(float x, float y);
    void press_pointer(float x, float y);
    void release_pointer(float x, float y);
    // Moves there, presses and releases.
    void click(float x, float y);
    // The pointer leaving the window, and coming back at a point without a
    // move (a window above it went away, say), as the window system tells.
    void leave_pointer();
    void enter_pointer(float x, float y);
    // A wheel turn at a point, in eighths of a degree (120 a notch) as the
    // window system reports it.
    void wheel(float x, float y, int angle_dx, int angle_dy);

    // Resizes the window and waits until its window item has the new size.
    // False when it did not arrive.
    bool resize(int width, int height);

    // One pass of the event loop's work without waiting: queued change
    // trackers, the clock, the window's properties, a repaint if needed.
    void pass();
    // Moves the animation clock on by `ms` and runs a pass.
    void step(std::uint64_t ms);
    // Runs the event loop for `ms` of real time.
    void wait(int ms);
    // Runs the event loop until `done` holds or `timeout_ms` has passed;
    // whether it held.
    bool wait_until(const std::function<bool()>& done, int timeout_ms = 5000);

    // The window's whole content as the next frame would present it.
    Frame frame();
    // Writes the current frame as a PNG; false when it could not be written.
    bool save_png(const std::string& path);

    Size size() const;
    Size minimum_size() const;
    std::string title() const;

    // The window's element and every element under it, depth first, as an
    // assistive technology reads them: it listens, and reads once the event
    // loop has turned and the bridge has caught up with the window.
    std::vector<AccessibleNode> accessible_tree() const;
    // Listens as an assistive technology does, from now on, and turns the
    // event loop until the bridge has caught up with the window; whether it
    // did within five seconds.
    bool settle_accessibility() const;

    // What the window keeps and its accessibility bridge has done, for
    // tests of what they cost: the items the bridge's walks visited and the
    // element texts it read, so far; the dependency records its elements
    // keep; the text layouts kept for the window's items.
    struct Work {
        std::size_t bridge_visits = 0;
        std::size_t bridge_dependency_records = 0;
        std::size_t cached_text_layouts = 0;
    };
    Work work() const;

    // From now on, the accessibility events of every window of the process
    // are kept here instead of going to a platform bridge; returns those
    // kept since the last call.
    static std::vector<AccessibleEvent> take_accessible_events();

private:
    PlatformWindowAdapter& adapter_;
};

}  // namespace tk::platform::testing
