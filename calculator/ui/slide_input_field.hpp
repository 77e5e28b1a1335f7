// The help slide "Input Field": an example expression over four paragraphs.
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

struct InputFieldSlide {
    // `pieces_node`: the window's dynamic node that holds the example's pieces.
    InputFieldSlide(const PartHost& host, std::uint32_t pieces_node);

    tk::EmptyItem root;
    tk::EmptyItem example_row;
    tk::Rectangle example_frame;
    ExpressionView example_view;
    std::array<tk::Text, 4> paragraphs;

    tk::Property<tk::LayoutCache> column;  // example row, four paragraphs
};

namespace decl {
// The slide's elements; `Slide` finds the slide in the window's record.
template <auto Slide>
constexpr auto input_field_slide() {
    using R = tk::LocatedRecord<Slide>;
    return tk::component<[](R& r) { return &Slide(r)->root; }>(
        "input_field_slide",
        tk::element<[](R& r) { return &Slide(r)->example_row; }>(
            "example_row",
            tk::element<[](R& r) { return &Slide(r)->example_frame; }>(
                "example_frame", expression_view<[](R& r) { return &Slide(r)->example_view; }>("example_view"))),
        paragraphs<Slide>("paragraph"));
}
}  // namespace decl

void init_input_field_slide(InputFieldSlide& slide, Globals& globals);
tk::Rect input_field_slide_item_geometry(InputFieldSlide& slide, std::uint32_t local);
std::optional<std::string> input_field_slide_accessible_text(InputFieldSlide& slide, std::uint32_t local,
                                                             tk::AccessibleStringProperty what);

}  // namespace calc::ui
