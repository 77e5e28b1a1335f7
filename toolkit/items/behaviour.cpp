/*
 * Translates item properties into renderer calls, layout figures and input state. Drawing and
 * sizing dispatch on the item's kind and read properties without writing them; the pointer and
 * selection functions write properties, and a later draw picks the new state up from there. Texts
 * share one style builder: sizes use its measuring part alone, while drawing adds colour and
 * alignment to the same part, so both agree on the font.
 */
#include "toolkit/items/behaviour.hpp"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {

std::optional<TextSelection> visible_selection(const TextInput& input) {
    const ByteRange range = selection_range(input);
    if (range.start == range.end) return std::nullopt;
    return TextSelection{range.start, range.end, input.selection_foreground_color.get(),
                         input.selection_background_color.get()};
}

// For a StyledText the first `as` gives null because the kinds differ, and the second matches.
// Callers must pass one of these two kinds, since the second result is dereferenced unchecked.
const FullTextProperties& full_text(ItemRef item) {
    if (const Text* text = item.as<Text>()) return *text;
    return *item.as<StyledText>();
}

LayoutInfo measured(float min, float preferred) {
    LayoutInfo info;
    info.min = min;
    info.preferred = preferred;
    return info;
}

// What a text's size depends on: its font and its wrapping, never its colour
// or alignment, so that a binding measuring a text is not evaluated again
// when the text is only recoloured.
template <class T>
TextStyle measuring_style(const T& text) {
    TextStyle style;
    style.font_size = text.font_size.get();
    style.font_weight = text.font_weight.get();
    if constexpr (requires { text.font_family; }) style.font_family = text.font_family.get();
    // `font_italic` stands for a group: a type that has it must also have `letter_spacing` and
    // `wrap`. SimpleText and TextInput lack it, so their style keeps NoWrap and they are measured
    // without a wrap width.
    if constexpr (requires { text.font_italic; }) {
        style.italic = text.font_italic.get();
        style.letter_spacing = text.letter_spacing.get();
        style.wrap = text.wrap.get();
    }
    return style;
}

// Everything a text is drawn with: what its size depends on, and its colour
// and alignment.
template <class T>
TextStyle drawing_style(const T& text) {
    TextStyle style = measuring_style(text);
    style.color = text.color.get();
    style.horizontal_alignment = text.horizontal_alignment.get();
    style.vertical_alignment = text.vertical_alignment.get();
    return style;
}

// The width is read only to wrap at it, so a text that does not wrap may
// bind its width to its own size. One-line widths stay fractional: texts laid
// side by side (the expression's pieces) would drift right if each were
// rounded up. A wrapping text stands alone, so it asks for whole pixels.
template <class T>
LayoutInfo text_layout_info(const T& item, Orientation orientation, TextMeasurer& measurer) {
    const std::string text = item.text.get();
    const TextStyle style = measuring_style(item);
    const bool wraps = style.wrap != TextWrap::NoWrap;
    if (orientation == Orientation::Horizontal) {
        const float one_line = measurer.measure_text(text, style, std::nullopt).width;
        // A measured 83.2 gives minimum 0 and preferred 84 when the text wraps, but 83.2 for both
        // when it does not.
        return wraps ? measured(0.0f, std::ceil(one_line)) : measured(one_line, one_line);
    }
    const std::optional<float> wrap_width = wraps ? std::optional<float>(item.width.get()) : std::nullopt;
    const float height = std::ceil(measurer.measure_text(text, style, wrap_width).height);
    return measured(height, height);
}

LayoutInfo image_layout_info(const ImageItem& image, Orientation orientation) {
    const NaturalSize natural = natural_size(image.source.get());
    if (natural.width == 0 || natural.height == 0) return measured(0.0f, 0.0f);
    if (orientation == Orientation::Horizontal) {
        return {kUnboundedMax, 100.0f, 0.0f, 0.0f, static_cast<float>(natural.width), 0.0f};
    }
    // A 200 × 100 image shown 50 wide prefers a height of 50 * 100 / 200 = 25. The horizontal
    // branch does not read `width`, so an image's width can be bound to that answer without
    // recursing.
    const float preferred = image.width.get() * static_cast<float>(natural.height) / static_cast<float>(natural.width);
    return {kUnboundedMax, 100.0f, 0.0f, 0.0f, preferred, 0.0f};
}

// Moves a byte offset back to the first byte of the UTF-8 character it is in.
std::size_t char_boundary(const std::string& text, std::int32_t position) {
    // Negative positions must be handled before the cast: as an unsigned size they would become
    // huge and clamp to the end of the text instead of its start.
    if (position <= 0) return 0;
    std::size_t at = std::min(static_cast<std::size_t>(position), text.size());
    // A byte of the form 10xxxxxx continues a character. In "aé" (bytes 61 C3 A9) position 2 falls
    // on A9 and moves back to 1; position 3 is the end of the text and stays there.
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        --at;
    }
    return at;
}

}  // namespace

Rect fit_contain(NaturalSize image, const Rect& box) {
    if (image.width == 0 || image.height == 0) return {box.x, box.y, 0.0f, 0.0f};
    const float w = static_cast<float>(image.width);
    const float h = static_cast<float>(image.height);
    // A 200 × 100 image in a 100 × 100 box has the ratios 0.5 and 1, so it is drawn 100 × 50 and
    // moved down by 25.
    const float factor = std::min(box.width / w, box.height / h);
    const float drawn_width = w * factor;
    const float drawn_height = h * factor;
    return {box.x + (box.width - drawn_width) / 2.0f, box.y + (box.height - drawn_height) / 2.0f, drawn_width,
            drawn_height};
}

TextStyle text_style(const SimpleText& text) { return drawing_style(text); }
TextStyle text_style(const FullTextProperties& text) { return drawing_style(text); }
TextStyle text_style(const TextInput& input) {
    TextStyle style = drawing_style(input);
    style.overflow = TextOverflow::FromStart;
    return style;
}

DrawChildren draw_item(ItemRef item, const Rect& box, ItemRenderer& renderer) {
    const bool empty = covers_nothing(box.size());
    switch (item.kind) {
        case ItemKind::Clip:
            if (!item.as<Clip>()->clip.get()) return DrawChildren::Yes;
            // An empty clip is settled here because `clip_children` is promised a box with
            // positive sides. With `clip` off, the children are drawn even if the box is empty.
            if (empty) return DrawChildren::No;
            renderer.clip_children(box);
            return DrawChildren::Yes;
        case ItemKind::FocusScope:
        case ItemKind::Empty:
        case ItemKind::TouchArea: return DrawChildren::Yes;
        default: break;
    }
    // Children are not confined to this item's box, so they are still drawn when the item itself
    // has no area. Its own colours and texts are not read in that case.
    if (empty) return DrawChildren::Yes;
    switch (item.kind) {
        case ItemKind::Window: renderer.fill_rectangle(box, item.as<WindowItem>()->background.get()); break;
        case ItemKind::Rectangle: renderer.fill_rectangle(box, item.as<Rectangle>()->background.get()); break;
        case ItemKind::BorderRectangle: {
            const auto& r = *item.as<BorderRectangle>();
            renderer.draw_border_rectangle(box, r.background.get(), r.border_width.get(), r.border_radius.get(),
                                           r.border_color.get());
            break;
        }
        case ItemKind::SimpleText: {
            const auto& t = *item.as<SimpleText>();
            renderer.draw_text(box, t.text.get(), text_style(t), std::nullopt);
            break;
        }
        case ItemKind::Text:
        case ItemKind::StyledText: {
            const FullTextProperties& t = full_text(item);
            renderer.draw_text(box, t.text.get(), text_style(t), std::nullopt);
            break;
        }
        case ItemKind::TextInput: {
            const auto& t = *item.as<TextInput>();
            const std::string text = t.text.get();
            const TextStyle style = text_style(t);
            renderer.draw_text(box, text, style, visible_selection(t));
            const float cursor_width = t.text_cursor_width.get();
            if (cursor_width > 0.0f && t.has_focus.get() && t.enabled.get()) {
                renderer.draw_text_cursor(box, text, style,
                                          {char_boundary(text, t.cursor_position.get()), cursor_width});
            }
            break;
        }
        case ItemKind::Image: {
            const auto& image = *item.as<ImageItem>();
            const Image source = image.source.get();
            const Rect target = fit_contain(natural_size(source), box);
            // The box is known to be non-empty here, but an image that could not be decoded is 0 ×
            // 0, and its fitted rectangle is then empty too.
            if (!covers_nothing(target.size())) {
                renderer.draw_image(target, source, image.colorize.get());
            }
            break;
        }
        default: break;
    }
    return DrawChildren::Yes;
}

LayoutInfo item_layout_info(ItemRef item, Orientation orientation, TextMeasurer& measurer) {
    switch (item.kind) {
        case ItemKind::SimpleText: return text_layout_info(*item.as<SimpleText>(), orientation, measurer);
        case ItemKind::Text:
        case ItemKind::StyledText: return text_layout_info(full_text(item), orientation, measurer);
        case ItemKind::TextInput: return text_layout_info(*item.as<TextInput>(), orientation, measurer);
        case ItemKind::Image: return image_layout_info(*item.as<ImageItem>(), orientation);
        default: return kTypeDefaultLayoutInfo;
    }
}

// The right and bottom edges are outside: in a box 100 wide, x = 0 hits and x = 100 does not, so
// two boxes side by side do not both claim the shared edge.
bool contains(Size size, float x, float y) { return x >= 0.0f && y >= 0.0f && x < size.width && y < size.height; }

InputResult handle_pointer_event(TouchArea& area, const PointerEvent& event, Size size) {
    if (!area.enabled.get()) {
        // Clearing `pressed` as well cancels a press in progress: if the area is enabled again
        // before the release, that release finds `pressed` false and does not click.
        area.has_hover.set(false);
        area.pressed.set(false);
        return InputResult::Ignored;
    }
    const bool inside = contains(size, event.x, event.y);
    switch (event.kind) {
        case PointerEventKind::Move:
            area.has_hover.set(inside);
            return inside || area.pressed.get() ? InputResult::Accepted : InputResult::Ignored;
        // `pressed` is left alone, so a release that arrives after the exit can still end the
        // press.
        case PointerEventKind::Exit: area.has_hover.set(false); return InputResult::Ignored;
        case PointerEventKind::Press:
            area.has_hover.set(inside);
            if (!inside) return InputResult::Ignored;
            area.pressed.set(true);
            return InputResult::GrabPointer;
        case PointerEventKind::Release:
            area.has_hover.set(inside);
            if (!area.pressed.get()) return InputResult::Ignored;
            // Cleared before the call, so a `clicked` handler that reads `pressed` sees the press
            // already finished. A release outside skips the click but is still accepted, as it
            // ends this area's press.
            area.pressed.set(false);
            if (inside) area.clicked.call();
            return InputResult::Accepted;
    }
    return InputResult::Ignored;
}

bool handle_wheel(TouchArea& area, float dx, float dy) { return area.enabled.get() && area.scroll_event.call(dx, dy); }

bool handle_key_press(FocusScope& scope, const std::string& text) {
    if (!scope.enabled.get() || !scope.key_pressed.has_handler()) return false;
    scope.key_pressed.call(text);
    return true;
}

void select_all(TextInput& input) {
    input.anchor_position.set(0);
    input.cursor_position.set(static_cast<std::int32_t>(input.text.get().size()));
}

// The direction is kept: the anchor may lie after the cursor, and `selection_range` does the
// sorting. For "aé", anchor 3 and cursor 2 are stored as 3 and 1 and give the range [1, 3).
void set_selection(TextInput& input, std::int32_t anchor, std::int32_t cursor) {
    const std::string text = input.text.get();
    input.anchor_position.set(static_cast<std::int32_t>(char_boundary(text, anchor)));
    input.cursor_position.set(static_cast<std::int32_t>(char_boundary(text, cursor)));
}

// Positions are clamped again on reading because the text may have changed since they were stored.
// If it is now "abcd", stored positions 8 and 2 give [2, 4).
ByteRange selection_range(const TextInput& input) {
    const std::string text = input.text.get();
    const std::size_t anchor = char_boundary(text, input.anchor_position.get());
    const std::size_t cursor = char_boundary(text, input.cursor_position.get());
    return {std::min(anchor, cursor), std::max(anchor, cursor)};
}

std::string selected_text(const TextInput& input) {
    const ByteRange range = selection_range(input);
    // The range start is at most the text's size, which `substr` requires; equal ends give an
    // empty string.
    return input.text.get().substr(range.start, range.end - range.start);
}

}  // namespace tk
