// The help slide "Buttons": two example keys over three paragraphs.
// Its record, its declaration, which numbers its elements locally, and its
// answers by those numbers (see slides.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "component_place.hpp"
#include "globals.hpp"
#include "key_button.hpp"
#include "slide_column.hpp"
#include "slide_content.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/items/items.hpp"
#include "toolkit/layout/layout_cache.hpp"
#include "toolkit/tree/item_tree.hpp"

namespace calc::ui {

struct ButtonsSlide {
    explicit ButtonsSlide(const ComponentPlace& place);

    tk::EmptyItem root;
    tk::EmptyItem examples_row;
    tk::EmptyItem paragraph_column;
    std::array<KeyButton, 2> example_keys;  // ordinary look, then accent look
    std::array<tk::Text, slides::kButtonsParagraphs.size()> paragraphs;

    tk::Property<tk::LayoutCache> column;  // examples row, paragraph column
    tk::Property<tk::LayoutCache> row;     // the two keys along x
    tk::Property<tk::LayoutCache> paragraph_layout;

    // The slide's elements. `Self` finds the slide in the record that holds it.
    template <auto Self>
    static constexpr auto declaration();
};

template <auto Self>
constexpr auto ButtonsSlide::declaration() {
    using R = tk::LocatedRecord<Self>;
    return tk::component<[](R& r) { return &Self(r)->root; }>(
        "buttons_slide",
        tk::element<[](R& r) { return &Self(r)->examples_row; }>(
            "examples_row", tk::each<tk::length_of(&ButtonsSlide::example_keys)>([]<std::size_t K>() {
                return KeyButton::declaration<[](R& r) { return &Self(r)->example_keys[K]; }>("example_key");
            })),
        tk::element<[](R& r) { return &Self(r)->paragraph_column; }>("paragraph_column",
                                                                     decl::paragraphs<Self>("paragraph")));
}

void init_buttons_slide(ButtonsSlide& slide, Globals& globals);
tk::Rect buttons_slide_item_geometry(ButtonsSlide& slide, std::uint32_t local);
std::optional<std::string> buttons_slide_accessible_text(ButtonsSlide& slide, std::uint32_t local,
                                                         tk::AccessibleStringProperty what);

}  // namespace calc::ui
