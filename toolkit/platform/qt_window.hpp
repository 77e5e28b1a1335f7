// Qt side of the window adapter. Included by the platform's own sources and
// tests only.
#pragma once

#include "toolkit/platform/display_list.hpp"
#include "toolkit/platform/qt_text.hpp"
#include "toolkit/platform/window_adapter.hpp"

#include "toolkit/core/property.hpp"
#include "toolkit/items/behaviour.hpp"

#include <QBackingStore>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPointF>
#include <QWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QPainter;
class QAccessibleEvent;

namespace tk::platform {

class TkWindow;
class WindowAccessible;

constexpr unsigned kind_bit(ItemKind kind) { return 1u << static_cast<unsigned>(kind); }

inline bool same_item(const ItemWeak& a, const ItemWeak& b) { return a.tree == b.tree && a.index == b.index; }

class PlatformWindowAdapter::Impl {
public:
    explicit Impl(WindowOptions options);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // One pass of the window's work: queued change trackers, then the clock,
    // then the window's own properties, then a repaint if something drawn
    // changed. Keeps requesting passes only while an animation runs.
    void frame();
    // Renders the whole content into an image at the window's size and scale,
    // as a frame would present it.
    QImage render();

    void set_component(const ItemTreeRc& root);
    ItemTreeRc root() const { return root_.upgrade(); }
    TkWindow& window() { return *window_; }

    std::optional<PlatformError> show();
    std::optional<PlatformError> hide();
    std::optional<PlatformError> run_event_loop();
    void after_first_frame(std::function<void()> work);

    ColorScheme color_scheme() const { return scheme_.get(); }
    float scale_factor() const;
    PlatformTextMeasurer& measurer() { return measurer_; }
    float default_font_size() const;

    void set_focus_item(const ItemTreeRc& tree, std::uint32_t index);
    void forget_tree(ItemTreeRef tree);

    // Input, in logical window coordinates.
    void pointer_moved(QPointF position);
    void pointer_pressed(QPointF position);
    void pointer_released(QPointF position);
    // The pointer came into the window, maybe without moving: what is under
    // it is hovered at once.
    void pointer_entered(QPointF position);
    void pointer_left();
    // Whether a touch area took the wheel event.
    bool wheel(QPointF position, float dx, float dy);
    // A key press as text; `copy` and `select_all` tell whether the press is
    // one of those shortcuts.
    void key_pressed(const std::string& text, bool copy, bool select_all);

    // Brings the animation clock to now (when this window drives it).
    void advance_clock();

    void closed();
    void resized();
    void exposed();

    // Called after every frame that was presented (for the demo's timing).
    std::function<void()> on_frame_presented;
    // Where the last frame presented was painted, in window coordinates, and
    // what the frames so far left in the backing store (for tests).
    const QRegion& repainted() const { return repainted_; }
    QImage presented_image();

    // Where an item was found: a weak reference and its place in the window.
    struct Located {
        ItemWeak item;
        QPointF origin;  // the item's top-left corner, window coordinates
        Size size;
        // Whether any of it is drawn: inside the window and not cut away by
        // a clip above it.
        bool drawn = true;
    };
    // An item that the accessibility bridge describes, where the walk found
    // it, and the item itself, by which the bridge finds its element again.
    struct AccessibleItem {
        Located place;
        const void* address = nullptr;
    };
    // In tree order, in one walk: every accessible item node, and every item
    // whose changes are announced while any of it is drawn.
    std::vector<AccessibleItem> accessible_items();

    // Items whose changes a screen reader is told of as they happen.
    void announce_changes_of(const ItemTreeRc& tree, std::uint32_t index);
    bool announces_changes(const ItemWeak& item) const;
    // The rectangle of a text item's character at a UTF-16 position, in
    // window coordinates, for the item at `place`; empty when there is none.
    QRectF character_rect(const Located& place, int position);
    // Whether an item in `box` draws anything inside `visible` (both in
    // window coordinates).
    bool draws_in(ItemRef item, QRectF box, QRectF visible);

    WindowAccessible* accessible = nullptr;
    // The accessibility bridge's work so far, counted for tests of its cost:
    // the items its walks visited and the element texts it read.
    std::size_t accessibility_visits = 0;
    // The text layouts kept for the window's items.
    std::size_t cached_text_layouts() const { return text_cache_.size(); }

private:
    // What the window's items draw now, read under the redraw tracker.
    DisplayList record();
    // Paints a frame into the backing store and flushes it: only where it
    // differs from the last one when that is cheaper.
    void present(DisplayList commands);
    // Paints the commands that reach into `region` (all when it is null).
    void paint(QPainter& painter, const DisplayList& commands, const QRegion* region);
    // Asks the platform for the next frame at its own pace: the frames of a
    // running animation. Other changes are drawn by the event loop's pass.
    void schedule_frame();
    // Starts the work that waited for the first frame, once.
    void first_frame_presented();
    void update_window_properties();
    void focus(const ItemWeak& item, ItemKind kind);
    // The topmost enabled item of one of `kinds` (a set of kind_bit()) under
    // a point.
    std::optional<Located> hit(QPointF position, unsigned kinds);
    void deliver_hover(QPointF position);
    // Tells the hovered touch area that the pointer left it.
    void leave_hover();
    void set_cursor(MouseCursor cursor);
    // The lines of an item's text, laid out again only when the text, font or
    // wrapping width changed since the item's last layout.
    const LaidOutText& laid_out_text(const void* item, std::string_view text, const ResolvedFont& font,
                                     std::optional<float> wrap);
    // The lines of an item that shows a text, as they are placed in `box`;
    // none for other items.
    struct ShownText {
        const LaidOutText& lines;
        TextPlacement placement;
    };
    std::optional<ShownText> shown_text(ItemRef item, QRectF box);
    // The byte offset in a text input's text nearest to a point in the input.
    std::int32_t text_input_position(const TextInput& input, Size size, QPointF local);

    std::unique_ptr<TkWindow> window_;
    std::unique_ptr<QBackingStore> store_;
    ItemTreeWeak root_;
    WindowOptions options_;
    Property<ColorScheme> scheme_;
    PlatformTextMeasurer measurer_;
    PropertyTracker redraw_;
    PropertyTracker window_properties_;
    QElapsedTimer clock_;
    bool frame_requested_ = false;
    // The last frame in the backing store, for the next one's comparison.
    DisplayList presented_;
    QSize presented_size_;
    qreal presented_ratio_ = 0;
    QRegion repainted_;
    bool first_frame_presented_ = false;
    std::vector<std::function<void()>> after_first_frame_;
    bool repaint_all_ = false;
    bool shown_ = false;
    QEventLoop* loop_ = nullptr;
    QMetaObject::Connection pass_hook_;

    std::vector<ItemWeak> announced_items_;

    ItemWeak focus_scope_;
    ItemWeak focus_item_;
    ItemKind focus_kind_ = ItemKind::Empty;
    std::optional<Located> hover_;
    std::optional<Located> grab_;
    MouseCursor cursor_ = MouseCursor::Default;

    // What the renderer keeps per image item: the tinted pixels at one size.
    struct CachedImage {
        Image source;
        QSize pixels;
        QRgb tint = 0;
        QImage image;
    };
    std::map<const void*, CachedImage> image_cache_;
    // ... and per text item: its lines (laid_out_text()).
    struct CachedText {
        std::string text;
        ResolvedFont font;
        std::optional<float> wrap;
        std::shared_ptr<const LaidOutText> laid_out;
    };
    std::map<const void*, std::optional<CachedText>> text_cache_;
    friend class CommandPainter;
    friend class DisplayListRecorder;
};

class TkWindow final : public QWindow {
public:
    explicit TkWindow(PlatformWindowAdapter::Impl& impl) : impl_(impl) {}
    // The window's own accessible interface: without it nothing of the
    // window reaches the accessibility bus.
    QAccessibleInterface* accessibleRoot() const override;
    PlatformWindowAdapter::Impl& impl() const { return impl_; }

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    PlatformWindowAdapter::Impl& impl_;
};

// The accessibility bridge (accessibility.cpp): installed once per process;
// told when item trees come or go and when what is drawn changed (which is
// how its elements move), and of every outcome written.
void install_accessibility();
void invalidate_accessible_children(PlatformWindowAdapter::Impl& impl);
void accessible_outcome_written(PlatformWindowAdapter::Impl& impl, const ItemWeak& item);
// Whether the bridge has an update or an outcome still to send (for tests,
// which wait until it has caught up).
bool accessibility_busy(PlatformWindowAdapter::Impl& impl);
// The dependency records its elements keep, for tests of what memory lasts.
std::size_t accessible_dependency_records(PlatformWindowAdapter::Impl& impl);
// Where the bridge's change events go instead of the accessibility bus
// (tests read them there); an empty sink restores the bus.
void set_accessibility_event_sink(std::function<void(QAccessibleEvent*)> sink);

// The text a key press sends: Qt's text, except for the keys that have none
// or another one in this toolkit (arrows, Home, End, Page Up/Down, Insert,
// F1 onward, Shift, Control, Alt, Backspace, Delete, Return, Enter).
std::string key_text(int key, const QString& text);

}  // namespace tk::platform
