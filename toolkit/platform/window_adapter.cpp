#include "toolkit/platform/qt_window.hpp"

#include "toolkit/core/animation.hpp"
#include "toolkit/core/change_tracker.hpp"
#include "toolkit/core/fatal.hpp"
#include "toolkit/platform/qt_image.hpp"
#include "toolkit/platform/qt_text.hpp"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tk::platform {
namespace {

QColor qcolor(Color c) { return QColor(c.red, c.green, c.blue, c.alpha); }

QRectF qrect(const Rect& r) { return QRectF(r.x, r.y, r.width, r.height); }

bool finite_point(const Rect& r) { return std::isfinite(r.x) && std::isfinite(r.y); }

// A pointer event at a point in the item's own coordinates.
PointerEvent pointer_event(PointerEventKind kind, QPointF local) {
    return {kind, static_cast<float>(local.x()), static_cast<float>(local.y())};
}

// The root's window item (its item 0), if it is one.
WindowItem* window_item(const ItemTreeRc& tree) { return tree.vtable().get_item_ref(tree.borrow(), 0).as<WindowItem>(); }

// The root's layout info along both axes.
std::pair<LayoutInfo, LayoutInfo> content_layout_info(const ItemTreeRc& tree) {
    return {tree.vtable().layout_info(tree.borrow(), Orientation::Horizontal),
            tree.vtable().layout_info(tree.borrow(), Orientation::Vertical)};
}

// Stops a visit; any value other than kVisitContinue does.
constexpr VisitResult kVisitStop = 0;

template <class F>
VisitResult visit(const ItemTreeRc& tree, std::int64_t index, TraversalOrder order, F f) {
    FnItemVisitor<F> visitor(std::move(f));
    return tree.vtable().visit_children(tree.borrow(), index, order, visitor);
}

}  // namespace

// One item met by walk_items(), with its place in the window.
struct WalkedItem {
    const ItemTreeRc& tree;
    std::uint32_t index;
    ItemRef item;
    Rect geometry;   // in its parent
    QPointF origin;  // its top-left corner in window coordinates

    bool contains(QPointF window_point) const {
        const QPointF local = window_point - origin;
        return tk::contains(geometry.size(), static_cast<float>(local.x()), static_cast<float>(local.y()));
    }
    PlatformWindowAdapter::Impl::Located located() const {
        return {ItemWeak{tree.downgrade(), index}, origin, geometry.size()};
    }
};

enum class Step { Enter, Skip, Stop };

// Walks the items of a tree and of the trees below its dynamic nodes, depth
// first. `before` decides whether an item's children are walked; `after` runs
// once they have been (also when skipped) and ends the walk by returning
// true. Items at a position that is not a number are left out with their
// children.
template <class Before, class After>
bool walk_items(const ItemTreeRc& tree, std::int64_t index, QPointF origin, TraversalOrder order,
                const Before& before, const After& after) {
    return visit(tree, index, order, [&](const ItemTreeRc& owner, std::uint32_t i, ItemRef item) -> VisitResult {
               const Rect g = owner.vtable().item_geometry(owner.borrow(), i);
               if (!finite_point(g))
                   return kVisitContinue;
               const WalkedItem walked{owner, i, item, g, origin + QPointF(g.x, g.y)};
               const Step step = before(walked);
               if (step == Step::Stop)
                   return kVisitStop;
               if (step == Step::Enter && walk_items(owner, i, walked.origin, order, before, after))
                   return kVisitStop;
               return after(walked) ? kVisitStop : kVisitContinue;
           }) != kVisitContinue;
}

template <class Before, class After>
bool walk_items(const ItemTreeRc& root, TraversalOrder order, const Before& before, const After& after) {
    return walk_items(root, -1, QPointF(0, 0), order, before, after);
}

// The same from a weakly held root; a root that is gone has nothing to walk.
template <class Before, class After>
bool walk_items(const ItemTreeWeak& root, TraversalOrder order, const Before& before, const After& after) {
    const ItemTreeRc tree = root.upgrade();
    return tree && walk_items(tree, order, before, after);
}

// An `after` for walks that only look at items before their children.
constexpr auto kNothingAfter = [](const WalkedItem&) { return false; };

namespace {

// A live item reached through a weak reference, kept alive while held.
struct Resolved {
    ItemTreeRc tree;
    ItemRef item;
};
std::optional<Resolved> resolve(const ItemWeak& weak) {
    ItemTreeRc tree = weak.tree.upgrade();
    if (!tree)
        return std::nullopt;
    const ItemRef item = tree.vtable().get_item_ref(tree.borrow(), weak.index);
    return Resolved{std::move(tree), item};
}

}  // namespace

// Draws items with a QPainter in logical pixels; the painter is translated to
// the item's origin before each item is drawn.
class QtItemRenderer final : public ItemRenderer {
public:
    QtItemRenderer(QPainter& painter, PlatformWindowAdapter::Impl& impl, float default_font_size)
        : painter_(painter), impl_(impl), default_font_size_(default_font_size) {}

    const void* current_item = nullptr;

    void fill_rectangle(const Rect& box, Color background) override {
        if (background.alpha != 0)
            painter_.fillRect(qrect(box), qcolor(background));
    }

    void draw_border_rectangle(const Rect& box, Color background, float border_width, float border_radius,
                               Color border_color) override {
        const QRectF outer = qrect(box);
        const qreal radius = std::max<qreal>(0, std::min<qreal>(border_radius, std::min(outer.width(), outer.height()) / 2));
        painter_.save();
        painter_.setRenderHint(QPainter::Antialiasing, radius > 0);
        if (background.alpha != 0) {
            QPainterPath path;
            path.addRoundedRect(outer, radius, radius);
            painter_.fillPath(path, qcolor(background));
        }
        if (border_width > 0 && border_color.alpha != 0) {
            // The border lies inside the box.
            const qreal half = std::min<qreal>(border_width, std::min(outer.width(), outer.height())) / 2;
            const QRectF inner = outer.adjusted(half, half, -half, -half);
            QPen pen(qcolor(border_color), half * 2);
            pen.setJoinStyle(Qt::MiterJoin);
            painter_.setPen(pen);
            painter_.setBrush(Qt::NoBrush);
            const qreal inner_radius = std::max<qreal>(0, radius - half);
            painter_.drawRoundedRect(inner, inner_radius, inner_radius);
        }
        painter_.restore();
    }

    void draw_text(const Rect& box, std::string_view text, const TextStyle& style,
                   const std::optional<TextSelection>& selection) override {
        const std::optional<float> wrap =
            style.wrap == TextWrap::WordWrap ? std::optional<float>(box.width) : std::nullopt;
        const LaidOutText& laid_out =
            impl_.laid_out_text(current_item, text, resolve_font(style, default_font_size_), wrap);
        std::optional<SelectionColors> colors;
        if (selection)
            colors = SelectionColors{utf16_position(text, selection->start), utf16_position(text, selection->end),
                                     qcolor(selection->foreground), qcolor(selection->background)};
        // A text wider than its box overflows it; clips are the clip items'.
        platform::draw_text(painter_, laid_out,
                            {qrect(box), style.horizontal_alignment, style.vertical_alignment}, qcolor(style.color),
                            colors);
    }

    void draw_image(const Rect& target, const Image& image, Color tint) override {
        const qreal ratio = painter_.device()->devicePixelRatioF();
        const QSize pixels(static_cast<int>(std::lround(target.width * ratio)),
                           static_cast<int>(std::lround(target.height * ratio)));
        if (pixels.isEmpty())
            return;
        // A transparent tint means no tint: the image keeps its own colours.
        const std::optional<QColor> tint_color =
            tint.alpha != 0 ? std::optional<QColor>(qcolor(tint)) : std::nullopt;
        const QRgb tint_key = tint_color ? tint_color->rgba() : 0;
        auto& cached = impl_.image_cache_[current_item];
        if (cached.source != image || cached.pixels != pixels || cached.tint != tint_key || cached.image.isNull()) {
            cached.source = image;
            cached.pixels = pixels;
            cached.tint = tint_key;
            cached.image = render_image(image, pixels, tint_color);
            cached.image.setDevicePixelRatio(ratio);
        }
        painter_.drawImage(qrect(target), cached.image);
    }

    void clip_children(const Rect& box) override { painter_.setClipRect(qrect(box), Qt::IntersectClip); }

private:
    QPainter& painter_;
    PlatformWindowAdapter::Impl& impl_;
    float default_font_size_;
};

// ---------------------------------------------------------------------------

std::string key_text(int key, const QString& text) {
    switch (key) {
        case Qt::Key_Left:
            return "\uF702";
        case Qt::Key_Right:
            return "\uF703";
        case Qt::Key_Backspace:
            return "\x08";
        case Qt::Key_Delete:
            return "\x7f";
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return "\n";
        default:
            return text.toStdString();
    }
}

PlatformWindowAdapter::Impl::Impl(WindowOptions options)
    : options_(std::move(options)),
      measurer_([this] { return default_font_size(); }),
      redraw_([this] { schedule_frame(); }),
      window_properties_([this] { schedule_frame(); }) {
    if (!options_.color_scheme)
        options_.color_scheme = make_system_color_scheme_source();
    scheme_.set(options_.color_scheme->scheme());
    options_.color_scheme->on_change([this] { scheme_.set(options_.color_scheme->scheme()); });
    window_ = std::make_unique<TkWindow>(*this);
    window_->setSurfaceType(QSurface::RasterSurface);
    store_ = std::make_unique<QBackingStore>(window_.get());
    clock_.start();
    // Once per pass of the event loop, before it waits: queued change
    // trackers run, and a frame is asked for if they changed something drawn.
    pass_hook_ = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                  [this] {
                                      advance_clock();
                                      process_pending_trackers();
                                      if (redraw_.is_dirty() || window_properties_.is_dirty())
                                          schedule_frame();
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
    if (!tree)
        return 0.0f;
    const WindowItem* item = window_item(tree);
    return item ? item->default_font_size.get() : 0.0f;
}

float PlatformWindowAdapter::Impl::scale_factor() const {
    return static_cast<float>(window_->devicePixelRatio());
}

void PlatformWindowAdapter::Impl::set_component(const ItemTreeRc& root) {
    root_ = root.downgrade();
    resized();
}

void PlatformWindowAdapter::Impl::advance_clock() {
    if (options_.drive_clock)
        AnimationClock::current().set_time(static_cast<std::uint64_t>(clock_.elapsed()));
}

void PlatformWindowAdapter::Impl::schedule_frame() {
    // A window that shows nothing needs no frames; the next expose makes one.
    if (frame_requested_ || !window_->isExposed())
        return;
    frame_requested_ = true;
    window_->requestUpdate();
}

void PlatformWindowAdapter::Impl::update_window_properties() {
    if (!shown_ || !window_properties_.is_dirty())
        return;
    const ItemTreeRc tree = root_.upgrade();
    if (!tree)
        return;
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

void PlatformWindowAdapter::Impl::frame() {
    frame_requested_ = false;
    process_pending_trackers();
    advance_clock();
    update_window_properties();
    if (window_->isExposed() && (redraw_.is_dirty() || repaint_all_)) {
        repaint_all_ = false;
        const QSize size = window_->size();
        const QRect area(QPoint(0, 0), size);
        store_->resize(size);
        store_->beginPaint(area);
        {
            QPainter painter(store_->paintDevice());
            // Every frame is drawn whole: what the last one left must not
            // show through a window without a background.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(area, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            paint(painter);
        }
        store_->endPaint();
        store_->flush(area);
        if (on_frame_presented)
            on_frame_presented();
    }
    if (AnimationClock::current().animations_running())
        schedule_frame();
}

QImage PlatformWindowAdapter::Impl::render() {
    process_pending_trackers();
    update_window_properties();
    const qreal ratio = window_->devicePixelRatio();
    QImage image(window_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

void PlatformWindowAdapter::Impl::paint(QPainter& painter) {
    redraw_.evaluate([&] {
        const ItemTreeRc tree = root_.upgrade();
        if (!tree)
            return;
        painter.setRenderHint(QPainter::TextAntialiasing);
        QtItemRenderer renderer(painter, *this, default_font_size());
        // Each item is drawn at its origin, then its children inside its clip;
        // the painter's state comes back after the children.
        walk_items(
            tree, TraversalOrder::FrontToBack,
            [&](const WalkedItem& w) {
                painter.save();
                painter.translate(w.geometry.x, w.geometry.y);
                renderer.current_item = w.item.item;
                const DrawChildren children =
                    draw_item(w.item, {0, 0, w.geometry.width, w.geometry.height}, renderer);
                return children == DrawChildren::Yes ? Step::Enter : Step::Skip;
            },
            [&](const WalkedItem&) {
                painter.restore();
                return false;
            });
    });
}

namespace {

// Pointer input reaches a clip's children only inside a clipping clip.
Step enter_unless_clipped_out(const WalkedItem& w, QPointF position) {
    const Clip* clip = w.item.as<Clip>();
    return clip && clip->clip.get() && !w.contains(position) ? Step::Skip : Step::Enter;
}

bool enabled(ItemRef item) {
    if (const TouchArea* area = item.as<TouchArea>())
        return area->enabled.get();
    if (const TextInput* input = item.as<TextInput>())
        return input->enabled.get();
    if (const FocusScope* scope = item.as<FocusScope>())
        return scope->enabled.get();
    return true;
}

}  // namespace

// The topmost enabled item of one of `kinds` under a point: children before their
// parent, later siblings before earlier ones.
std::optional<PlatformWindowAdapter::Impl::Located> PlatformWindowAdapter::Impl::hit(QPointF position, unsigned kinds) {
    std::optional<Located> found;
    walk_items(
        root_, TraversalOrder::BackToFront, [&](const WalkedItem& w) { return enter_unless_clipped_out(w, position); },
        [&](const WalkedItem& w) {
            if ((kinds & kind_bit(w.item.kind)) == 0 || !w.contains(position) || !enabled(w.item))
                return false;
            found = w.located();
            return true;
        });
    return found;
}

std::optional<PlatformWindowAdapter::Impl::Located> PlatformWindowAdapter::Impl::locate(const ItemWeak& wanted) {
    std::optional<Located> found;
    walk_items(
        root_, TraversalOrder::FrontToBack,
        [&](const WalkedItem& w) {
            if (w.index != wanted.index || w.tree.downgrade() != wanted.tree)
                return Step::Enter;
            found = w.located();
            return Step::Stop;
        },
        kNothingAfter);
    return found;
}

std::vector<PlatformWindowAdapter::Impl::Located> PlatformWindowAdapter::Impl::accessible_items() {
    std::vector<Located> items;
    walk_items(
        root_, TraversalOrder::FrontToBack,
        [&](const WalkedItem& w) {
            const std::span<const ItemTreeNode> nodes = w.tree.vtable().item_tree_nodes(w.tree.borrow());
            if (w.index < nodes.size() && nodes[w.index].accessible)
                items.push_back(w.located());
            return Step::Enter;
        },
        kNothingAfter);
    return items;
}

// ---------------------------------------------------------------------------
// Input

void PlatformWindowAdapter::Impl::set_cursor(MouseCursor cursor) {
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    if (cursor == MouseCursor::Pointer)
        window_->setCursor(Qt::PointingHandCursor);
    else
        window_->unsetCursor();
}

void PlatformWindowAdapter::Impl::leave_hover() {
    if (const auto old = resolve(hover_->item))
        handle_pointer_event(*old->item.as<TouchArea>(), {PointerEventKind::Exit, 0, 0}, hover_->size);
}

void PlatformWindowAdapter::Impl::deliver_hover(QPointF position) {
    const std::optional<Located> under = hit(position, kind_bit(ItemKind::TouchArea));
    if (hover_ && (!under || !same_item(hover_->item, under->item)))
        leave_hover();
    hover_ = under;
    MouseCursor cursor = MouseCursor::Default;
    if (under) {
        if (const auto now = resolve(under->item)) {
            TouchArea& area = *now->item.as<TouchArea>();
            handle_pointer_event(area, pointer_event(PointerEventKind::Move, position - under->origin), under->size);
            cursor = area.mouse_cursor.get();
        }
    }
    set_cursor(cursor);
}

const LaidOutText& PlatformWindowAdapter::Impl::laid_out_text(const void* item, std::string_view text,
                                                               const ResolvedFont& font, std::optional<float> wrap) {
    auto& cached = text_cache_[item];
    if (!cached || cached->text != text || cached->font != font || cached->wrap != wrap)
        cached = CachedText{std::string(text), font, wrap, layout_text(text, font, wrap)};
    return cached->laid_out;
}

std::int32_t PlatformWindowAdapter::Impl::text_input_position(const TextInput& input, Size size, QPointF local) {
    const std::string text = input.text.get();
    const LaidOutText& laid_out =
        laid_out_text(&input, text, resolve_font(text_style(input), default_font_size()), std::nullopt);
    const TextPlacement placement{QRectF(0, 0, size.width, size.height), input.horizontal_alignment.get(),
                                  input.vertical_alignment.get()};
    return static_cast<std::int32_t>(utf8_offset(laid_out.text, text_position_at(laid_out, placement, local)));
}

void PlatformWindowAdapter::Impl::pointer_moved(QPointF position) {
    if (!grab_) {
        deliver_hover(position);
        return;
    }
    const auto grabbed = resolve(grab_->item);
    if (!grabbed) {
        grab_.reset();
        return;
    }
    const QPointF local = position - grab_->origin;
    if (TouchArea* area = grabbed->item.as<TouchArea>()) {
        handle_pointer_event(*area, pointer_event(PointerEventKind::Move, local), grab_->size);
    } else if (TextInput* input = grabbed->item.as<TextInput>()) {
        set_selection(*input, input->anchor_position.get(), text_input_position(*input, grab_->size, local));
    }
}

void PlatformWindowAdapter::Impl::pointer_pressed(QPointF position) {
    if (grab_)
        return;
    // The topmost touch area or text input under the pointer takes the press;
    // with none, the focus scope under it takes the focus.
    std::optional<Located> target = hit(position, kind_bit(ItemKind::TouchArea) | kind_bit(ItemKind::TextInput));
    if (!target)
        target = hit(position, kind_bit(ItemKind::FocusScope));
    if (!target)
        return;
    const auto resolved = resolve(target->item);
    if (!resolved)
        return;
    const QPointF local = position - target->origin;
    if (TouchArea* area = resolved->item.as<TouchArea>()) {
        const InputResult result =
            handle_pointer_event(*area, pointer_event(PointerEventKind::Press, local), target->size);
        if (result == InputResult::GrabPointer)
            grab_ = target;
    } else if (TextInput* input = resolved->item.as<TextInput>()) {
        focus(target->item, ItemKind::TextInput);
        const std::int32_t at = text_input_position(*input, target->size, local);
        set_selection(*input, at, at);
        grab_ = target;
    } else if (resolved->item.as<FocusScope>()) {
        focus(target->item, ItemKind::FocusScope);
    }
}

void PlatformWindowAdapter::Impl::pointer_released(QPointF position) {
    if (grab_) {
        if (const auto grabbed = resolve(grab_->item)) {
            if (TouchArea* area = grabbed->item.as<TouchArea>()) {
                const QPointF local = position - grab_->origin;
                const Size size = grab_->size;
                grab_.reset();
                handle_pointer_event(*area, pointer_event(PointerEventKind::Release, local), size);
            } else {
                pointer_moved(position);
            }
        }
        grab_.reset();
    }
    deliver_hover(position);
}

void PlatformWindowAdapter::Impl::pointer_left() {
    if (grab_)
        return;
    if (hover_) {
        leave_hover();
        hover_.reset();
    }
    set_cursor(MouseCursor::Default);
}

bool PlatformWindowAdapter::Impl::wheel(QPointF position, float dx, float dy) {
    // Offered to the touch areas under the pointer, topmost first, until one
    // takes it.
    return walk_items(
        root_, TraversalOrder::BackToFront, [&](const WalkedItem& w) { return enter_unless_clipped_out(w, position); },
        [&](const WalkedItem& w) {
            TouchArea* area = w.item.as<TouchArea>();
            return area && w.contains(position) && handle_wheel(*area, dx, dy);
        });
}

void PlatformWindowAdapter::Impl::focus(const ItemWeak& item, ItemKind kind) {
    if (focus_kind_ == ItemKind::TextInput && !same_item(focus_item_, item)) {
        if (const auto old = resolve(focus_item_))
            old->item.as<TextInput>()->has_focus.set(false);
    }
    focus_item_ = item;
    focus_kind_ = kind;
    if (kind == ItemKind::FocusScope)
        focus_scope_ = item;
    else if (kind == ItemKind::TextInput) {
        if (const auto now = resolve(item))
            now->item.as<TextInput>()->has_focus.set(true);
    }
}

void PlatformWindowAdapter::Impl::set_focus_item(const ItemTreeRc& tree, std::uint32_t index) {
    const ItemRef item = tree.vtable().get_item_ref(tree.borrow(), index);
    if (item.kind == ItemKind::FocusScope || item.kind == ItemKind::TextInput)
        focus(ItemWeak{tree.downgrade(), index}, item.kind);
}

void PlatformWindowAdapter::Impl::key_pressed(const std::string& text, bool copy, bool select_all_keys) {
    if (focus_kind_ == ItemKind::TextInput) {
        if (const auto input = resolve(focus_item_)) {
            // A read-only input keeps these two and passes every other key on.
            if (copy) {
                QGuiApplication::clipboard()->setText(QString::fromStdString(selected_text(*input->item.as<TextInput>())));
                return;
            }
            if (select_all_keys) {
                select_all(*input->item.as<TextInput>());
                return;
            }
        }
    }
    if (text.empty())
        return;
    if (const auto scope = resolve(focus_scope_))
        handle_key_press(*scope->item.as<FocusScope>(), text);
}

void PlatformWindowAdapter::Impl::forget_tree(ItemTreeRef tree) {
    const auto items = tree.vtable->item_tree_nodes(tree);
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        if (items[i].is_dynamic())
            continue;
        const void* item = tree.vtable->get_item_ref(tree, i).item;
        image_cache_.erase(item);
        text_cache_.erase(item);
    }
}

// ---------------------------------------------------------------------------
// Window life

void PlatformWindowAdapter::Impl::resized() {
    const ItemTreeRc tree = root_.upgrade();
    if (!tree)
        return;
    if (WindowItem* item = window_item(tree)) {
        item->width.set(static_cast<float>(window_->width()));
        item->height.set(static_cast<float>(window_->height()));
    }
}

void PlatformWindowAdapter::Impl::exposed() {
    if (!window_->isExposed())
        return;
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
    if (!window_->handle())
        return PlatformError{"the platform window could not be created"};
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
    // platform's accessibility bus.
    QAccessible::setRootObject(qApp);
    QEventLoop loop;
    loop_ = &loop;
    const int code = window_->isVisible() ? loop.exec() : 0;
    loop_ = nullptr;
    if (code != 0)
        return PlatformError{"the event loop ended with status " + std::to_string(code)};
    return std::nullopt;
}

void PlatformWindowAdapter::Impl::closed() {
    if (loop_)
        loop_->quit();
}

// ---------------------------------------------------------------------------
// The window's events

bool TkWindow::event(QEvent* event) {
    // An animation that input starts starts at the time of that input, not
    // at the time of the last frame.
    impl_.advance_clock();
    switch (event->type()) {
        case QEvent::UpdateRequest:
            impl_.frame();
            return true;
        case QEvent::Close: {
            const bool handled = QWindow::event(event);
            if (event->isAccepted())
                impl_.closed();
            return handled;
        }
        case QEvent::Leave:
            impl_.pointer_left();
            return true;
        default:
            return QWindow::event(event);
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
    if (event->button() == Qt::LeftButton)
        impl_.pointer_pressed(event->position());
}

void TkWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        impl_.pointer_released(event->position());
}

void TkWindow::wheelEvent(QWheelEvent* event) {
    // Touchpads give pixels; a wheel notch (120 units) counts as 40 pixels.
    QPointF delta = event->pixelDelta();
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 3.0;
    // One that no touch area takes goes back to the platform.
    event->setAccepted(impl_.wheel(event->position(), static_cast<float>(delta.x()), static_cast<float>(delta.y())));
}

// ---------------------------------------------------------------------------

PlatformWindowAdapter::PlatformWindowAdapter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PlatformWindowAdapter::~PlatformWindowAdapter() = default;

WindowAdapterSlot::Created PlatformWindowAdapter::create(WindowOptions options) {
    if (auto error = ensure_backend())
        return {nullptr, error->description};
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
ColorScheme PlatformWindowAdapter::color_scheme() const { return impl_->color_scheme(); }
float PlatformWindowAdapter::scale_factor() const { return impl_->scale_factor(); }
TextMeasurer& PlatformWindowAdapter::text_measurer() { return impl_->measurer(); }

std::optional<PlatformError> PlatformWindowAdapter::register_font_from_memory(std::span<const std::byte> data) {
    return platform::register_font_from_memory(data);
}

void PlatformWindowAdapter::set_focus_item(const ItemTreeRc& tree, std::uint32_t index) {
    impl_->set_focus_item(tree, index);
}

PlatformWindowAdapter& platform_adapter(WindowAdapter& adapter) {
    auto* platform = dynamic_cast<PlatformWindowAdapter*>(&adapter);
    if (!platform)
        fatal("the window's adapter is not a platform window");
    return *platform;
}

}  // namespace tk::platform
