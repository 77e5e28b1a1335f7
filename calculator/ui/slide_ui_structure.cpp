/*
 * Lays out a paragraph above a small diagram made of stacked, labelled boxes. Two separate layouts
 * are at work: the column places the paragraph and the diagram row, and a second one divides the
 * diagram's fixed height among the boxes. Init attaches both as bindings, together with colours
 * that follow the theme. The geometry function reads them on request and gives each rectangle
 * relative to the element's parent, so a label is placed inside its box and not inside the slide.
 */
#include "slide_ui_structure.hpp"

#include <vector>

#include "slide_column.hpp"
#include "slide_content.hpp"
#include "support.hpp"
#include "toolkit/core/numeric.hpp"
#include "toolkit/layout/box_layout.hpp"

namespace calc::ui {
namespace {

namespace col = slide_column;
using What = tk::AccessibleStringProperty;

// The natural size of a text that no layout sizes.
float natural(tk::SimpleText& text, tk::Orientation orientation, Globals& globals) {
    // Reads the text's own properties, so a binding that calls this depends on the text and font
    // settings it measures.
    const tk::LayoutInfo info = text_info(text, orientation, globals);
    return tk::combine_min_preferred(info.preferred, info.min);
}

using Tree = tk::ComponentTree<UiStructureSlide>;
constexpr std::uint32_t kParagraph = Tree::node("paragraph");
constexpr std::uint32_t kDiagramRow = Tree::node("diagram_row");
constexpr std::uint32_t kInnerRow = Tree::node("diagram_inner_row");
constexpr std::uint32_t kPlate = Tree::node("diagram_plate");
constexpr std::uint32_t kDiagram = Tree::node("diagram");
constexpr auto kBoxes = Tree::family<tk::length_of(&UiStructureSlide::boxes)>("diagram_box");
// Takes its size from the boxes, so label K belongs to box K.
constexpr auto kLabels = Tree::family<kBoxes.size()>("diagram_box/label");
constexpr float kPlateWidth = 150.0f;
constexpr float kDiagramWidth = 140.0f;
constexpr float kDiagramHeight = 200.0f;
// The diagram is 200 high and the row 210, just as the plate is 150 wide around a diagram of 140.
constexpr float kDiagramRowHeight = kDiagramHeight + 10.0f;
constexpr float kSmallBoxHeight = 25.0f;
constexpr float kLabelInset = 7.0f;
}  // namespace

void init_ui_structure_slide(UiStructureSlide& s, Globals& g) {
    // Bindings below hold this pointer, the slide's address and a reference to the globals; none
    // of them may move or end before the bindings do.
    Theme* theme = g.theme.get();
    UiStructureSlide* p = &s;
    col::init_paragraph(s.paragraph, *theme, slides::kUiStructureParagraph, col::kCellWidth);
    s.column.set_binding([p, &g] {
        // Cell 0 is the paragraph and cell 1 the diagram row, the order in which the declaration
        // lists them.
        return col::solve({col::height_info(p->paragraph, g), col::fixed(kDiagramRowHeight)});
    });
    s.plate.background.set_binding([theme] { return theme->background.get(); });
    // Three boxes of 25 above the keypad's box, which takes the rest.
    s.diagram_layout.set_binding([] {
        // The small boxes take 3 × 25 = 75 of the 200, so the last starts at 75 and is 125 high.
        // The cells are listed by hand: another diagram label would need another cell here.
        const std::vector<tk::LayoutInfo> cells{col::fixed(kSmallBoxHeight), col::fixed(kSmallBoxHeight),
                                                col::fixed(kSmallBoxHeight), tk::kCellDefaultLayoutInfo};
        return tk::solve_box_layout(
            {.size = kDiagramHeight, .alignment = tk::LayoutAlignment::Stretch, .cells = cells, .groups = {}});
    });
    // The error message's box in the error colours, the others bare.
    constexpr std::size_t kErrorBox = 2;
    for (std::size_t i = 0; i < s.boxes.size(); ++i) {
        tk::BorderRectangle& box = s.boxes[i];
        box.border_width.set_constant(1.0f);
        box.border_color.set_binding([theme] { return theme->foreground.get(); });
        box.border_radius.set_constant();  // the default, kept
        if (i == kErrorBox) {
            // Bound to the dark flag and not set once, so the colour changes when the theme does.
            box.background.set_binding([theme] { return error_background(theme->is_dark.get()); });
        } else {
            box.background.set_constant();
        }
    }
    // The first two labels stand 7 inside their box's sides, the others
    // centred at their own width; the keypad's in the surface's colours.
    const tk::TextHorizontalAlignment sides[] = {tk::TextHorizontalAlignment::Left, tk::TextHorizontalAlignment::Right};
    for (std::size_t i = 0; i < s.box_labels.size(); ++i) {
        tk::SimpleText* label = &s.box_labels[i];
        label->text.set_constant(std::string(slides::kDiagramLabels[i]));
        label->font_size.set_constant(15.0f);
        // The binding keeps a pointer into the slide's label array and measures the label when it
        // is evaluated.
        label->height.set_binding([label, &g] { return natural(*label, tk::Orientation::Vertical, g); });
        label->font_weight.set_constant();  // the defaults, kept
        label->vertical_alignment.set_constant();
        if (i < 2) {
            // 140 - 7 - 7 = 126. The width is fixed, not natural, so that left and right alignment
            // have room to show.
            label->width.set_constant((tk::len(kDiagramWidth) - kLabelInset - kLabelInset).to_float());
            label->horizontal_alignment.set_constant(sides[i]);
            label->color.set_binding([theme] { return theme->foreground.get(); });
        } else {
            label->width.set_binding([label, &g] { return natural(*label, tk::Orientation::Horizontal, g); });
            label->horizontal_alignment.set_constant();
            if (i == kErrorBox) {
                label->color.set_binding([theme] { return error_foreground(theme->is_dark.get()); });
            } else {
                label->color.set_binding([theme] { return theme->surface_foreground.get(); });
            }
        }
    }
}

tk::Rect ui_structure_slide_item_geometry(UiStructureSlide& s, std::uint32_t node) {
    const auto column = [&s] { return s.column.get(); };
    const auto row_height = [&s] { return s.column.get().size(Tree::cell_of(kDiagramRow)); };
    // A box's cell number counts among the boxes and indexes the diagram's layout, not the slide's
    // column.
    if (const std::optional<std::size_t> box = tk::copy_of(kBoxes, node)) {
        const tk::LayoutCache layout = s.diagram_layout.get();
        const std::uint32_t cell = Tree::cell_of(node);
        return {0.0f, layout.position(cell), kDiagramWidth, layout.size(cell)};
    }
    if (const std::optional<std::size_t> label_index = tk::copy_of(kLabels, node)) {
        const std::size_t i = *label_index;
        tk::SimpleText& label = s.box_labels[i];
        const float height = label.height.get();
        const float width = label.width.get();
        const float box_height = s.diagram_layout.get().size(Tree::cell_of(kBoxes[i]));
        // Centres the label in its own box: a label 19 high in a box of 25 gets y = 3.
        const float y = ((tk::len(box_height) - tk::len(height)) / 2).to_float();
        // The first two start at the inset that their width in init was reduced by; the two must
        // change together.
        const float x = i < 2 ? kLabelInset : ((tk::len(kDiagramWidth) - tk::len(width)) / 2).to_float();
        return {x, y, width, height};
    }
    switch (node) {
        case kParagraph:
        case kDiagramRow: return col::cell_rect(column(), Tree::cell_of(node));
        case kInnerRow:
            // In a cell 280 wide the plate starts at (280 - 150) / 2 = 65.
            return {((tk::len(col::kCellWidth) - kPlateWidth) / 2).to_float(), 0.0f, kPlateWidth, row_height()};
        case kPlate: return {0.0f, 0.0f, kPlateWidth, row_height()};
        case kDiagram:
            return {5.0f, col::centred_in_padded(row_height(), kDiagramHeight), kDiagramWidth, kDiagramHeight};
        default: return {};
    }
}

std::optional<std::string> ui_structure_slide_accessible_text(UiStructureSlide& s, std::uint32_t node, What what) {
    // Only the paragraph and the labels have text to report; the boxes and containers end at the
    // empty answer.
    if (node == kParagraph) return col::label_of(s.paragraph.text, what);
    if (const std::optional<std::size_t> label = tk::copy_of(kLabels, node)) {
        return col::label_of(s.box_labels[*label].text, what);
    }
    return std::nullopt;
}

}  // namespace calc::ui
