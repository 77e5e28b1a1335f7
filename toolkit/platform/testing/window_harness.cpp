/*
 * Drives a window adapter as a user and a desktop would, and reads back pixels, accessible nodes
 * and accessibility events. Input travels through Qt's event delivery to the adapter's window,
 * while pass(), step() and frame() call the implementation directly. The waiting methods run the
 * event loop, which lets exposes, resizes and bridge updates arrive. Accessibility events go
 * through a sink into one log per process, shared by all harnesses, and recording starts with the
 * first call that settles the bridge or takes events. The platform choice has to be made before
 * the Qt application is created.
 */
#include "toolkit/platform/testing/window_harness.hpp"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <ostream>

#include "toolkit/core/animation.hpp"
#include "toolkit/platform/qt_window.hpp"

namespace tk {

void PrintTo(const Color& color, std::ostream* out) {
    // Ten bytes hold the hash sign, eight hex digits and the terminating zero: 0xff102030 prints
    // as #ff102030.
    char text[10];
    std::snprintf(text, sizeof text, "#%08x", static_cast<unsigned>(color.to_argb()));
    *out << text;
}

}  // namespace tk

namespace tk::platform::testing {
namespace {

// Cuts towards zero, since the mouse helpers take whole pixels: 10.9 becomes 10, and -0.5 becomes
// 0, which is inside the window.
QPoint point(float x, float y) { return QPoint(static_cast<int>(x), static_cast<int>(y)); }

// Bits other than Shift and Control are dropped.
Qt::KeyboardModifiers qt_modifiers(unsigned modifiers) {
    Qt::KeyboardModifiers out;
    if (modifiers & ShiftModifier) out |= Qt::ShiftModifier;
    if (modifiers & ControlModifier) out |= Qt::ControlModifier;
    return out;
}

AccessibleRole role_of(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Window: return AccessibleRole::Window;
        case QAccessible::StaticText: return AccessibleRole::Text;
        case QAccessible::EditableText: return AccessibleRole::TextInput;
        case QAccessible::Graphic: return AccessibleRole::Image;
        default: return AccessibleRole::Other;
    }
}

// A rectangle on the screen in the coordinates of the window it is on.
Rect window_rect(const QWindow& window, const QRect& global) {
    // Only the corner needs mapping; the move from screen to window is a shift, so width and
    // height stay as they are.
    const QPoint local = window.mapFromGlobal(global.topLeft());
    return {static_cast<float>(local.x()), static_cast<float>(local.y()), static_cast<float>(global.width()),
            static_cast<float>(global.height())};
}

// Appends the node and then its subtree, so a parent precedes its children and depth alone is
// enough to rebuild the tree from the flat list.
void collect(const QWindow& window, QAccessibleInterface& node, int depth, std::vector<AccessibleNode>& out) {
    const QAccessible::State state = node.state();
    out.push_back({depth,
                   role_of(node.role()),
                   node.text(QAccessible::Name).toStdString(),
                   node.text(QAccessible::Value).toStdString(),
                   {static_cast<bool>(state.readOnly), static_cast<bool>(state.disabled),
                    static_cast<bool>(state.focusable), static_cast<bool>(state.invisible)},
                   window_rect(window, node.rect()),
                   {}});
    // Has to come before the children are visited: out.back() is this node only until the
    // recursion appends others.
    if (QAccessibleTextInterface* text = node.textInterface()) {
        for (int i = 0; i < text->characterCount(); ++i)
            out.back().characters.push_back(window_rect(window, text->characterRect(i)));
    }
    for (int i = 0; i < node.childCount(); ++i) {
        // An interface may return null for a child; that child is left out and its siblings are
        // still collected.
        if (QAccessibleInterface* child = node.child(i)) collect(window, *child, depth + 1, out);
    }
}

AccessibleEventKind kind_of(QAccessible::Event type) {
    switch (type) {
        case QAccessible::ObjectCreated: return AccessibleEventKind::Added;
        case QAccessible::ObjectDestroyed: return AccessibleEventKind::Removed;
        case QAccessible::NameChanged: return AccessibleEventKind::NameChanged;
        case QAccessible::ValueChanged: return AccessibleEventKind::ValueChanged;
        case QAccessible::TextUpdated: return AccessibleEventKind::TextChanged;
        case QAccessible::Focus: return AccessibleEventKind::Focus;
        case QAccessible::ObjectShow: return AccessibleEventKind::Shown;
        case QAccessible::ObjectHide: return AccessibleEventKind::Hidden;
        default: return AccessibleEventKind::Other;
    }
}

AccessibleEventKind kind_of(QAccessibleEvent& event) {
    // The type is tested before the cast because only state change events carry changedStates(). A
    // state change that leaves visibility alone falls through to Other.
    if (event.type() == QAccessible::StateChanged &&
        static_cast<QAccessibleStateChangeEvent&>(event).changedStates().invisible)
        return AccessibleEventKind::VisibleChanged;
    return kind_of(event.type());
}

// Created on first use and kept for the whole process, because the sink is a plain function with
// no harness to write to.
std::vector<AccessibleEvent>& event_log() {
    static std::vector<AccessibleEvent> log;
    return log;
}

// Copies everything out while the event is being delivered, as the element may be gone when a test
// looks at the log. An element that is no longer valid is logged with role Other, empty texts and
// an empty rectangle; a valid one without a window loses only its rectangle.
void keep_event(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    const bool live = iface && iface->isValid();
    event_log().push_back({kind_of(*event), live ? role_of(iface->role()) : AccessibleRole::Other,
                           live ? iface->text(QAccessible::Name).toStdString() : std::string(),
                           live ? iface->text(QAccessible::Value).toStdString() : std::string(),
                           live && iface->window() ? window_rect(*iface->window(), iface->rect()) : Rect{}});
}

void listen() {
    // The static's initialiser runs once, so repeated calls do not install the sink again.
    static const bool installed = [] {
        set_accessibility_event_sink(&keep_event);
        return true;
    }();
    (void)installed;
}

}  // namespace

bool WindowHarness::settle_accessibility() const {
    listen();
    // A turn at least, for a bridge that was told nothing yet.
    QTest::qWait(0);
    // False when the bridge is still busy after Qt's default timeout.
    return QTest::qWaitFor([&] { return !accessibility_busy(adapter_.impl()); });
}

// Hands over the log and leaves it empty, so each call returns only what came since the previous
// one. Call it once before the action under test to discard older events.
std::vector<AccessibleEvent> WindowHarness::take_accessible_events() {
    listen();
    std::vector<AccessibleEvent> taken;
    std::swap(taken, event_log());
    return taken;
}

// The last argument keeps a platform that the environment already names, so a run can still be
// pointed at a real display.
void use_headless_platform() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }

// Takes logical coordinates, while width and height are device pixels: at scale 2 and width 200, x
// = 99.5 gives 199 and is inside, x = 100 gives 200 and is not.
bool Frame::contains(float x, float y) const {
    // Written so that NaN is outside.
    return x >= 0 && y >= 0 && x * scale < static_cast<float>(width) && y * scale < static_cast<float>(height);
}

Color Frame::at(float x, float y) const {
    // A point outside gives a default colour; the check also keeps the index below within the
    // array.
    if (!contains(x, y)) return {};
    const auto column = static_cast<std::size_t>(x * scale);
    const auto row = static_cast<std::size_t>(y * scale);
    // Rows lie one after another without gaps. At scale 2 and width 200, the point (3, 1) is
    // column 6 of row 2, so index 406.
    return Color::from_argb(argb[row * static_cast<std::size_t>(width) + column]);
}

WindowHarness::WindowHarness(PlatformWindowAdapter& adapter) : adapter_(adapter) {}

std::optional<PlatformError> WindowHarness::show() {
    // The pointer starts away from the window, as when a window opens
    // elsewhere on the desktop: the offscreen platform's pointer would start
    // at (10, 10), over whatever the window shows in its top-left corner.
    QCursor::setPos(-100, -100);
    if (auto error = adapter_.show()) return error;
    if (!QTest::qWaitForWindowExposed(&adapter_.impl().window())) return PlatformError{"the window was not exposed"};
    return std::nullopt;
}

void WindowHarness::type(std::string_view text, unsigned modifiers) {
    // Meant for ASCII: each byte becomes a key press and release of its own.
    for (const char c : text) QTest::keyClick(&adapter_.impl().window(), c, qt_modifiers(modifiers));
}

void WindowHarness::press(Key key, unsigned modifiers) {
    // In the order of Key.
    static constexpr Qt::Key qt_keys[] = {
        Qt::Key_Return, Qt::Key_Enter, Qt::Key_Left, Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Delete,
        Qt::Key_Up,     Qt::Key_Down,  Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp,    Qt::Key_PageDown,
        Qt::Key_Insert, Qt::Key_F1,    Qt::Key_F12,  Qt::Key_Shift, Qt::Key_Control,   Qt::Key_Alt,
    };
    // Catches a key added before Alt without an entry here, but not entries in the wrong order.
    static_assert(std::size(qt_keys) == static_cast<std::size_t>(Key::Alt) + 1);
    Qt::KeyboardModifiers qt_mods = qt_modifiers(modifiers);
    // Qt's Key_Enter is the keypad's key, and real presses of it carry this modifier.
    if (key == Key::Enter) qt_mods |= Qt::KeypadModifier;
    QTest::keyClick(&adapter_.impl().window(), qt_keys[static_cast<std::size_t>(key)], qt_mods);
}

void WindowHarness::move_pointer(float x, float y) { QTest::mouseMove(&adapter_.impl().window(), point(x, y)); }

void WindowHarness::press_pointer(float x, float y) {
    QTest::mousePress(&adapter_.impl().window(), Qt::LeftButton, {}, point(x, y));
}

void WindowHarness::release_pointer(float x, float y) {
    QTest::mouseRelease(&adapter_.impl().window(), Qt::LeftButton, {}, point(x, y));
}

void WindowHarness::click(float x, float y) {
    // The move comes first so that the item under the pointer is hovered before the press, as with
    // a real mouse.
    move_pointer(x, y);
    QTest::mouseClick(&adapter_.impl().window(), Qt::LeftButton, {}, point(x, y));
}

void WindowHarness::leave_pointer() {
    QEvent event(QEvent::Leave);
    // sendEvent() delivers before it returns, so an event on the stack is enough.
    QGuiApplication::sendEvent(&adapter_.impl().window(), &event);
}

void WindowHarness::enter_pointer(float x, float y) {
    QWindow& window = adapter_.impl().window();
    const QPointF at(x, y);
    // Local and scene position are the same, as a plain window has no scene of its own.
    QEnterEvent event(at, at, window.mapToGlobal(at));
    QGuiApplication::sendEvent(&window, &event);
}

void WindowHarness::wheel(float x, float y, int angle_dx, int angle_dy) {
    QWindow& window = adapter_.impl().window();
    const QPointF at(x, y);
    // The pixel delta stays zero, as from an ordinary mouse wheel, leaving the angle delta to tell
    // the distance. It counts eighths of a degree, so 120 is one usual notch.
    QWheelEvent event(at, window.mapToGlobal(at), QPoint(0, 0), QPoint(angle_dx, angle_dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(&window, &event);
}

bool WindowHarness::resize(int width, int height) {
    QWindow& window = adapter_.impl().window();
    window.resize(width, height);
    // The window may keep another size (its minimum); its item follows
    // whichever it keeps once the resize event has come.
    return QTest::qWaitFor([&] {
        const ItemTreeRc root = adapter_.impl().root();
        // Without a component there is no item to follow the window, so the wait ends at its
        // timeout with false.
        if (!root) return false;
        const Rect item = root.vtable().item_geometry(root.borrow(), 0);
        return item.width == static_cast<float>(window.width()) && item.height == static_cast<float>(window.height());
    });
}

void WindowHarness::pass() { adapter_.impl().frame(); }

void WindowHarness::step(std::uint64_t ms) {
    // Time moves before the pass, so that the pass already draws the animations at their new
    // values.
    AnimationClock::current().advance(ms);
    pass();
}

// Keeps handling events while it waits, unlike a sleep, so timers and repaints go on.
void WindowHarness::wait(int ms) { QTest::qWait(ms); }

bool WindowHarness::wait_until(const std::function<bool()>& done, int timeout_ms) {
    return QTest::qWaitFor(done, timeout_ms);
}

Frame WindowHarness::frame() {
    // Straight alpha, not premultiplied: a half transparent pixel keeps its full colour values,
    // which tests can compare directly.
    const QImage image = adapter_.impl().render().convertToFormat(QImage::Format_ARGB32);
    Frame frame{image.width(), image.height(), static_cast<float>(image.devicePixelRatio()), {}};
    frame.argb.reserve(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
    for (int y = 0; y < image.height(); ++y) {
        // Goes through each row's own address, so the result does not depend on how the image
        // spaces its rows.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        frame.argb.insert(frame.argb.end(), row, row + image.width());
    }
    return frame;
}

bool WindowHarness::save_png(const std::string& path) {
    return adapter_.impl().render().save(QString::fromStdString(path), "PNG");
}

Size WindowHarness::size() const {
    const QSize size = adapter_.impl().window().size();
    return {static_cast<float>(size.width()), static_cast<float>(size.height())};
}

Size WindowHarness::minimum_size() const {
    const QSize size = adapter_.impl().window().minimumSize();
    return {static_cast<float>(size.width()), static_cast<float>(size.height())};
}

std::string WindowHarness::title() const { return adapter_.impl().window().title().toStdString(); }

std::vector<AccessibleNode> WindowHarness::accessible_tree() const {
    std::vector<AccessibleNode> out;
    const QWindow& window = adapter_.impl().window();
    QAccessibleInterface* root = adapter_.impl().window().accessibleRoot();
    // One that does not catch up shows in what the tree then holds.
    (void)settle_accessibility();
    // The root is at depth 0; without one the list stays empty.
    if (root) collect(window, *root, 0, out);
    return out;
}

WindowHarness::Work WindowHarness::work() const {
    PlatformWindowAdapter::Impl& impl = adapter_.impl();
    // The visits are a running total, so the cost of one action is the difference between two
    // readings; the other two are the amounts held now.
    return {.bridge_visits = impl.accessibility_visits,
            .bridge_dependency_records = accessible_dependency_records(impl),
            .cached_text_layouts = impl.cached_text_layouts()};
}

}  // namespace tk::platform::testing
