// The help slide "Result Field": three paragraphs and two example results.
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

struct ResultFieldSlide {
    // An example result on its background, in a frame that centres it.
    struct Example {
        tk::EmptyItem frame;
        tk::Rectangle background;
        tk::TextInput result;
    };
    tk::EmptyItem root;
    // The column's order: paragraph, paragraph, example, paragraph, example.
    std::array<tk::Text, 3> paragraphs;
    std::array<Example, 2> examples;

    tk::Property<tk::LayoutCache> column;
};

namespace decl {
// The slide's elements; `Slide` finds the slide in the window's record.
template <auto Slide>
constexpr auto result_field_slide() {
    using R = tk::LocatedRecord<Slide>;
    const auto paragraph = []<std::size_t K>() {
        return tk::element<[](R& r) { return &Slide(r)->paragraphs[K]; }, tk::kAccessible>("paragraph");
    };
    const auto example = []<std::size_t K>() {
        return tk::element<[](R& r) { return &Slide(r)->examples[K].frame; }>(
            "result_example_frame",
            tk::element<[](R& r) { return &Slide(r)->examples[K].background; }>(
                "result_example_background",
                tk::element<[](R& r) { return &Slide(r)->examples[K].result; }, tk::kAccessible>("result_example")));
    };
    // Two paragraphs, the first example, the third paragraph, the second example.
    return tk::component<[](R& r) { return &Slide(r)->root; }>(
        "result_field_slide", tk::nth(0, paragraph.template operator()<0>()),
        tk::nth(1, paragraph.template operator()<1>()), tk::nth(0, example.template operator()<0>()),
        tk::nth(2, paragraph.template operator()<2>()), tk::nth(1, example.template operator()<1>()));
}
}  // namespace decl

void init_result_field_slide(ResultFieldSlide& slide, Globals& globals);
tk::Rect result_field_slide_item_geometry(ResultFieldSlide& slide, std::uint32_t local);
std::optional<std::string> result_field_slide_accessible_text(ResultFieldSlide& slide, std::uint32_t local,
                                                              tk::AccessibleStringProperty what);

}  // namespace calc::ui
