// What each built-in item does: how it is drawn, how big it wants to be, and
// how it answers pointer and key input. The backend supplies drawing and
// measuring (renderer.hpp) and finds which item an event is for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/items/geometry.hpp"
#include "toolkit/items/item_ref.hpp"
#include "toolkit/items/items.hpp"
#include "toolkit/items/renderer.hpp"
#include "toolkit/layout/layout_info.hpp"

namespace tk {

// --- Drawing ---------------------------------------------------------------

enum class DrawChildren : std::uint8_t { Yes, No };

// Draws `item` into `box`, its rectangle from its tree's item_geometry (in
// whatever coordinates the renderer works in). An item whose box has a width
// or height of 0 or less (or NaN) draws nothing; only a clipping clip then
// hides its children too.
DrawChildren draw_item(ItemRef item, const Rect& box, ItemRenderer& renderer);

// The image's own rectangle inside `box`: scaled by the smaller of the two
// ratios so it fits, centred. Empty when the image has no size.
Rect fit_contain(NaturalSize image, const Rect& box);

TextStyle text_style(const SimpleText& text);
TextStyle text_style(const FullTextProperties& text);
// A text input's line shows from its start when it is wider than the input,
// cut at the input's edges; one that fits follows the alignment.
TextStyle text_style(const TextInput& input);

// --- Size ------------------------------------------------------------------

// The item's own layout info along `orientation`. Texts: the measured width
// as it is and the measured height rounded up to a whole pixel, as minimum
// and preferred (a wrapping text has no horizontal minimum, and is measured
// wrapped at its width vertically);
// images: their natural width, and vertically their width scaled by the
// natural aspect; every other item the type default.
// A text's answer reads only what its size depends on: the text, its font
// (family, size, weight, italic, letter spacing), its wrapping, and its
// width only when it wraps and only vertically. A text that does not wrap
// can therefore bind its own width and height to this answer, and a binding
// that asks is not evaluated again when the text changes colour.
LayoutInfo item_layout_info(ItemRef item, Orientation orientation, TextMeasurer& measurer);

// --- Pointer ---------------------------------------------------------------

// Pointer events for the primary button, in the item's own coordinates.
enum class PointerEventKind : std::uint8_t { Move, Press, Release, Exit };
struct PointerEvent {
    PointerEventKind kind = PointerEventKind::Move;
    float x = 0.0f;
    float y = 0.0f;
};

enum class InputResult : std::uint8_t {
    Ignored,
    Accepted,
    GrabPointer,  // send the following events here until the release
};

// Whether the point lies in a box of `size` at the origin.
bool contains(Size size, float x, float y);

// Hover follows the pointer; a press inside grabs the pointer and sets
// `pressed`; the release clears it and clicks when it happens inside. A
// disabled touch area takes nothing and shows neither hover nor press.
InputResult handle_pointer_event(TouchArea& area, const PointerEvent& event, Size size);

// The wheel goes to `scroll_event`; taken when an enabled area's handler
// takes it.
bool handle_wheel(TouchArea& area, float dx, float dy);

// --- Keys ------------------------------------------------------------------

// A key press as text; accepted when the scope is enabled and has a handler.
bool handle_key_press(FocusScope& scope, const std::string& text);

// The read-only text input keeps copy and select-all and passes every other
// key on. Positions are byte offsets, clamped to the text and moved back to
// the start of the character they fall into.
void select_all(TextInput& input);
void set_selection(TextInput& input, std::int32_t anchor, std::int32_t cursor);
// The selection's byte range [start, end), ordered and clamped to the text.
struct ByteRange {
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};
ByteRange selection_range(const TextInput& input);
std::string selected_text(const TextInput& input);

}  // namespace tk
