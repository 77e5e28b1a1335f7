// The help slide "About": three paragraphs, the first large.
// Its record, its declaration, which numbers its elements locally, and its
// answers by those numbers (see slides.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "component_place.hpp"
#include "globals.hpp"
#include "slide_column.hpp"
#include "slide_content.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/items/items.hpp"
#include "toolkit/layout/layout_cache.hpp"
#include "toolkit/tree/item_tree.hpp"
#include "toolkit/tree/tree_declaration.hpp"

namespace calc::ui {

struct AboutSlide {
    // It has no parts to place.
    explicit AboutSlide(const ComponentPlace&) {}

    tk::EmptyItem root;
    std::array<tk::Text, slides::kAboutParagraphs.size()> paragraphs;

    tk::Property<tk::LayoutCache> column;

    // The slide's elements. `Self` finds the slide in the record that holds it.
    template <auto Self>
    static constexpr auto declaration();
};

template <auto Self>
constexpr auto AboutSlide::declaration() {
    using R = tk::LocatedRecord<Self>;
    return tk::component<[](R& r) { return &Self(r)->root; }>("about_slide", decl::paragraphs<Self>("paragraph"));
}

void init_about_slide(AboutSlide& slide, Globals& globals);
tk::Rect about_slide_item_geometry(AboutSlide& slide, std::uint32_t local);
std::optional<std::string> about_slide_accessible_text(AboutSlide& slide, std::uint32_t local,
                                                       tk::AccessibleStringProperty what);

}  // namespace calc::ui
