// What the items need from the backend: drawing and measuring. Item behaviour
// (behaviour.hpp) turns properties into these calls, so the backend never
// decides what an item means, only how it looks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/core/color.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/items/image.hpp"
#include "toolkit/items/items.hpp"

namespace tk {

// How a line wider than its box is shown. Spill: where its alignment puts
// it, reaching past the box. FromStart: from its first character at the
// box's left edge, cut at the box's left and right edges, so that its
// beginning is never lost (a text input's line).
enum class TextOverflow : std::uint8_t { Spill, FromStart };

// A text as drawn or measured, gathered from whichever text item holds it.
struct TextStyle {
    std::string font_family;  // empty: the platform's default
    float font_size = 0.0f;   // 0: the window's default
    std::int32_t font_weight = 0;
    bool italic = false;
    float letter_spacing = 0.0f;
    Color color;
    TextHorizontalAlignment horizontal_alignment = TextHorizontalAlignment::Left;
    TextVerticalAlignment vertical_alignment = TextVerticalAlignment::Top;
    TextWrap wrap = TextWrap::NoWrap;
    TextOverflow overflow = TextOverflow::Spill;
};

// A selection inside a drawn text: [start, end) in bytes, with its colours.
struct TextSelection {
    std::size_t start = 0;
    std::size_t end = 0;
    Color foreground;
    Color background;
    friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

// The text cursor of a focused text input: before the byte `position` of
// its text, `width` wide, one line high, in the text's colour.
struct TextCursor {
    std::size_t position = 0;
    float width = 0.0f;
};

class TextMeasurer {
public:
    // The natural size of a text in logical pixels, not rounded: its widest
    // line and the height of all its lines; with a wrap width, lines also
    // break at word boundaries to fit it.
    virtual Size measure_text(std::string_view text, const TextStyle& style, std::optional<float> wrap_width) = 0;

protected:
    ~TextMeasurer() = default;
};

// Every box handed over has a positive width and height; the item behaviour
// has already dropped the empty ones.
class ItemRenderer {
public:
    virtual void fill_rectangle(const Rect& box, Color background) = 0;
    virtual void draw_border_rectangle(const Rect& box, Color background, float border_width, float border_radius,
                                       Color border_color) = 0;
    virtual void draw_text(const Rect& box, std::string_view text, const TextStyle& style,
                           const std::optional<TextSelection>& selection) = 0;
    // Called right after draw_text() with the same text, box and style.
    virtual void draw_text_cursor(const Rect& box, std::string_view text, const TextStyle& style,
                                  const TextCursor& cursor) = 0;
    // `target` is the image's own rectangle, already fitted into its box.
    virtual void draw_image(const Rect& target, const Image& image, Color tint) = 0;
    // Narrows the clip for the item's children (the backend restores it
    // after them).
    virtual void clip_children(const Rect& box) = 0;

protected:
    ~ItemRenderer() = default;
};

}  // namespace tk
