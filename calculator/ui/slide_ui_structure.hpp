// The help slide "UI Structure": a paragraph over a diagram of the window's areas.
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

struct UiStructureSlide {
    tk::EmptyItem root;
    tk::Text paragraph;
    tk::EmptyItem diagram_row;
    tk::EmptyItem inner_row;
    tk::Rectangle plate;
    tk::EmptyItem diagram;
    std::array<tk::BorderRectangle, 4> boxes;
    std::array<tk::SimpleText, 4> box_labels;

    tk::Property<tk::LayoutCache> column;  // paragraph, diagram row
    tk::Property<tk::LayoutCache> diagram_layout;
};

namespace decl {
// The slide's elements; `Slide` finds the slide in the window's record.
template <auto Slide>
constexpr auto ui_structure_slide() {
    using R = tk::LocatedRecord<Slide>;
    return tk::component<[](R& r) { return &Slide(r)->root; }>(
        "ui_structure_slide", tk::element<[](R& r) { return &Slide(r)->paragraph; }, tk::kAccessible>("paragraph"),
        tk::element<[](R& r) { return &Slide(r)->diagram_row; }>(
            "diagram_row",
            tk::element<[](R& r) { return &Slide(r)->inner_row; }>(
                "diagram_inner_row",
                tk::element<[](R& r) { return &Slide(r)->plate; }>(
                    "diagram_plate",
                    tk::element<[](R& r) { return &Slide(r)->diagram; }>(
                        "diagram", tk::each<4>([]<std::size_t K>() {
                            return tk::element<[](R& r) { return &Slide(r)->boxes[K]; }>(
                                "diagram_box",
                                tk::element<[](R& r) { return &Slide(r)->box_labels[K]; }, tk::kAccessible>("label"));
                        }))))));
}
}  // namespace decl

void init_ui_structure_slide(UiStructureSlide& slide, Globals& globals);
tk::Rect ui_structure_slide_item_geometry(UiStructureSlide& slide, std::uint32_t local);
std::optional<std::string> ui_structure_slide_accessible_text(UiStructureSlide& slide, std::uint32_t local,
                                                              tk::AccessibleStringProperty what);

}  // namespace calc::ui
