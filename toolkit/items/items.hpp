// The built-in items: plain structs of properties. What they do lives in
// behaviour.hpp; how they look is the renderer's (renderer.hpp). Where an item
// sits comes from its tree's item_geometry, never from the item itself.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/color.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/items/image.hpp"
#include "toolkit/items/item_ref.hpp"

namespace tk {

enum class TextHorizontalAlignment : std::uint8_t { Left, Center, Right };
enum class TextVerticalAlignment : std::uint8_t { Top, Center, Bottom };
enum class TextWrap : std::uint8_t { NoWrap, WordWrap };
enum class MouseCursor : std::uint8_t { Default, Pointer };

struct WindowItem {
    static constexpr ItemKind kind = ItemKind::Window;
    Property<float> width;
    Property<float> height;
    Property<std::string> title;
    Property<Brush> background;
    // Used by every text that sets no size of its own (font size 0).
    Property<float> default_font_size;
};

// Receives the window's key presses as text. A press is accepted when a
// handler is installed.
struct FocusScope {
    static constexpr ItemKind kind = ItemKind::FocusScope;
    Property<bool> enabled{true};
    Callback<std::string> key_pressed;
};

// A layout box or the top item of a component: nothing of its own.
struct EmptyItem {
    static constexpr ItemKind kind = ItemKind::Empty;
};

struct Rectangle {
    static constexpr ItemKind kind = ItemKind::Rectangle;
    Property<Brush> background;
};

struct BorderRectangle {
    static constexpr ItemKind kind = ItemKind::BorderRectangle;
    Property<Brush> background;
    Property<float> border_width;
    Property<float> border_radius;
    Property<Brush> border_color;
};

// While `clip` is set, children are drawn and hit only inside its box.
struct Clip {
    static constexpr ItemKind kind = ItemKind::Clip;
    Property<bool> clip{true};
};

// The wheel's deltas in logical pixels (dx, dy). The handler answers whether
// it took the event; one it leaves is offered to the touch areas below, then
// to the platform. A handler that answers nothing takes every event.
class ScrollEvent : public CallbackWithResult<bool, float, float> {
public:
    using CallbackWithResult::set_handler;
    template <class F>
    requires std::is_void_v<std::invoke_result_t<F&, float, float>>
    void set_handler(F handler) {
        CallbackWithResult::set_handler([handler = std::move(handler)](float dx, float dy) mutable {
            handler(dx, dy);
            return true;
        });
    }
};

struct TouchArea {
    static constexpr ItemKind kind = ItemKind::TouchArea;
    Property<bool> enabled{true};
    Property<bool> pressed;
    Property<bool> has_hover;
    Property<MouseCursor> mouse_cursor;
    Callback<> clicked;
    ScrollEvent scroll_event;
};

// A plain text: no font family, wrapping or elision of its own.
struct SimpleText {
    static constexpr ItemKind kind = ItemKind::SimpleText;
    Property<float> width;
    Property<float> height;
    Property<std::string> text;
    Property<float> font_size;           // 0: the window's default
    Property<std::int32_t> font_weight;  // 0: regular
    Property<Brush> color;
    Property<TextHorizontalAlignment> horizontal_alignment;
    Property<TextVerticalAlignment> vertical_alignment;
};

// The full set of text properties; Text and StyledText differ only in the
// kind that the item arrays name.
struct FullTextProperties {
    Property<float> width;
    Property<float> height;
    Property<std::string> text;
    Property<std::string> font_family;  // empty: the platform's default
    Property<float> font_size;
    Property<std::int32_t> font_weight;
    Property<bool> font_italic;
    Property<float> letter_spacing;
    Property<Brush> color;
    Property<TextHorizontalAlignment> horizontal_alignment;
    Property<TextVerticalAlignment> vertical_alignment;
    Property<TextWrap> wrap;
};

struct Text : FullTextProperties {
    static constexpr ItemKind kind = ItemKind::Text;
};

struct StyledText : FullTextProperties {
    static constexpr ItemKind kind = ItemKind::StyledText;
};

// A read-only, selectable text field. Positions are byte offsets into `text`.
struct TextInput {
    static constexpr ItemKind kind = ItemKind::TextInput;
    Property<float> width;
    Property<float> height;
    Property<std::string> text;
    Property<std::string> font_family;
    Property<float> font_size;
    Property<std::int32_t> font_weight;
    Property<Brush> color;
    Property<Brush> selection_foreground_color;
    Property<Brush> selection_background_color;
    Property<TextHorizontalAlignment> horizontal_alignment;
    Property<TextVerticalAlignment> vertical_alignment;
    Property<bool> enabled{true};
    Property<bool> has_focus;
    Property<std::int32_t> anchor_position;
    Property<std::int32_t> cursor_position;
    // Drawn at `cursor_position` while the input has the focus; 0: never.
    Property<float> text_cursor_width;
};

// Drawn to fit inside its box, keeping its proportions, centred, with its
// shape painted in `colorize`.
struct ImageItem {
    static constexpr ItemKind kind = ItemKind::Image;
    Property<float> width;
    Property<float> height;
    Property<Image> source;
    Property<Brush> colorize;
};

}  // namespace tk
