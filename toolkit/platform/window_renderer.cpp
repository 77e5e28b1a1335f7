// The window adapter's painting: the item renderer on a QPainter, frames
// into the backing store, and the caches the renderer keeps per item.
#include "toolkit/platform/qt_window.hpp"

#include "toolkit/core/animation.hpp"
#include "toolkit/core/change_tracker.hpp"
#include "toolkit/platform/qt_image.hpp"
#include "toolkit/platform/qt_text.hpp"
#include "toolkit/platform/window_walk.hpp"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tk::platform {
namespace {

QColor qcolor(Color c) { return QColor(c.red, c.green, c.blue, c.alpha); }

QRectF qrect(const Rect& r) { return QRectF(r.x, r.y, r.width, r.height); }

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
            if (border_width * 2 >= std::min(outer.width(), outer.height())) {
                // A border that meets itself (a 1-px line) covers the whole
                // box: one fill, so a translucent colour is composited once
                // and no edge is left out.
                QPainterPath path;
                path.addRoundedRect(outer, radius, radius);
                painter_.fillPath(path, qcolor(border_color));
            } else {
                // The border lies inside the box.
                const qreal half = border_width / 2.0;
                const QRectF inner = outer.adjusted(half, half, -half, -half);
                QPen pen(qcolor(border_color), border_width);
                pen.setJoinStyle(Qt::MiterJoin);
                painter_.setPen(pen);
                painter_.setBrush(Qt::NoBrush);
                const qreal inner_radius = std::max<qreal>(0, radius - half);
                painter_.drawRoundedRect(inner, inner_radius, inner_radius);
            }
        }
        painter_.restore();
    }

    void draw_text(const Rect& box, std::string_view text, const TextStyle& style,
                   const std::optional<TextSelection>& selection) override {
        const LaidOutText& laid_out = lines(box, text, style);
        std::optional<SelectionColors> colors;
        if (selection)
            colors = SelectionColors{utf16_position(text, selection->start), utf16_position(text, selection->end),
                                     qcolor(selection->foreground), qcolor(selection->background)};
        // A text wider than its box overflows it; clips are the clip items'.
        platform::draw_text(painter_, laid_out,
                            {qrect(box), style.horizontal_alignment, style.vertical_alignment}, qcolor(style.color),
                            colors);
    }

    void draw_text_cursor(const Rect& box, std::string_view text, const TextStyle& style,
                          const TextCursor& cursor) override {
        const LaidOutText& laid_out = lines(box, text, style);
        const QRectF rect = text_cursor_rect(laid_out, {qrect(box), style.horizontal_alignment, style.vertical_alignment},
                                             utf16_position(text, cursor.position), cursor.width);
        if (!rect.isEmpty())
            painter_.fillRect(rect, qcolor(style.color));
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
    // The current item's text laid out in its box (kept from its last frame
    // while nothing it depends on changed).
    const LaidOutText& lines(const Rect& box, std::string_view text, const TextStyle& style) {
        const std::optional<float> wrap =
            style.wrap == TextWrap::WordWrap ? std::optional<float>(box.width) : std::nullopt;
        return impl_.laid_out_text(current_item, text, resolve_font(style, default_font_size_), wrap);
    }

    QPainter& painter_;
    PlatformWindowAdapter::Impl& impl_;
    float default_font_size_;
};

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

const LaidOutText& PlatformWindowAdapter::Impl::laid_out_text(const void* item, std::string_view text,
                                                               const ResolvedFont& font, std::optional<float> wrap) {
    auto& cached = text_cache_[item];
    if (!cached || cached->text != text || cached->font != font || cached->wrap != wrap)
        cached = CachedText{std::string(text), font, wrap, layout_text(text, font, wrap)};
    return cached->laid_out;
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

}  // namespace tk::platform
