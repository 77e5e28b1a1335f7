// The help slide "About": three paragraphs, the first large.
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

struct AboutSlide {
    tk::EmptyItem root;
    std::array<tk::Text, 3> paragraphs;

    tk::Property<tk::LayoutCache> column;
};

namespace decl {
// The slide's elements; `Slide` finds the slide in the window's record.
template <auto Slide>
constexpr auto about_slide() {
    using R = tk::LocatedRecord<Slide>;
    return tk::component<[](R& r) { return &Slide(r)->root; }>("about_slide", paragraphs<Slide>("paragraph"));
}
}  // namespace decl

void init_about_slide(AboutSlide& slide, Globals& globals);
tk::Rect about_slide_item_geometry(AboutSlide& slide, std::uint32_t local);
std::optional<std::string> about_slide_accessible_text(AboutSlide& slide, std::uint32_t local,
                                                       tk::AccessibleStringProperty what);

}  // namespace calc::ui
