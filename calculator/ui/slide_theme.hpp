// The help slide "Theme": a working theme key over two paragraphs.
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

struct ThemeSlide {
    explicit ThemeSlide(const ComponentPlace& place);

    tk::EmptyItem root;
    tk::EmptyItem key_row;
    tk::Rectangle frame;
    KeyButton theme_button;
    std::array<tk::Text, slides::kThemeParagraphs.size()> paragraphs;

    tk::Property<std::string> theme_name;
    tk::Property<tk::LayoutCache> column;  // key row, two paragraphs

    // The slide's elements. `Self` finds the slide in the record that holds it.
    template <auto Self>
    static constexpr auto declaration();
};

template <auto Self>
constexpr auto ThemeSlide::declaration() {
    using R = tk::LocatedRecord<Self>;
    return tk::component<[](R& r) { return &Self(r)->root; }>(
        "theme_slide",
        tk::element<[](R& r) { return &Self(r)->key_row; }>(
            "key_row", tk::element<[](R& r) { return &Self(r)->frame; }>(
                           "frame", KeyButton::declaration<[](R& r) { return &Self(r)->theme_button; }>("button"))),
        decl::paragraphs<Self>("paragraph"));
}

void init_theme_slide(ThemeSlide& slide, Globals& globals);
tk::Rect theme_slide_item_geometry(ThemeSlide& slide, std::uint32_t local);
std::optional<std::string> theme_slide_accessible_text(ThemeSlide& slide, std::uint32_t local,
                                                       tk::AccessibleStringProperty what);

}  // namespace calc::ui
