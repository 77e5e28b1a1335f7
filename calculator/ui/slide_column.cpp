/*
 * Gives help slides their paragraph setup, the height constraints of their texts and the column
 * that turns constraints into rectangles. A slide passes one LayoutInfo per cell to solve and
 * keeps the returned cache. It then asks cell_rect for a cell by index, so that index must follow
 * the order in which the cells were passed.
 */
#include "slide_column.hpp"

#include <vector>

#include "support.hpp"
#include "toolkit/core/numeric.hpp"
#include "toolkit/layout/box_layout.hpp"

namespace calc::ui::slide_column {

void init_paragraph(tk::Text& paragraph, Theme& theme, std::string_view text, float width, float font_size) {
    Theme* t = &theme;
    // The colour alone is bound, so it follows the theme; the binding holds the theme's address,
    // which must outlive the paragraph.
    paragraph.color.set_binding([t] { return t->foreground.get(); });
    paragraph.font_size.set_constant(font_size);
    paragraph.horizontal_alignment.set_constant(tk::TextHorizontalAlignment::Center);
    paragraph.wrap.set_constant(tk::TextWrap::WordWrap);
    paragraph.text.set_constant(std::string(text));
    paragraph.width.set_constant(width);
    paragraph.font_family.set_constant();  // the defaults, kept
    paragraph.font_weight.set_constant();
    paragraph.font_italic.set_constant();
    paragraph.letter_spacing.set_constant();
    paragraph.vertical_alignment.set_constant();
}

tk::LayoutInfo fixed(float length) { return {.max = length, .min = length, .preferred = length}; }

tk::LayoutInfo height_info(tk::Text& text, Globals& globals) {
    return text_info(text, tk::Orientation::Vertical, globals);
}

tk::LayoutInfo height_info(tk::TextInput& text, Globals& globals) {
    return text_info(text, tk::Orientation::Vertical, globals);
}

tk::LayoutCache solve(std::span<const tk::LayoutInfo> cells) {
    // Fixed cells of 100 and 85 plus the 15 between them make a block of 200, which starts at 100.
    return tk::solve_box_layout({.size = kSlideHeight,
                                 .spacing = 15.0f,
                                 .alignment = tk::LayoutAlignment::Center,
                                 .cells = cells,
                                 .groups = {}});
}

tk::Rect cell_rect(const tk::LayoutCache& column, std::size_t cell) {
    return {kCellX, column.position(cell), kCellWidth, column.size(cell)};
}

std::optional<std::string> label_of(const tk::Property<std::string>& text, tk::AccessibleStringProperty what) {
    if (what != tk::AccessibleStringProperty::Label) return std::nullopt;
    return text.get();
}

// Outer 60 and inner 40 give 5 + (60 - 10 - 40) / 2 = 10; an inner above outer - 10 gives less
// than 5.
float centred_in_padded(float outer, float inner) {
    return (tk::len(5.0f) + (tk::len(outer) - 10 - tk::len(inner)) / 2).to_float();
}

}  // namespace calc::ui::slide_column
