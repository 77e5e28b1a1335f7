// The help slide "Input Field": an example expression over four paragraphs.
// Its record, its declaration, which numbers its elements locally, and its
// answers by those numbers (see slides.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "component_place.hpp"
#include "expression_view.hpp"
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

struct InputFieldSlide {
    explicit InputFieldSlide(const ComponentPlace& place);

    tk::EmptyItem root;
    tk::EmptyItem example_row;
    tk::Rectangle example_frame;
    ExpressionView example_view;
    std::array<tk::Text, slides::kInputFieldParagraphs.size()> paragraphs;

    tk::Property<tk::LayoutCache> column;  // example row, four paragraphs

    // The slide's elements. `Self` finds the slide in the record that holds it.
    template <auto Self>
    static constexpr auto declaration();
};

template <auto Self>
constexpr auto InputFieldSlide::declaration() {
    using R = tk::LocatedRecord<Self>;
    return tk::component<[](R& r) { return &Self(r)->root; }>(
        "input_field_slide",
        tk::element<[](R& r) { return &Self(r)->example_row; }>(
            "example_row",
            tk::element<[](R& r) { return &Self(r)->example_frame; }>(
                "example_frame",
                ExpressionView::declaration<[](R& r) { return &Self(r)->example_view; }>("example_view"))),
        decl::paragraphs<Self>("paragraph"));
}

void init_input_field_slide(InputFieldSlide& slide, Globals& globals);
tk::Rect input_field_slide_item_geometry(InputFieldSlide& slide, std::uint32_t local);
std::optional<std::string> input_field_slide_accessible_text(InputFieldSlide& slide, std::uint32_t local,
                                                             tk::AccessibleStringProperty what);

}  // namespace calc::ui
