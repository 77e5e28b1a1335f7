// The help slide "UI Structure": a paragraph over a diagram of the window's areas.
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

struct UiStructureSlide {
    // It has no parts to place.
    explicit UiStructureSlide(const ComponentPlace&) {}

    tk::EmptyItem root;
    tk::Text paragraph;
    tk::EmptyItem diagram_row;
    tk::EmptyItem inner_row;
    tk::Rectangle plate;
    tk::EmptyItem diagram;
    std::array<tk::BorderRectangle, slides::kDiagramLabels.size()> boxes;
    std::array<tk::SimpleText, slides::kDiagramLabels.size()> box_labels;

    tk::Property<tk::LayoutCache> column;  // paragraph, diagram row
    tk::Property<tk::LayoutCache> diagram_layout;

    // The slide's elements. `Self` finds the slide in the record that holds it.
    template <auto Self>
    static constexpr auto declaration();
};

template <auto Self>
constexpr auto UiStructureSlide::declaration() {
    using R = tk::LocatedRecord<Self>;
    return tk::component<[](R& r) { return &Self(r)->root; }>(
        "ui_structure_slide", tk::element<[](R& r) { return &Self(r)->paragraph; }, tk::kAccessible>("paragraph"),
        tk::element<[](R& r) { return &Self(r)->diagram_row; }>(
            "diagram_row",
            tk::element<[](R& r) { return &Self(r)->inner_row; }>(
                "diagram_inner_row",
                tk::element<[](R& r) { return &Self(r)->plate; }>(
                    "diagram_plate",
                    tk::element<[](R& r) { return &Self(r)->diagram; }>(
                        "diagram", tk::each<tk::length_of(&UiStructureSlide::boxes)>([]<std::size_t K>() {
                            return tk::element<[](R& r) { return &Self(r)->boxes[K]; }>(
                                "diagram_box",
                                tk::element<[](R& r) { return &Self(r)->box_labels[K]; }, tk::kAccessible>("label"));
                        }))))));
}

void init_ui_structure_slide(UiStructureSlide& slide, Globals& globals);
tk::Rect ui_structure_slide_item_geometry(UiStructureSlide& slide, std::uint32_t local);
std::optional<std::string> ui_structure_slide_accessible_text(UiStructureSlide& slide, std::uint32_t local,
                                                              tk::AccessibleStringProperty what);

}  // namespace calc::ui
