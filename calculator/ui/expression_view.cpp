/*
 * Builds and drives a one-line strip of text pieces that scrolls sideways. The repeater turns each
 * entry of `pieces` into a small item tree; the widths of those trees give `content_width`, and
 * the row layout solved at that width places every piece. `viewport_x` is the scroll state: the
 * wheel and `scroll_offset` both move it within its range, and `row_x` follows it for drawing.
 * `init_expression_view` attaches the bindings and must run before `start_expression_view`, whose
 * trackers read them.
 */
#include "expression_view.hpp"

#include <array>
#include <cmath>
#include <limits>

#include "part_tree.hpp"
#include "support.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/tree/item_tree_family.hpp"

namespace calc::ui {
namespace {

// ---------------------------------------------------------------------------
// One piece: a text exactly as wide as it is, 60 high, in the row at the
// place the row's layout gives its index.

struct PieceRecord {
    // `view` is a plain pointer into the owner's record, so bindings that go through it are
    // guarded by `link.owner` and run only while the owner's tree lives.
    explicit PieceRecord(ExpressionView* v) : view(v), link{v->host.self, v->pieces_node, v->host.globals} {}
    tk::Text text;
    tk::Property<float> x;
    tk::Property<std::int32_t> row;
    tk::Property<calc_tree::ExpressionPiece> data;
    ExpressionView* view;
    PartPlace link;
    tk::ItemTreeWeak self;
};

struct Piece : PartTree<PieceRecord, &PieceRecord::text, tk::AccessibleRole::Text> {
    // Read untracked, so whoever asks for the index does not come to depend on the row number.
    static std::size_t subtree_index(Record& r) { return static_cast<std::size_t>(r.row.get_untracked()); }
    static tk::LayoutInfo layout_info(Record& r, tk::Orientation orientation) {
        if (orientation == tk::Orientation::Vertical) return text_info(r.text, orientation, *r.link.globals);
        // Neither stretches nor shrinks: exactly as wide as its text, which
        // its width already holds.
        const float width = r.text.width.get();
        return {.max = width, .min = width, .preferred = width};
    }
    // The tree has one item, the text at index 0. Its x comes from the row's layout, and every
    // other index gives the zero rectangle.
    static tk::Rect item_geometry(Record& r, std::uint32_t index) {
        if (index != 0) return {};
        const float width = r.text.width.get();
        return {r.x.get(), 0.0f, width, kExpressionViewHeight};
    }
    // Answers only for the text's label; otherwise it returns false and leaves `result` untouched.
    static bool accessible_label(Record& r, std::uint32_t index, tk::AccessibleStringProperty what,
                                 std::string& result) {
        if (index != 0 || what != tk::AccessibleStringProperty::Label) return false;
        result = r.data.get().text;
        return true;
    }
};

// Only attaches bindings and constants, so it can run before `row` and `data` hold their values.
void install_piece(PieceRecord& r) {
    PieceRecord* p = &r;
    r.text.text.set_binding([p] { return p->data.get().text; });
    r.text.font_family.set_constant("Space Mono");
    r.text.font_size.set_constant(20.0f);
    r.text.vertical_alignment.set_constant(tk::TextVerticalAlignment::Center);
    r.text.height.set_constant(kExpressionViewHeight);
    r.text.color.set_binding(while_alive<tk::Brush>(&r.link.owner, [p] {
        Theme& theme = *p->link.globals->theme;
        // Every piece whose id equals `selected_id` takes the accent colour, so several pieces of
        // one node light up together.
        const bool selected =
            std::abs(static_cast<double>(p->data.get().id) - static_cast<double>(p->view->selected_id.get())) < 1e-6;
        return selected ? theme.accent.get() : theme.foreground.get();
    }));
    // Measured from the text alone, never from the row's layout: the layout is computed from this
    // width, and reading it here would make a cycle.
    r.text.width.set_binding(
        [p] { return text_info(p->text, tk::Orientation::Horizontal, *p->link.globals).preferred; });
    r.x.set_binding(while_alive<float>(&r.link.owner, [p] {
        const tk::LayoutCache layout = p->view->row_layout.get();
        // The row's cells are its pieces, in row order.
        const std::size_t cell = static_cast<std::size_t>(std::max(p->row.get(), 0));
        // The cache holds two numbers per cell, so three pieces make six numbers and cells 0 to 2.
        // A row past the end gets 0 instead of reading outside the cache. Negative rows are raised
        // to 0 above, since the cast would turn them into huge indices.
        return cell < layout.size() / 2 ? layout.position(cell) : 0.0f;
    }));
    r.text.wrap.set_constant();  // the default, kept
}

// Pieces are made while a layout binding is being evaluated; untracked keeps what their creation
// reads from becoming a dependency of that binding.
tk::ItemTreeRc make_piece(ExpressionView& view, std::size_t row, const calc_tree::ExpressionPiece& data) {
    return tk::untracked([&] {
        tk::ItemTreeRc piece = tk::make_item_tree<Piece>(&view);
        PieceRecord& r = *tk::record_of<Piece>(piece.borrow());
        install_piece(r);
        r.row.set(static_cast<std::int32_t>(row));
        r.data.set(data);
        return piece;
    });
}

// Keeps the existing tree and writes only its inputs; text, colour, width and position follow
// through the bindings.
void update_piece(const tk::ItemTreeRc& piece, std::size_t row, const calc_tree::ExpressionPiece& data) {
    tk::untracked([&] {
        PieceRecord& r = *tk::record_of<Piece>(piece.borrow());
        r.row.set(static_cast<std::int32_t>(row));
        r.data.set(data);
    });
}

// The row's cells: each piece fixed at its own width.
std::vector<tk::LayoutInfo> row_cells(ExpressionView& view) {
    // Comes first so that the size and instances read below match the current model.
    view.repeater.ensure_updated();
    std::vector<tk::LayoutInfo> cells;
    cells.reserve(view.repeater.size());
    for (std::size_t i = 0; i < view.repeater.size(); ++i) {
        const tk::ItemTreeRc& piece = view.repeater.instance(i);
        cells.push_back(piece.vtable().layout_info(piece.borrow(), tk::Orientation::Horizontal));
    }
    return cells;
}

// The view's own nodes below its root, numbered from its own declaration.
using ViewTree = tk::ComponentTree<ExpressionView>;
// These numbers count from the view's own root. With a base of 10, local node k is the owner's
// node 10 + k.
constexpr std::uint32_t kClipNode = ViewTree::node("clip");
constexpr std::uint32_t kTouchNode = ViewTree::node("touch");
constexpr std::uint32_t kRowNode = ViewTree::node("row");
constexpr std::uint32_t kPiecesNode = ViewTree::node("pieces");

// Holds the value between -extent and 0; `extent` must not be negative. With extent 50, -80
// becomes -50 and 5 becomes 0.
float clamp_to_range(float candidate, float extent) { return std::max(-extent, std::min(candidate, 0.0f)); }

// `viewport_x` in steps, rounded half away from zero, held to the int range.
std::int32_t steps_of(float viewport_x) {
    // Dividing by -12 turns a leftward shift into a positive count: -30 gives 2.5, so 3 steps. NaN
    // and out-of-range values are caught before the cast, which is undefined for them.
    const double steps = std::round(static_cast<double>(viewport_x) / -12.0);
    if (std::isnan(steps)) return 0;
    if (steps <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (steps >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(steps);
}

// Offset 3 asks for -36. From -30 the row moves there, or to the end of its range if that is
// nearer; from -36.05 nothing is written, so rounding differences cause no further change.
void scroll_to(ExpressionView& view, std::int32_t offset) {
    // Negated as a 32-bit integer: the smallest value stays what it is.
    const std::int64_t negated = offset == std::numeric_limits<std::int32_t>::min() ? offset : -std::int64_t{offset};
    const double target = static_cast<double>(negated) * 12.0;
    const float current = view.viewport_x.get_untracked();
    if (std::abs(static_cast<double>(current) - target) > 0.1) {
        view.viewport_x.set(clamp_to_range(static_cast<float>(target), scroll_extent(view)));
    }
}

}  // namespace

// The repeater's lambda keeps `this`, so the view must stay at its address. `host` is a reference
// and must outlive the view.
ExpressionView::ExpressionView(const ComponentPlace& place)
    : repeater([this](std::size_t row, const calc_tree::ExpressionPiece& data) { return make_piece(*this, row, data); },
               update_piece),
      host(place.host),
      pieces_node(place.base + kPiecesNode) {}

// Content 300 in a width of 200 gives 100; content 150 gives 0. Both reads are tracked, so a
// binding or tracker that calls this follows either one.
float scroll_extent(const ExpressionView& view) { return std::max(0.0f, view.content_width.get() - view.width.get()); }

// Run this before giving `pieces` or `scroll_offset` a binding of your own, since the defaults set
// here would replace it.
void init_expression_view(ExpressionView& view) {
    ExpressionView* v = &view;
    view.pieces.set_binding([] { return std::make_shared<const std::vector<calc_tree::ExpressionPiece>>(); });
    view.scroll_offset.set_binding([v] { return steps_of(v->viewport_x.get()); });
    view.repeater.model.set_binding([v] { return v->pieces.get(); });
    view.row_layout.set_binding([v] {
        const std::vector<tk::LayoutInfo> cells = row_cells(*v);
        return tk::solve_box_layout(
            {.size = v->content_width.get(), .alignment = tk::LayoutAlignment::Stretch, .cells = cells, .groups = {}});
    });
    // With no spacing or padding this is the sum of the widths: 30, 12 and 20 give 62, and the
    // pieces then start at 0, 30 and 42.
    view.content_width.set_binding([v] {
        const std::vector<tk::LayoutInfo> cells = row_cells(*v);
        return tk::box_layout_info_along(cells, 0.0f, 0.0f, 0.0f, tk::LayoutAlignment::Stretch).preferred;
    });
    // Scrolling computes with `viewport_x`, which jumps at once, so wheel events during the
    // animation add up from the target and not from the moving row.
    tk::set_animated_binding<float>(
        view.row_x, [v] { return v->viewport_x.get(); }, kAnimation100ms);
    view.viewport_x.set(0.0f);
    view.clip.clip.set_constant(true);
    view.touch.enabled.set_constant(true);
    view.touch.scroll_event.set_handler([v](float dx, float dy) { return expression_view_wheel(*v, dx, dy); });
}

void start_expression_view(ExpressionView& view) {
    ExpressionView* v = &view;
    view.scroll_tracker.init([v] { return v->scroll_offset.get(); },
                             [v](const std::int32_t& offset) { scroll_to(*v, offset); });
    // The content shrinks (Backspace) or the view widens: without this the
    // row could stay scrolled past its end and show nothing.
    view.extent_tracker.init([v] { return scroll_extent(*v); },
                             [v](const float& extent) {
                                 // With `viewport_x` at -90 and the extent down to 40, the row
                                 // goes to -40. A position still in range is not written again.
                                 const float current = v->viewport_x.get_untracked();
                                 const float held = clamp_to_range(current, extent);
                                 if (held != current) v->viewport_x.set(held);
                             });
}

// An event with no movement is declined; any other is taken, even when the row is already at its
// end. At -20, deltas of -5 and -10 lead to -35, if the range allows it.
bool expression_view_wheel(ExpressionView& view, float dx, float dy) {
    if (std::abs(static_cast<double>(dx)) < 1e-6 && std::abs(static_cast<double>(dy)) < 1e-6) return false;
    const double candidate =
        static_cast<double>(dy) + static_cast<double>(view.viewport_x.get_untracked()) + static_cast<double>(dx);
    view.viewport_x.set(clamp_to_range(static_cast<float>(candidate), scroll_extent(view)));
    return true;
}

// The row uses the animated `row_x`, so it is drawn and hit where it currently appears. The
// pieces' node falls to the default, as each piece gives its own geometry.
tk::Rect expression_view_item_geometry(ExpressionView& view, std::uint32_t local_node) {
    switch (local_node) {
        case kClipNode:
        case kTouchNode: return {0.0f, 0.0f, view.width.get(), kExpressionViewHeight};
        case kRowNode: return {view.row_x.get(), 0.0f, view.content_width.get(), kExpressionViewHeight};
        default: return {};
    }
}

}  // namespace calc::ui
