// The help slide "Result Field": three paragraphs and two example results.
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

struct ResultFieldSlide {
    // It has no parts to place.
    explicit ResultFieldSlide(const ComponentPlace&) {}

    // An example result on its background, in a frame that centres it.
    struct Example {
        tk::EmptyItem frame;
        tk::Rectangle background;
        tk::TextInput result;
    };
    tk::EmptyItem root;
    // The column's order: paragraph, paragraph, example, paragraph, example.
    std::array<tk::Text, slides::kResultFieldParagraphs.size()> paragraphs;
    std::array<Example, slides::kExampleResults.size()> examples;

    tk::Property<tk::LayoutCache> column;

    // The slide's elements. `Self` finds the slide in the record that holds it.
    template <auto Self>
    static constexpr auto declaration();
};

template <auto Self>
constexpr auto ResultFieldSlide::declaration() {
    using R = tk::LocatedRecord<Self>;
    const auto paragraph = []<std::size_t K>() {
        return tk::element<[](R& r) { return &Self(r)->paragraphs[K]; }, tk::kAccessible>("paragraph");
    };
    const auto example = []<std::size_t K>() {
        return tk::element<[](R& r) { return &Self(r)->examples[K].frame; }>(
            "example", tk::element<[](R& r) { return &Self(r)->examples[K].background; }>(
                           "background",
                           tk::element<[](R& r) { return &Self(r)->examples[K].result; }, tk::kAccessible>("result")));
    };
    // Two paragraphs, the first example, the third paragraph, the second example.
    return tk::component<[](R& r) { return &Self(r)->root; }>(
        "result_field_slide", tk::nth(0, paragraph.template operator()<0>()),
        tk::nth(1, paragraph.template operator()<1>()), tk::nth(0, example.template operator()<0>()),
        tk::nth(2, paragraph.template operator()<2>()), tk::nth(1, example.template operator()<1>()));
}

void init_result_field_slide(ResultFieldSlide& slide, Globals& globals);
tk::Rect result_field_slide_item_geometry(ResultFieldSlide& slide, std::uint32_t local);
std::optional<std::string> result_field_slide_accessible_text(ResultFieldSlide& slide, std::uint32_t local,
                                                              tk::AccessibleStringProperty what);

}  // namespace calc::ui
