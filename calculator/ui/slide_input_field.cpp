#include "slide_input_field.hpp"

#include <vector>

#include "slide_column.hpp"
#include "slide_content.hpp"
#include "slide_nodes.hpp"
#include "support.hpp"
#include "toolkit/core/numeric.hpp"
#include "toolkit/layout/box_layout.hpp"

namespace calc::ui {
namespace {

namespace col = slide_column;
using slide_nodes::cell_of;
using slide_nodes::copy_of;
using slide_nodes::local;
using slide_nodes::locals;
using What = tk::AccessibleStringProperty;

constexpr std::string_view kInput = "input_field_slide";
constexpr tk::NodeRange kInputNodes = WindowTree::interior(kInput);
constexpr std::uint32_t kInExampleRow = local(kInput, "example_row");
constexpr auto kInParagraphs = locals<4>(kInput, "input_field_slide/paragraph");
constexpr std::uint32_t kInFrame = local(kInput, "example_frame");
constexpr std::uint32_t kInView = local(kInput, "example_view");
// The view's own nodes, which it numbers from its root.
constexpr tk::NodeRange kInViewNodes = WindowTree::interior("example_view");
constexpr float kExampleRowHeight = kExpressionViewHeight + 10.0f;
constexpr float kExampleViewWidth = col::kCellWidth - 10.0f;

PiecesModel example_pieces() {
    std::vector<calc_tree::ExpressionPiece> pieces;
    for (const slides::ExamplePiece& piece : slides::kExamplePieces)
        pieces.push_back({std::string(piece.text), piece.id, 0});
    return std::make_shared<const std::vector<calc_tree::ExpressionPiece>>(std::move(pieces));
}
}  // namespace

InputFieldSlide::InputFieldSlide(const PartHost& host, std::uint32_t pieces_node) : example_view(host, pieces_node) {}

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
        return col::centred_in_padded(p->column.get().size(cell_of(kInputNodes, kInExampleRow)), kExpressionViewHeight);
    });
    s.column.set_binding(
        [p, &g] { return col::solve_with_paragraphs({col::fixed(kExampleRowHeight)}, p->paragraphs, g); });
}

tk::Rect input_field_slide_item_geometry(InputFieldSlide& s, std::uint32_t node) {
    if (node == kInExampleRow || copy_of(kInParagraphs, node)) {
        return col::cell_rect(s.column.get(), cell_of(kInputNodes, node));
    }
    if (const std::uint32_t n = kInputNodes.local_base + node; kInViewNodes.contains(n)) {
        return expression_view_item_geometry(s.example_view, kInViewNodes.local(n));
    }
    switch (node) {
        case kInFrame: return {0.0f, 0.0f, col::kCellWidth, s.column.get().size(cell_of(kInputNodes, kInExampleRow))};
        case kInView:
            return {s.example_view.x.get(), s.example_view.y.get(), s.example_view.width.get(), kExpressionViewHeight};
        default: return {};
    }
}

std::optional<std::string> input_field_slide_accessible_text(InputFieldSlide& s, std::uint32_t node, What what) {
    return col::paragraph_label(kInParagraphs, s.paragraphs, node, what);
}

}  // namespace calc::ui
