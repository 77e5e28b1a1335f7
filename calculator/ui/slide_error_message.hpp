// The help slide "Error Message": a paragraph over an example of the error field.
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
#include "toolkit/core/property.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/items/items.hpp"
#include "toolkit/layout/layout_cache.hpp"
#include "toolkit/tree/item_tree.hpp"
#include "toolkit/tree/tree_declaration.hpp"

namespace calc::ui {

struct ErrorMessageSlide {
    // It has no parts to place.
    explicit ErrorMessageSlide(const ComponentPlace&) {}

    tk::EmptyItem root;
    tk::Text paragraph;
    tk::EmptyItem frame;
    tk::Rectangle outer;
    tk::Rectangle error_box;
    tk::Clip clip;
    tk::Text error_text;

    tk::Property<float> error_height;  // follows the text's height over 100 ms
    tk::Property<float> error_text_y;
    tk::Property<tk::LayoutCache> column;  // paragraph, frame

    // The slide's elements. `Self` finds the slide in the record that holds it.
    template <auto Self>
    static constexpr auto declaration();
};

template <auto Self>
constexpr auto ErrorMessageSlide::declaration() {
    using R = tk::LocatedRecord<Self>;
    return tk::component<[](R& r) { return &Self(r)->root; }>(
        "error_message_slide", tk::element<[](R& r) { return &Self(r)->paragraph; }, tk::kAccessible>("paragraph"),
        tk::element<[](R& r) { return &Self(r)->frame; }>(
            "frame",
            tk::element<[](R& r) { return &Self(r)->outer; }>(
                "outer", tk::element<[](R& r) { return &Self(r)->error_box; }>(
                             "box", tk::element<[](R& r) { return &Self(r)->clip; }>(
                                        "clip", tk::element<[](R& r) { return &Self(r)->error_text; }>("text"))))));
}

void init_error_message_slide(ErrorMessageSlide& slide, Globals& globals);
tk::Rect error_message_slide_item_geometry(ErrorMessageSlide& slide, std::uint32_t local);
std::optional<std::string> error_message_slide_accessible_text(ErrorMessageSlide& slide, std::uint32_t local,
                                                               tk::AccessibleStringProperty what);

}  // namespace calc::ui
