// The window adapter's input: pointer, wheel and key events delivered to
// the items under the pointer or with the focus.
#include "toolkit/platform/qt_window.hpp"

#include "toolkit/platform/qt_text.hpp"
#include "toolkit/platform/window_walk.hpp"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>

namespace tk::platform {
namespace {

// A pointer event at a point in the item's own coordinates.
PointerEvent pointer_event(PointerEventKind kind, QPointF local) {
    return {kind, static_cast<float>(local.x()), static_cast<float>(local.y())};
}

// Pointer input reaches a clip's children only inside a clipping clip.
Step enter_unless_clipped_out(const WalkedItem& w, QPointF position) {
    const Clip* clip = w.item.as<Clip>();
    return clip && clip->clip.get() && !w.contains(position) ? Step::Skip : Step::Enter;
}

bool enabled(ItemRef item) {
    if (const TouchArea* area = item.as<TouchArea>()) return area->enabled.get();
    if (const TextInput* input = item.as<TextInput>()) return input->enabled.get();
    if (const FocusScope* scope = item.as<FocusScope>()) return scope->enabled.get();
    return true;
}

}  // namespace

namespace {

// Texts of the keys that Qt gives none, or another one: the conventional
// private-use function-key code points (Left U+F702, Right U+F703, ...), the
// control characters of the modifiers, and the editing keys' own texts.
struct KeyText {
    int key;
    const char* text;
};
constexpr KeyText kKeyTexts[] = {
    {Qt::Key_Up, "\uF700"},       {Qt::Key_Down, "\uF701"}, {Qt::Key_Left, "\uF702"},  {Qt::Key_Right, "\uF703"},
    {Qt::Key_Insert, "\uF727"},   {Qt::Key_Home, "\uF729"}, {Qt::Key_End, "\uF72B"},   {Qt::Key_PageUp, "\uF72C"},
    {Qt::Key_PageDown, "\uF72D"}, {Qt::Key_Shift, "\x10"},  {Qt::Key_Control, "\x11"}, {Qt::Key_Alt, "\x12"},
    {Qt::Key_Backspace, "\x08"},  {Qt::Key_Delete, "\x7f"}, {Qt::Key_Return, "\n"},    {Qt::Key_Enter, "\n"},
};
// F1 is U+F704 and the function keys follow it in order.
constexpr char16_t kF1Text = 0xF704;

}  // namespace

std::string key_text(int key, const QString& text) {
    for (const KeyText& entry : kKeyTexts)
        if (entry.key == key) return entry.text;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QString(QChar(static_cast<char16_t>(kF1Text + (key - Qt::Key_F1)))).toStdString();
    return text.toStdString();
}

// The topmost enabled item of one of `kinds` under a point: children before their
// parent, later siblings before earlier ones.
std::optional<PlatformWindowAdapter::Impl::Located> PlatformWindowAdapter::Impl::hit(QPointF position, unsigned kinds) {
    std::optional<Located> found;
    walk_items(
        root_, TraversalOrder::BackToFront, [&](const WalkedItem& w) { return enter_unless_clipped_out(w, position); },
        [&](const WalkedItem& w) {
            if ((kinds & kind_bit(w.item.kind)) == 0 || !w.contains(position) || !enabled(w.item)) return false;
            found = w.located();
            return true;
        });
    return found;
}

void PlatformWindowAdapter::Impl::set_cursor(MouseCursor cursor) {
    if (cursor == cursor_) return;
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
    if (hover_ && (!under || !same_item(hover_->item, under->item))) leave_hover();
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

std::int32_t PlatformWindowAdapter::Impl::text_input_position(const TextInput& input, Size size, QPointF local) {
    const std::string text = input.text.get();
    const TextStyle style = text_style(input);
    const LaidOutText& laid_out = laid_out_text(&input, text, resolve_font(style, default_font_size()), std::nullopt);
    const TextPlacement placement{QRectF(0, 0, size.width, size.height), style.horizontal_alignment,
                                  style.vertical_alignment, style.overflow};
    return static_cast<std::int32_t>(utf8_offset(laid_out.text, text_position_at(laid_out, placement, local)));
}

std::optional<PlatformWindowAdapter::Impl::ShownText> PlatformWindowAdapter::Impl::shown_text(ItemRef item,
                                                                                              QRectF box) {
    // The text and style of the kinds of item that show a text.
    std::string text;
    TextStyle style;
    if (const TextInput* input = item.as<TextInput>()) {
        text = input->text.get();
        style = text_style(*input);
    } else if (const FullTextProperties* label = full_text(item)) {
        text = label->text.get();
        style = text_style(*label);
    } else if (const SimpleText* simple = item.as<SimpleText>()) {
        text = simple->text.get();
        style = text_style(*simple);
    } else {
        return std::nullopt;
    }
    const std::optional<float> wrap =
        style.wrap == TextWrap::WordWrap ? std::optional<float>(static_cast<float>(box.width())) : std::nullopt;
    // Placed as it is drawn, a line wider than its box included.
    return ShownText{laid_out_text(item.item, text, resolve_font(style, default_font_size()), wrap),
                     {box, style.horizontal_alignment, style.vertical_alignment, style.overflow}};
}

QRectF PlatformWindowAdapter::Impl::character_rect(const Located& place, int position) {
    const auto resolved = resolve(place.item);
    if (!resolved || position < 0) return {};
    const QRectF box(place.origin, QSizeF(place.size.width, place.size.height));
    const std::optional<ShownText> shown = shown_text(resolved->item, box);
    if (!shown || position >= shown->lines.text.size()) return {};
    // From the cursor before the character to the one after it, on its line.
    const QRectF before = text_cursor_rect(shown->lines, shown->placement, position, 0);
    const QRectF after = text_cursor_rect(shown->lines, shown->placement, position + 1, 0);
    const double right = after.top() == before.top() && after.left() > before.left()
                             ? after.left()
                             : text_block(shown->lines, shown->placement).right();
    // A character cut off by the box is reported only as far as it is drawn.
    return QRectF(before.left(), before.top(), right - before.left(), before.height()).intersected(box);
}

bool PlatformWindowAdapter::Impl::draws_in(ItemRef item, QRectF box, QRectF visible) {
    if (!visible.intersects(box)) return false;
    if (visible.contains(box)) return true;
    // Cut by a clip or the window's edge: a text is drawn only if some of
    // its glyphs are, not the empty space of its lines above and below them.
    const std::optional<ShownText> shown = shown_text(item, box);
    if (!shown) return true;
    if (shown->placement.overflow == TextOverflow::FromStart)
        visible = visible.intersected(QRectF(box.left(), visible.top(), box.width(), visible.height()));
    return visible.intersects(text_ink(shown->lines, shown->placement));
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
    if (grab_) return;
    // The topmost touch area or text input under the pointer takes the press;
    // with none, the focus scope under it takes the focus.
    std::optional<Located> target = hit(position, kind_bit(ItemKind::TouchArea) | kind_bit(ItemKind::TextInput));
    if (!target) target = hit(position, kind_bit(ItemKind::FocusScope));
    if (!target) return;
    const auto resolved = resolve(target->item);
    if (!resolved) return;
    const QPointF local = position - target->origin;
    if (TouchArea* area = resolved->item.as<TouchArea>()) {
        const InputResult result =
            handle_pointer_event(*area, pointer_event(PointerEventKind::Press, local), target->size);
        if (result == InputResult::GrabPointer) grab_ = target;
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

void PlatformWindowAdapter::Impl::pointer_entered(QPointF position) {
    if (!grab_) deliver_hover(position);
}

void PlatformWindowAdapter::Impl::pointer_left() {
    if (grab_) return;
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
        if (const auto old = resolve(focus_item_)) old->item.as<TextInput>()->has_focus.set(false);
    }
    focus_item_ = item;
    focus_kind_ = kind;
    if (kind == ItemKind::FocusScope)
        focus_scope_ = item;
    else if (kind == ItemKind::TextInput) {
        if (const auto now = resolve(item)) now->item.as<TextInput>()->has_focus.set(true);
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
                QGuiApplication::clipboard()->setText(
                    QString::fromStdString(selected_text(*input->item.as<TextInput>())));
                return;
            }
            if (select_all_keys) {
                select_all(*input->item.as<TextInput>());
                return;
            }
        }
    }
    // Every press reaches the focus scope, also one without any text.
    if (const auto scope = resolve(focus_scope_)) handle_key_press(*scope->item.as<FocusScope>(), text);
}

}  // namespace tk::platform
