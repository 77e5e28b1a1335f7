// The help slide "Error Message": a paragraph over an example of the error field.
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

struct ErrorMessageSlide {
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
};

namespace decl {
// The slide's elements; `Slide` finds the slide in the window's record.
template <auto Slide>
constexpr auto error_message_slide() {
    using R = tk::LocatedRecord<Slide>;
    return tk::component<[](R& r) { return &Slide(r)->root; }>(
        "error_message_slide", tk::element<[](R& r) { return &Slide(r)->paragraph; }, tk::kAccessible>("paragraph"),
        tk::element<[](R& r) { return &Slide(r)->frame; }>(
            "error_example_frame",
            tk::element<[](R& r) { return &Slide(r)->outer; }>(
                "error_example_outer",
                tk::element<[](R& r) { return &Slide(r)->error_box; }>(
                    "error_example_box",
                    tk::element<[](R& r) { return &Slide(r)->clip; }>(
                        "error_example_clip",
                        tk::element<[](R& r) { return &Slide(r)->error_text; }>("error_example_text"))))));
}
}  // namespace decl

void init_error_message_slide(ErrorMessageSlide& slide, Globals& globals);
tk::Rect error_message_slide_item_geometry(ErrorMessageSlide& slide, std::uint32_t local);
std::optional<std::string> error_message_slide_accessible_text(ErrorMessageSlide& slide, std::uint32_t local,
                                                               tk::AccessibleStringProperty what);

}  // namespace calc::ui
