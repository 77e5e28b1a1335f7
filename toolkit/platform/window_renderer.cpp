// The window adapter's painting: items recorded as draw commands, the
// commands painted with a QPainter into the backing store where they differ
// from the last frame's, and the caches the painting keeps per item.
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

// Every pixel a shape drawn in a box may touch: antialiased edges and
// rounding to device pixels reach one pixel past it.
QRectF shape_bounds(const Rect& box) { return qrect(box).adjusted(-1, -1, 1, 1); }

TextPlacement placement(const PlacedText& text) {
    return {qrect(text.box), text.horizontal, text.vertical, text.overflow};
}

// Where a text cursor stands in its item's text.
QRectF cursor_rect(const LaidOutText& laid_out, const TextCursorCommand& cursor) {
    return text_cursor_rect(laid_out, placement(cursor.text), utf16_position(cursor.text.text, cursor.position),
                            cursor.width);
}

}  // namespace

// Records what items draw as commands in window coordinates. The walk sets
// the item, its origin and the clip its ancestors leave before it draws.
class DisplayListRecorder final : public ItemRenderer {
public:
    DisplayListRecorder(PlatformWindowAdapter::Impl& impl, float default_font_size, QRectF window)
        : clip(window), impl_(impl), default_font_size_(default_font_size) {}

    const void* item = nullptr;
    QPointF origin;
    QRectF clip;
    DisplayList commands;

    void fill_rectangle(const Rect& box, Color background) override {
        if (background.alpha != 0) add(shape_bounds(box), FillCommand{box, background});
    }

    void draw_border_rectangle(const Rect& box, Color background, float border_width, float border_radius,
                               Color border_color) override {
        add(shape_bounds(box), BorderCommand{box, background, border_width, border_radius, border_color});
    }

    void draw_text(const Rect& box, std::string_view text, const TextStyle& style,
                   const std::optional<TextSelection>& selection) override {
        TextCommand command{placed(box, text, style), selection};
        // A text larger than its box overflows it; glyphs (italics, accents)
        // may also reach a little past their lines.
        const qreal reach = command.text.font.size / 2 + 1;
        const QRectF block = text_block(lines(command.text), placement(command.text));
        add(block.adjusted(-reach, -reach, reach, reach), std::move(command), text_clip(box, style));
    }

    void draw_text_cursor(const Rect& box, std::string_view text, const TextStyle& style,
                          const TextCursor& cursor) override {
        TextCursorCommand command{placed(box, text, style), cursor.position, cursor.width};
        const QRectF rect = cursor_rect(lines(command.text), command);
        add(rect.adjusted(-1, -1, 1, 1), std::move(command), text_clip(box, style));
    }

    void draw_image(const Rect& target, const Image& image, Color tint) override {
        add(shape_bounds(target), ImageCommand{target, image, tint});
    }

    void clip_children(const Rect& box) override { clip = clip.intersected(qrect(box).translated(origin)); }

private:
    PlacedText placed(const Rect& box, std::string_view text, const TextStyle& style) const {
        return {box,
                std::string(text),
                resolve_font(style, default_font_size_),
                style.wrap == TextWrap::WordWrap ? std::optional<float>(box.width) : std::nullopt,
                style.color,
                style.horizontal_alignment,
                style.vertical_alignment,
                style.overflow};
    }

    // The clip a text draws in: a text that shows from its start is also cut
    // at its box's left and right edges.
    QRectF text_clip(const Rect& box, const TextStyle& style) const {
        if (style.overflow != TextOverflow::FromStart) return clip;
        return clip.intersected(QRectF(origin.x() + box.x, clip.top(), box.width, clip.height()));
    }

    const LaidOutText& lines(const PlacedText& text) {
        return impl_.laid_out_text(item, text.text, text.font, text.wrap);
    }

    template <class Command>
    void add(const QRectF& local_bounds, Command command) {
        add(local_bounds, std::move(command), clip);
    }

    // With a clip of the command's own, inside the one the clips above the
    // item leave.
    template <class Command>
    void add(const QRectF& local_bounds, Command command, const QRectF& command_clip) {
        commands.push_back({item, origin, command_clip, local_bounds.translated(origin).intersected(command_clip),
                            std::move(command)});
    }

    PlatformWindowAdapter::Impl& impl_;
    float default_font_size_;
};

// Paints recorded commands with a QPainter in logical pixels, translated to
// the command's item.
class CommandPainter {
public:
    CommandPainter(QPainter& painter, PlatformWindowAdapter::Impl& impl) : painter_(painter), impl_(impl) {}

    const void* item = nullptr;

    void operator()(const FillCommand& command) { painter_.fillRect(qrect(command.box), qcolor(command.background)); }

    void operator()(const BorderCommand& command) {
        const auto& [box, background, border_width, border_radius, border_color] = command;
        const QRectF outer = qrect(box);
        const qreal radius =
            std::max<qreal>(0, std::min<qreal>(border_radius, std::min(outer.width(), outer.height()) / 2));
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

    void operator()(const TextCommand& command) {
        const PlacedText& text = command.text;
        std::optional<SelectionColors> colors;
        if (const auto& selection = command.selection)
            colors =
                SelectionColors{utf16_position(text.text, selection->start), utf16_position(text.text, selection->end),
                                qcolor(selection->foreground), qcolor(selection->background)};
        platform::draw_text(painter_, lines(text), placement(text), qcolor(text.color), colors);
    }

    void operator()(const TextCursorCommand& command) {
        const QRectF rect = cursor_rect(lines(command.text), command);
        if (!rect.isEmpty()) painter_.fillRect(rect, qcolor(command.text.color));
    }

    void operator()(const ImageCommand& command) {
        const auto& [target, image, tint] = command;
        const qreal ratio = painter_.device()->devicePixelRatioF();
        const QSize pixels(static_cast<int>(std::lround(target.width * ratio)),
                           static_cast<int>(std::lround(target.height * ratio)));
        if (pixels.isEmpty()) return;
        // A transparent tint means no tint: the image keeps its own colours.
        const std::optional<QColor> tint_color = tint.alpha != 0 ? std::optional<QColor>(qcolor(tint)) : std::nullopt;
        const QRgb tint_key = tint_color ? tint_color->rgba() : 0;
        auto& cached = impl_.image_cache_[item];
        if (cached.source != image || cached.pixels != pixels || cached.tint != tint_key || cached.image.isNull()) {
            cached.source = image;
            cached.pixels = pixels;
            cached.tint = tint_key;
            cached.image = render_image(image, pixels, tint_color);
            cached.image.setDevicePixelRatio(ratio);
        }
        painter_.drawImage(qrect(target), cached.image);
    }

private:
    const LaidOutText& lines(const PlacedText& text) {
        return impl_.laid_out_text(item, text.text, text.font, text.wrap);
    }

    QPainter& painter_;
    PlatformWindowAdapter::Impl& impl_;
};

void PlatformWindowAdapter::Impl::frame() {
    frame_requested_ = false;
    process_pending_trackers();
    advance_clock();
    update_window_properties();
    if (window_->isExposed() && (redraw_.is_dirty() || repaint_all_)) present(record());
    if (AnimationClock::current().animations_running()) schedule_frame();
}

void PlatformWindowAdapter::Impl::present(DisplayList commands) {
    const QSize size = window_->size();
    const qreal ratio = window_->devicePixelRatio();
    const QRect area(QPoint(0, 0), size);
    // Only where this frame differs from the last one, while the store holds
    // that one at this size and scale, and only while that is the smaller
    // part of the window. A fractional scale is drawn whole: the edges of
    // logical pixels fall inside device pixels there.
    QRegion region = area;
    if (!repaint_all_ && size == presented_size_ && ratio == presented_ratio_ && ratio == std::round(ratio)) {
        const QRegion changed = changed_region(presented_, commands) & area;
        qint64 changed_area = 0;
        for (const QRect& rect : changed) changed_area += qint64{rect.width()} * rect.height();
        if (changed_area * 2 < qint64{size.width()} * size.height()) region = changed;
    }
    repaint_all_ = false;
    presented_ = std::move(commands);
    presented_size_ = size;
    presented_ratio_ = ratio;
    if (region.isEmpty()) return;
    repainted_ = region;
    const bool whole = region == QRegion(area);
    store_->resize(size);
    store_->beginPaint(region);
    {
        QPainter painter(store_->paintDevice());
        painter.setClipRegion(region);
        // What the last frame left must not show through a window without a
        // background.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        paint(painter, presented_, whole ? nullptr : &region);
    }
    store_->endPaint();
    store_->flush(region);
    first_frame_presented();
    if (on_frame_presented) on_frame_presented();
}

QImage PlatformWindowAdapter::Impl::presented_image() {
    // A raster backing store paints into an image and keeps it between frames.
    const auto* image = dynamic_cast<const QImage*>(store_->paintDevice());
    return image ? image->copy() : QImage();
}

QImage PlatformWindowAdapter::Impl::render() {
    process_pending_trackers();
    update_window_properties();
    const qreal ratio = window_->devicePixelRatio();
    QImage image(window_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, record(), nullptr);
    return image;
}

DisplayList PlatformWindowAdapter::Impl::record() {
    // What is drawn is read anew: the accessible elements may have moved.
    invalidate_accessible_children(*this);
    return redraw_.evaluate([&] {
        DisplayListRecorder recorder(*this, default_font_size(), QRectF(QPointF(0, 0), window_->size()));
        const ItemTreeRc tree = root_.upgrade();
        if (!tree) return DisplayList{};
        // The clip each walked item's ancestors leave, back for its siblings.
        std::vector<QRectF> clips;
        walk_items(
            tree, TraversalOrder::FrontToBack,
            [&](const WalkedItem& w) {
                clips.push_back(recorder.clip);
                recorder.item = w.item.item;
                recorder.origin = w.origin;
                const DrawChildren children = draw_item(w.item, {0, 0, w.geometry.width, w.geometry.height}, recorder);
                return children == DrawChildren::Yes ? Step::Enter : Step::Skip;
            },
            [&](const WalkedItem&) {
                recorder.clip = clips.back();
                clips.pop_back();
                return false;
            });
        return std::move(recorder.commands);
    });
}

void PlatformWindowAdapter::Impl::paint(QPainter& painter, const DisplayList& commands, const QRegion* region) {
    painter.setRenderHint(QPainter::TextAntialiasing);
    CommandPainter draw(painter, *this);
    std::optional<QRectF> clip;
    for (const DrawCommand& command : commands) {
        if (command.bounds.isEmpty() || (region && !region->intersects(command.bounds.toAlignedRect()))) continue;
        if (clip != command.clip) {
            clip = command.clip;
            painter.resetTransform();
            if (region) {
                painter.setClipRegion(*region);
                painter.setClipRect(command.clip, Qt::IntersectClip);
            } else {
                painter.setClipRect(command.clip);
            }
        }
        painter.setTransform(QTransform::fromTranslate(command.origin.x(), command.origin.y()));
        draw.item = command.item;
        std::visit(draw, command.draw);
    }
}

const LaidOutText& PlatformWindowAdapter::Impl::laid_out_text(const void* item, std::string_view text,
                                                              const ResolvedFont& font, std::optional<float> wrap) {
    auto& cached = text_cache_[item];
    if (!cached || cached->text != text || cached->font != font || cached->wrap != wrap)
        cached = CachedText{std::string(text), font, wrap, shared_layout(text, font, wrap)};
    return *cached->laid_out;
}

void PlatformWindowAdapter::Impl::forget_tree(ItemTreeRef tree) {
    const auto items = tree.vtable->item_tree_nodes(tree);
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        if (items[i].is_dynamic()) continue;
        const void* item = tree.vtable->get_item_ref(tree, i).item;
        image_cache_.erase(item);
        text_cache_.erase(item);
    }
}

}  // namespace tk::platform
