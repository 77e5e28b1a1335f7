// `ExpressionView`: a horizontally scrolling row of expression pieces in
// Space Mono, the pieces of one node highlighted in the accent colour.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "calc_tree/calc_tree.hpp"
#include "component_place.hpp"
#include "toolkit/core/change_tracker.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/items/items.hpp"
#include "toolkit/layout/layout_cache.hpp"
#include "toolkit/tree/dynamic_nodes.hpp"
#include "toolkit/tree/tree_declaration.hpp"

namespace calc::ui {

using PiecesModel = std::shared_ptr<const std::vector<calc_tree::ExpressionPiece>>;

// The height of the strip, the same in every instance.
inline constexpr float kExpressionViewHeight = 60.0f;
// One step of `scroll_offset`, in pixels.
inline constexpr float kScrollStep = 12.0f;

struct ExpressionView {
    explicit ExpressionView(const ComponentPlace& place);
    ExpressionView(const ExpressionView&) = delete;
    ExpressionView& operator=(const ExpressionView&) = delete;

    // Inputs, set or bound by the user.
    tk::Property<PiecesModel> pieces;
    tk::Property<std::int32_t> selected_id;
    tk::Property<std::int32_t> scroll_offset;
    tk::Property<float> width;
    tk::Property<float> x;
    tk::Property<float> y;

    // Where the row starts (0 or negative); written only by the scroll
    // handlers, followed by the drawn row over 100 ms.
    tk::Property<float> viewport_x;
    tk::Property<float> row_x;
    tk::Property<float> content_width;
    tk::Property<tk::LayoutCache> row_layout;

    // Items: the view, its clip, the touch area that takes the wheel, the row.
    tk::EmptyItem root;
    tk::Clip clip;
    tk::TouchArea touch;
    tk::EmptyItem row;
    tk::Repeater<calc_tree::ExpressionPiece> repeater;

    tk::ChangeTracker<std::int32_t> scroll_tracker;
    tk::ChangeTracker<float> extent_tracker;

    const PartHost& host;
    const std::uint32_t pieces_node;  // the owner's dynamic node that holds the pieces

    // The view's elements: its root, clip, touch area, row and the pieces on
    // it. `Self` finds the view in the record that holds it.
    template <auto Self>
    static constexpr auto declaration(std::string_view name = "expression_view");
};

template <auto Self>
constexpr auto ExpressionView::declaration(std::string_view name) {
    using R = tk::LocatedRecord<Self>;
    return tk::component<[](R& r) { return &Self(r)->root; }>(
        name, tk::element<[](R& r) { return &Self(r)->clip; }>(
                  "clip", tk::element<[](R& r) { return &Self(r)->touch; }>(
                              "touch", tk::element<[](R& r) { return &Self(r)->row; }>(
                                           "row", tk::dynamic<[](R& r) { return &Self(r)->repeater; }>("pieces")))));
}

// Attaches the view's own bindings (an empty model, scrolling by
// `scroll_offset` by default, the row's layout, the animated row position)
// and its wheel handler. Evaluates nothing.
void init_expression_view(ExpressionView& view);

// Installs the trackers that move the row: to `scroll_offset` when it changes,
// and back within the scroll range when the content or the view narrows.
// Needs the window adapter (they measure the pieces at once).
void start_expression_view(ExpressionView& view);

// The furthest the row can move to the left: never below 0.
float scroll_extent(const ExpressionView& view);

// Geometry of the view's own nodes below its root, by their number from it
// (clip, touch area, row); any other number gives the zero rectangle.
tk::Rect expression_view_item_geometry(ExpressionView& view, std::uint32_t local_node);

// What the wheel does: both deltas move the row sideways, within its range.
// Returns whether the event was taken.
bool expression_view_wheel(ExpressionView& view, float dx, float dy);

}  // namespace calc::ui
