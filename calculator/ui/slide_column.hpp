// What every help slide shares: its size, the paragraphs (declared and
// looked) and the centred column that stacks a slide's cells. Internal to the
// slides.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "globals.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/items/items.hpp"
#include "toolkit/layout/layout_cache.hpp"
#include "toolkit/layout/layout_info.hpp"
#include "toolkit/tree/item_tree.hpp"
#include "toolkit/tree/tree_declaration.hpp"

namespace calc::ui {

// Each slide is a box this large.
inline constexpr float kSlideWidth = 300.0f;
inline constexpr float kSlideHeight = 400.0f;

namespace decl {
// Each paragraph of a slide (the slide found by `Slide`), accessible.
template <auto Slide>
constexpr auto paragraphs(std::string_view name) {
    using R = tk::LocatedRecord<Slide>;
    constexpr std::size_t kCount = std::tuple_size_v<decltype(Slide(std::declval<R&>())->paragraphs)>;
    return tk::each<kCount>([name]<std::size_t K>() {
        return tk::element<[](R& r) { return &Slide(r)->paragraphs[K]; }, tk::kAccessible>(name);
    });
}
}  // namespace decl

namespace slide_column {

// Every cell of a slide's column is this wide, this far from the slide's
// left edge.
inline constexpr float kCellWidth = 280.0f;
inline constexpr float kCellX = 10.0f;

// A help paragraph: centred, word-wrapped at `width`, in the theme's
// foreground colour; 15 px unless the slide says otherwise.
void init_paragraph(tk::Text& paragraph, Theme& theme, std::string_view text, float width, float font_size = 15.0f);

// A cell exactly `length` long.
tk::LayoutInfo fixed(float length);

// A text's own height constraints: its text wrapped at its width, if it wraps.
tk::LayoutInfo height_info(tk::Text& text, Globals& globals);
tk::LayoutInfo height_info(tk::TextInput& text, Globals& globals);

// Each paragraph of a slide with its text, all `width` wide.
template <std::size_t N>
void init_paragraphs(std::array<tk::Text, N>& paragraphs, Theme& theme, const std::array<std::string_view, N>& texts,
                     float width = kCellWidth) {
    for (std::size_t i = 0; i < N; ++i) init_paragraph(paragraphs[i], theme, texts[i], width);
}

// The slide's column over its 400 px: 15 between cells, the block centred.
tk::LayoutCache solve(std::span<const tk::LayoutInfo> cells);
inline tk::LayoutCache solve(std::initializer_list<tk::LayoutInfo> cells) {
    return solve(std::span<const tk::LayoutInfo>(cells.begin(), cells.size()));
}

// The `leading` cells, then each paragraph's height constraints, in order.
template <std::size_t N>
std::vector<tk::LayoutInfo> paragraph_heights(std::array<tk::Text, N>& paragraphs, Globals& globals,
                                              std::initializer_list<tk::LayoutInfo> leading = {}) {
    std::vector<tk::LayoutInfo> cells(leading);
    for (tk::Text& paragraph : paragraphs) cells.push_back(height_info(paragraph, globals));
    return cells;
}

// A column of `leading` cells, then the paragraphs.
template <std::size_t N>
tk::LayoutCache solve_with_paragraphs(std::initializer_list<tk::LayoutInfo> leading,
                                      std::array<tk::Text, N>& paragraphs, Globals& globals) {
    return solve(paragraph_heights(paragraphs, globals, leading));
}

// Cell `cell` of a solved column, as its element stands in the slide.
tk::Rect cell_rect(const tk::LayoutCache& column, std::size_t cell);

// A text's answer to assistive technology: itself as its label, nothing else.
std::optional<std::string> label_of(const tk::Property<std::string>& text, tk::AccessibleStringProperty what);

// The label of whichever paragraph of `family` `node` is; nothing for any
// other node.
template <std::size_t N, typename Paragraphs>
std::optional<std::string> paragraph_label(const std::array<std::uint32_t, N>& family, const Paragraphs& paragraphs,
                                           std::uint32_t node, tk::AccessibleStringProperty what) {
    const std::optional<std::size_t> paragraph = tk::copy_of(family, node);
    if (!paragraph) return std::nullopt;
    return label_of(paragraphs[*paragraph].text, what);
}

// Where a box of `inner` px, padded by 5 on each side, centres its content
// in `outer` px: 5 + (outer − 10 − inner) / 2.
float centred_in_padded(float outer, float inner);

}  // namespace slide_column
}  // namespace calc::ui
