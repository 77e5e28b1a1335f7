// The help slide "Theme": a working theme key over two paragraphs.
// Its record, where its elements hang in the window's tree, and its answers
// by local node number (see slides.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "declare.hpp"
#include "expression_view.hpp"
#include "globals.hpp"
#include "key_button.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/items/items.hpp"
#include "toolkit/layout/layout_cache.hpp"
#include "toolkit/tree/item_tree.hpp"

namespace calc::ui {

struct ThemeSlide {
    ThemeSlide(const PartHost& host, const KeyPartNodes& key_parts);

    tk::EmptyItem root;
    tk::EmptyItem key_row;
    tk::Rectangle frame;
    KeyButton theme_button;
    std::array<tk::Text, 2> paragraphs;

    tk::Property<std::string> theme_name;
    tk::Property<tk::LayoutCache> column;  // key row, two paragraphs
};

namespace decl {
// The slide's elements; `Slide` finds the slide in the window's record.
template <auto Slide>
constexpr auto theme_slide() {
    using R = tk::LocatedRecord<Slide>;
    return tk::component<[](R& r) { return &Slide(r)->root; }>(
        "theme_slide",
        tk::element<[](R& r) { return &Slide(r)->key_row; }>(
            "theme_key_row",
            tk::element<[](R& r) { return &Slide(r)->frame; }>(
                "theme_button_frame", key_button<[](R& r) { return &Slide(r)->theme_button; }>("theme_button"))),
        paragraphs<Slide>("paragraph"));
}
}  // namespace decl

void init_theme_slide(ThemeSlide& slide, Globals& globals);
tk::Rect theme_slide_item_geometry(ThemeSlide& slide, std::uint32_t local);
std::optional<std::string> theme_slide_accessible_text(ThemeSlide& slide, std::uint32_t local,
                                                       tk::AccessibleStringProperty what);

}  // namespace calc::ui
