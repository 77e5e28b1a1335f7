/*
 * Places a live ExpressionView, fed with a fixed sample expression, above the explaining
 * paragraphs. The slide owns the view and sets its pieces, selection, position and width, while
 * the view answers for the nodes inside it. Geometry requests are therefore split: the column's
 * cells, the frame and the view's own rectangle are worked out here, and inner nodes are
 * renumbered and handed on.
 */
#include "slide_input_field.hpp"

#include <vector>

#include "slide_column.hpp"
#include "slide_content.hpp"

namespace calc::ui {
namespace {

namespace col = slide_column;
using What = tk::AccessibleStringProperty;

using Tree = tk::ComponentTree<InputFieldSlide>;
constexpr std::uint32_t kExampleRow = Tree::node("example_row");
constexpr auto kParagraphs = Tree::family<tk::length_of(&InputFieldSlide::paragraphs)>("paragraph");
constexpr std::uint32_t kFrame = Tree::node("example_frame");
constexpr std::uint32_t kView = Tree::node("example_view");
// The view's own nodes, which it numbers from its root.
constexpr tk::NodeRange kViewNodes = Tree::interior_at(kView);
// Forwarding a renumbered node works only if the subtree under kView has the same shape as the
// view's own tree, so a mismatch stops the build.
static_assert(Tree::embeds<tk::ComponentTree<ExpressionView>>(kView));

// Leaves 5 px above and below the view; the width on the next line does the same at left and
// right, 280 - 10 = 270.
constexpr float kExampleRowHeight = kExpressionViewHeight + 10.0f;
constexpr float kExampleViewWidth = col::kCellWidth - 10.0f;

PiecesModel example_pieces() {
    // The pieces "cos(" and ")" share id 3, the value given to selected_id, so one selection
    // covers both ends of the inner function.
    std::vector<calc_tree::ExpressionPiece> pieces;
    for (const slides::ExamplePiece& piece : slides::kExamplePieces)
        pieces.push_back({std::string(piece.text), piece.id, 0});
    return std::make_shared<const std::vector<calc_tree::ExpressionPiece>>(std::move(pieces));
}
}  // namespace

// The view learns where its nodes begin within the slide, the same base that the geometry function
// takes off again.
InputFieldSlide::InputFieldSlide(const ComponentPlace& place) : example_view(place.inner(kViewNodes.local_base)) {}

void init_input_field_slide(InputFieldSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    InputFieldSlide* p = &s;
    init_expression_view(s.example_view);
    col::init_paragraphs(s.paragraphs, *theme, slides::kInputFieldParagraphs);
    s.example_frame.background.set_binding([theme] { return theme->background.get(); });
    s.example_view.pieces.set_binding(example_pieces);
    s.example_view.selected_id.set_constant(slides::kExampleSelectedId);
    s.example_view.width.set_constant(kExampleViewWidth);
    s.example_view.x.set_constant(5.0f);
    s.example_view.y.set_binding([p] {
        // The row is the view's height plus 10, so this comes to 5, matching x.
        return col::centred_in_padded(p->column.get().size(Tree::cell_of(kExampleRow)), kExpressionViewHeight);
    });
    s.column.set_binding(
        [p, &g] { return col::solve_with_paragraphs({col::fixed(kExampleRowHeight)}, p->paragraphs, g); });
}

tk::Rect input_field_slide_item_geometry(InputFieldSlide& s, std::uint32_t node) {
    if (node == kExampleRow || tk::copy_of(kParagraphs, node)) {
        return col::cell_rect(s.column.get(), Tree::cell_of(node));
    }
    // The view counts from its own root, so the slide's number has to be made local before the
    // call.
    if (kViewNodes.contains(node)) return expression_view_item_geometry(s.example_view, kViewNodes.local(node));
    switch (node) {
        case kFrame: return {0.0f, 0.0f, col::kCellWidth, s.column.get().size(Tree::cell_of(kExampleRow))};
        case kView:
            return {s.example_view.x.get(), s.example_view.y.get(), s.example_view.width.get(), kExpressionViewHeight};
        default: return {};
    }
}

std::optional<std::string> input_field_slide_accessible_text(InputFieldSlide& s, std::uint32_t node, What what) {
    // The sample expression has no answer here, whichever of its nodes is asked about.
    return col::paragraph_label(kParagraphs, s.paragraphs, node, what);
}

}  // namespace calc::ui
