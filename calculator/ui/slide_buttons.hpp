// The help slide "Buttons": two example keys over three paragraphs.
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

struct ButtonsSlide {
    ButtonsSlide(const PartHost& host, const std::array<KeyPartNodes, 2>& key_parts);

    tk::EmptyItem root;
    tk::EmptyItem examples_row;
    tk::EmptyItem paragraph_column;
    std::array<KeyButton, 2> example_keys;  // ordinary look, then accent look
    std::array<tk::Text, 3> paragraphs;

    tk::Property<tk::LayoutCache> column;  // examples row, paragraph column
    tk::Property<tk::LayoutCache> row;     // the two keys along x
    tk::Property<tk::LayoutCache> paragraph_layout;
};

namespace decl {
// The slide's elements; `Slide` finds the slide in the window's record.
template <auto Slide>
constexpr auto buttons_slide() {
    using R = tk::LocatedRecord<Slide>;
    return tk::component<[](R& r) { return &Slide(r)->root; }>(
        "buttons_slide",
        tk::element<[](R& r) { return &Slide(r)->examples_row; }>(
            "buttons_examples_row", tk::each<2>([]<std::size_t K>() {
                return key_button<[](R& r) { return &Slide(r)->example_keys[K]; }>("example_key");
            })),
        tk::element<[](R& r) { return &Slide(r)->paragraph_column; }>("buttons_paragraph_column",
                                                                      paragraphs<Slide>("paragraph")));
}
}  // namespace decl

void init_buttons_slide(ButtonsSlide& slide, Globals& globals);
tk::Rect buttons_slide_item_geometry(ButtonsSlide& slide, std::uint32_t local);
std::optional<std::string> buttons_slide_accessible_text(ButtonsSlide& slide, std::uint32_t local,
                                                         tk::AccessibleStringProperty what);

}  // namespace calc::ui
