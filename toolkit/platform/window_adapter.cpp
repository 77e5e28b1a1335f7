// The window adapter's window life (creation, showing, the event loop,
// resizes and exposes) and the Qt events of its window. Painting is in
// window_renderer.cpp, input in window_input.cpp.
#include "toolkit/platform/qt_window.hpp"

#include "toolkit/core/animation.hpp"
#include "toolkit/core/change_tracker.hpp"
#include "toolkit/core/fatal.hpp"
#include "toolkit/platform/window_walk.hpp"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include <cmath>
#include <utility>

namespace tk::platform {
namespace {

// The root's window item (its item 0), if it is one.
WindowItem* window_item(const ItemTreeRc& tree) {
    return tree.vtable().get_item_ref(tree.borrow(), 0).as<WindowItem>();
}

// The root's layout info along both axes.
std::pair<LayoutInfo, LayoutInfo> content_layout_info(const ItemTreeRc& tree) {
    return {tree.vtable().layout_info(tree.borrow(), Orientation::Horizontal),
            tree.vtable().layout_info(tree.borrow(), Orientation::Vertical)};
}

}  // namespace

PlatformWindowAdapter::Impl::Impl(WindowOptions options)
    : options_(std::move(options)), measurer_([this] { return default_font_size(); }) {
    if (!options_.color_scheme) options_.color_scheme = make_system_color_scheme_source();
    scheme_.set(options_.color_scheme->scheme());
    options_.color_scheme->on_change([this] { scheme_.set(options_.color_scheme->scheme()); });
    after_first_frame([this] { options_.color_scheme->start(); });
    window_ = std::make_unique<TkWindow>(*this);
    window_->setSurfaceType(QSurface::RasterSurface);
    store_ = std::make_unique<QBackingStore>(window_.get());
    clock_.start();
    // Once per pass of the event loop, before it waits: queued change
    // trackers run, and what the pass changed (a key, a click, a reply) is
    // drawn and flushed at once rather than after the platform's update
    // timer. While an animation runs, a frame is already asked for: its
    // frames keep the platform's pacing.
    pass_hook_ =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [this] {
            advance_clock();
            process_pending_trackers();
            if (!frame_requested_ && (redraw_.is_dirty() || window_properties_.is_dirty())) frame();
        });
}

PlatformWindowAdapter::Impl::~Impl() {
    QObject::disconnect(pass_hook_);
    // The window's accessible interface (and with it the items') goes with
    // the window.
    store_.reset();
    window_.reset();
}

float PlatformWindowAdapter::Impl::default_font_size() const {
    const ItemTreeRc tree = root_.upgrade();
    if (!tree) return 0.0f;
    const WindowItem* item = window_item(tree);
    return item ? item->default_font_size.get() : 0.0f;
}

float PlatformWindowAdapter::Impl::scale_factor() const { return static_cast<float>(window_->devicePixelRatio()); }

void PlatformWindowAdapter::Impl::set_component(const ItemTreeRc& root) {
    root_ = root.downgrade();
    resized();
}

void PlatformWindowAdapter::Impl::advance_clock() {
    if (options_.drive_clock) AnimationClock::current().set_time(static_cast<std::uint64_t>(clock_.elapsed()));
}

void PlatformWindowAdapter::Impl::schedule_frame() {
    // A window that shows nothing needs no frames; the next expose makes one.
    if (frame_requested_ || !window_->isExposed()) return;
    frame_requested_ = true;
    window_->requestUpdate();
}

void PlatformWindowAdapter::Impl::update_window_properties() {
    if (!shown_ || !window_properties_.is_dirty()) return;
    const ItemTreeRc tree = root_.upgrade();
    if (!tree) return;
    const auto [title, minimum] = window_properties_.evaluate([&] {
        const WindowItem* item = window_item(tree);
        const auto [h, v] = content_layout_info(tree);
        return std::pair{item ? item->title.get() : std::string(),
                         QSize(static_cast<int>(std::ceil(std::max(0.0f, h.min))),
                               static_cast<int>(std::ceil(std::max(0.0f, v.min))))};
    });
    window_->setTitle(QString::fromStdString(title));
    window_->setMinimumSize(minimum);
    if (window_->width() < minimum.width() || window_->height() < minimum.height())
        window_->resize(window_->size().expandedTo(minimum));
}

namespace {

// Walks the items with the part of the window each one may draw in: the
// window less what the clips above it cut away. `f` gets each item, its box
// and that part, both in window coordinates, and says whether to go on into
// its children.
template <class F>
void walk_visible(const ItemTreeWeak& root, QSizeF window, const F& f) {
    std::vector<QRectF> clips{QRectF(QPointF(0, 0), window)};
    std::vector<bool> pushed;
    walk_items(
        root, TraversalOrder::FrontToBack,
        [&](const WalkedItem& w) {
            const QRectF box(w.origin, QSizeF(w.geometry.width, w.geometry.height));
            const Step step = f(w, box, clips.back());
            const Clip* clip = w.item.as<Clip>();
            const bool clips_children = step == Step::Enter && clip && clip->clip.get();
            if (clips_children) clips.push_back(clips.back().intersected(box));
            pushed.push_back(clips_children);
            return step;
        },
        [&](const WalkedItem&) {
            if (pushed.back()) clips.pop_back();
            pushed.pop_back();
            return false;
        });
}

}  // namespace

std::vector<PlatformWindowAdapter::Impl::AccessibleItem> PlatformWindowAdapter::Impl::accessible_items() {
    std::vector<AccessibleItem> items;
    walk_visible(root_, window_->size(), [&](const WalkedItem& w, const QRectF& box, const QRectF& visible) {
        ++accessibility_visits;
        const std::span<const ItemTreeNode> nodes = w.tree.vtable().item_tree_nodes(w.tree.borrow());
        const bool node_accessible = w.index < nodes.size() && nodes[w.index].accessible;
        Located located = w.located();
        // An item that is only announced is there while it shows something.
        const bool announced = !node_accessible && announces_changes(located.item);
        if (node_accessible || announced) {
            located.drawn = draws_in(w.item, box, visible);
            if (node_accessible || located.drawn) items.push_back({std::move(located), w.item.item});
        }
        return Step::Enter;
    });
    return items;
}

void PlatformWindowAdapter::Impl::announce_changes_of(const ItemTreeRc& tree, std::uint32_t index) {
    ItemWeak item{tree.downgrade(), index};
    if (!announces_changes(item)) announced_items_.push_back(std::move(item));
    invalidate_accessible_children(*this);
}

bool PlatformWindowAdapter::Impl::announces_changes(const ItemWeak& item) const {
    return std::any_of(announced_items_.begin(), announced_items_.end(),
                       [&](const ItemWeak& known) { return same_item(known, item); });
}

// ---------------------------------------------------------------------------
// Window life

void PlatformWindowAdapter::Impl::resized() {
    const ItemTreeRc tree = root_.upgrade();
    if (!tree) return;
    if (WindowItem* item = window_item(tree)) {
        item->width.set(static_cast<float>(window_->width()));
        item->height.set(static_cast<float>(window_->height()));
    }
}

void PlatformWindowAdapter::Impl::exposed() {
    if (!window_->isExposed()) return;
    // Newly exposed contents must be drawn even if nothing changed.
    repaint_all_ = true;
    frame();
}

std::optional<PlatformError> PlatformWindowAdapter::Impl::show() {
    if (const ItemTreeRc tree = root_.upgrade()) {
        // The first size is the content's preferred size, never below its
        // minimum; layout questions are asked only now.
        const auto [h, v] = content_layout_info(tree);
        const int width = static_cast<int>(std::ceil(std::max({h.preferred, h.min, 1.0f})));
        const int height = static_cast<int>(std::ceil(std::max({v.preferred, v.min, 1.0f})));
        window_->resize(width, height);
    }
    shown_ = true;
    update_window_properties();
    window_->show();
    if (!window_->handle()) return PlatformError{"the platform window could not be created"};
    flush_display();
    resized();
    return std::nullopt;
}

std::optional<PlatformError> PlatformWindowAdapter::Impl::hide() {
    window_->hide();
    return std::nullopt;
}

std::optional<PlatformError> PlatformWindowAdapter::Impl::run_event_loop() {
    // What QGuiApplication::exec() would do first: the application becomes
    // the root of the accessible objects, which starts the bridge to the
    // platform's accessibility bus. Setting the bridge up takes as long as
    // the first frame, which does not need it: it comes after that frame.
    after_first_frame([] { QAccessible::setRootObject(qApp); });
    QEventLoop loop;
    loop_ = &loop;
    const int code = window_->isVisible() ? loop.exec() : 0;
    loop_ = nullptr;
    if (code != 0) return PlatformError{"the event loop ended with status " + std::to_string(code)};
    return std::nullopt;
}

void PlatformWindowAdapter::Impl::after_first_frame(std::function<void()> work) {
    if (first_frame_presented_)
        work();
    else
        after_first_frame_.push_back(std::move(work));
}

void PlatformWindowAdapter::Impl::first_frame_presented() {
    if (first_frame_presented_) return;
    first_frame_presented_ = true;
    // Run from the event loop's next pass: the frame reaches the display
    // server before the work begins.
    QMetaObject::invokeMethod(
        window_.get(),
        [work = std::exchange(after_first_frame_, {})] {
            for (const auto& w : work) w();
        },
        Qt::QueuedConnection);
}

void PlatformWindowAdapter::Impl::closed() {
    if (loop_) loop_->quit();
}

// ---------------------------------------------------------------------------
// The window's events

bool TkWindow::event(QEvent* event) {
    // An animation that input starts starts at the time of that input, not
    // at the time of the last frame.
    impl_.advance_clock();
    switch (event->type()) {
        case QEvent::UpdateRequest: impl_.frame(); return true;
        case QEvent::Close: {
            const bool handled = QWindow::event(event);
            if (event->isAccepted()) impl_.closed();
            return handled;
        }
        case QEvent::Enter: impl_.pointer_entered(static_cast<QEnterEvent*>(event)->position()); return true;
        case QEvent::Leave: impl_.pointer_left(); return true;
        default: return QWindow::event(event);
    }
}

void TkWindow::exposeEvent(QExposeEvent*) { impl_.exposed(); }

void TkWindow::resizeEvent(QResizeEvent*) { impl_.resized(); }

void TkWindow::keyPressEvent(QKeyEvent* event) {
    impl_.key_pressed(key_text(event->key(), event->text()), event->matches(QKeySequence::Copy),
                      event->matches(QKeySequence::SelectAll));
    event->accept();
}

void TkWindow::mouseMoveEvent(QMouseEvent* event) { impl_.pointer_moved(event->position()); }

void TkWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) impl_.pointer_pressed(event->position());
}

void TkWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) impl_.pointer_released(event->position());
}

void TkWindow::wheelEvent(QWheelEvent* event) {
    // Touchpads give pixels; a wheel notch (120 units) counts as 40 pixels.
    QPointF delta = event->pixelDelta();
    if (delta.isNull()) delta = QPointF(event->angleDelta()) / 3.0;
    // One that no touch area takes goes back to the platform.
    event->setAccepted(impl_.wheel(event->position(), static_cast<float>(delta.x()), static_cast<float>(delta.y())));
}

// ---------------------------------------------------------------------------

PlatformWindowAdapter::PlatformWindowAdapter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PlatformWindowAdapter::~PlatformWindowAdapter() = default;

WindowAdapterSlot::Created PlatformWindowAdapter::create(WindowOptions options) {
    if (auto error = ensure_backend()) return {nullptr, error->description};
    install_accessibility();
    auto impl = std::make_unique<Impl>(std::move(options));
    return {std::shared_ptr<PlatformWindowAdapter>(new PlatformWindowAdapter(std::move(impl))), {}};
}

void PlatformWindowAdapter::register_item_tree(const ItemTreeRc&, std::span<const ItemArrayEntry>) {
    // Renderer resources are made when first drawn; only the accessible
    // children need finding again.
    invalidate_accessible_children(*impl_);
}

void PlatformWindowAdapter::unregister_item_tree(ItemTreeRef tree, std::span<const ItemArrayEntry>) {
    impl_->forget_tree(tree);
    invalidate_accessible_children(*impl_);
}

void PlatformWindowAdapter::set_component(const ItemTreeRc& root) { impl_->set_component(root); }
std::optional<PlatformError> PlatformWindowAdapter::show() { return impl_->show(); }
std::optional<PlatformError> PlatformWindowAdapter::hide() { return impl_->hide(); }
std::optional<PlatformError> PlatformWindowAdapter::run_event_loop() { return impl_->run_event_loop(); }
void PlatformWindowAdapter::after_first_frame(std::function<void()> work) { impl_->after_first_frame(std::move(work)); }
ColorScheme PlatformWindowAdapter::color_scheme() const { return impl_->color_scheme(); }
float PlatformWindowAdapter::scale_factor() const { return impl_->scale_factor(); }
TextMeasurer& PlatformWindowAdapter::text_measurer() { return impl_->measurer(); }

std::optional<PlatformError> PlatformWindowAdapter::register_font_from_memory(std::span<const std::byte> data) {
    return platform::register_font_from_memory(data);
}

void PlatformWindowAdapter::set_focus_item(const ItemTreeRc& tree, std::uint32_t index) {
    impl_->set_focus_item(tree, index);
}

void PlatformWindowAdapter::announce_changes_of(const ItemTreeRc& tree, std::uint32_t index) {
    impl_->announce_changes_of(tree, index);
}

void PlatformWindowAdapter::outcome_written(const ItemTreeRc& tree, std::uint32_t index) {
    accessible_outcome_written(*impl_, ItemWeak{tree.downgrade(), index});
}

PlatformWindowAdapter& platform_adapter(WindowAdapter& adapter) {
    auto* platform = dynamic_cast<PlatformWindowAdapter*>(&adapter);
    if (!platform) fatal("the window's adapter is not a platform window");
    return *platform;
}

}  // namespace tk::platform
