// The slides without keys: UI structure, result field, error message and
// about.
#include "slides_plain.hpp"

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

// The natural size of a text that no layout sizes.
float natural(tk::SimpleText& text, tk::Orientation orientation, Globals& globals) {
    // Measures along one orientation only; callers ask for height and width separately.
    const tk::LayoutInfo info = text_info(text, orientation, globals);
    return tk::combine_min_preferred(info.preferred, info.min);
}

}  // namespace

// ---------------------------------------------------------------------------
// UI structure: a paragraph over a diagram of the window's areas.

namespace {
constexpr std::string_view kUi = "ui_structure_slide";
constexpr tk::NodeRange kUiNodes = WindowTree::interior(kUi);
// The path includes the slide's name because other slides have a paragraph too, while the
// diagram's names are used without it.
constexpr std::uint32_t kUiParagraph = local(kUi, "ui_structure_slide/paragraph");
constexpr std::uint32_t kUiDiagramRow = local(kUi, "diagram_row");
constexpr std::uint32_t kUiInnerRow = local(kUi, "diagram_inner_row");
constexpr std::uint32_t kUiPlate = local(kUi, "diagram_plate");
constexpr std::uint32_t kUiDiagram = local(kUi, "diagram");
// The four here and in the labels below must match the number of boxes in the record, since the
// index found is used on its arrays.
constexpr auto kUiBoxes = locals<4>(kUi, "diagram_box");
constexpr auto kUiLabels = locals<4>(kUi, "diagram_box/label");
constexpr float kPlateWidth = 150.0f;
constexpr float kDiagramWidth = 140.0f;
constexpr float kDiagramHeight = 200.0f;
// 200 + 10 = 210, which leaves the diagram's height 10 short of its row.
constexpr float kDiagramRowHeight = kDiagramHeight + 10.0f;
constexpr float kSmallBoxHeight = 25.0f;
constexpr float kLabelInset = 7.0f;
}  // namespace

void init_ui_structure_slide(UiStructureSlide& s, Globals& g) {
    // The raw pointer is copied into the bindings, so the theme must outlive them; the same holds
    // for the slide and the globals.
    Theme* theme = g.theme.get();
    UiStructureSlide* p = &s;
    col::init_paragraph(s.paragraph, *theme, slides::kUiStructureParagraph, col::kCellWidth);
    s.column.set_binding([p, &g] {
        // The list order is the cell order: the geometry function later asks for the paragraph and
        // the diagram row by their places in the tree.
        return col::solve({col::height_info(p->paragraph, g), col::fixed(kDiagramRowHeight)});
    });
    s.plate.background.set_binding([theme] { return theme->background.get(); });
    // Three boxes of 25 above the keypad's box, which takes the rest.
    s.diagram_layout.set_binding([] {
        // Gives cells at 0, 25, 50 and 75, the last one 200 - 75 = 125 high. The binding reads no
        // property, so its result stays the same.
        const std::vector<tk::LayoutInfo> cells{col::fixed(kSmallBoxHeight), col::fixed(kSmallBoxHeight),
                                                col::fixed(kSmallBoxHeight), tk::kCellDefaultLayoutInfo};
        return tk::solve_box_layout(
            tk::BoxLayoutData{kDiagramHeight, 0.0f, 0.0f, 0.0f, tk::LayoutAlignment::Stretch, cells, {}});
    });
    // The error message's box in the error colours, the others bare.
    constexpr std::size_t kErrorBox = 2;
    // Box i is styled by its index alone, so reordering the labels also means moving the error
    // box's index.
    for (std::size_t i = 0; i < s.boxes.size(); ++i) {
        tk::BorderRectangle& box = s.boxes[i];
        box.border_width.set_constant(1.0f);
        box.border_color.set_binding([theme] { return theme->foreground.get(); });
        box.border_radius.set_constant();  // the default, kept
        if (i == kErrorBox) {
            box.background.set_binding([theme] { return error_background(theme->is_dark.get()); });
        } else {
            box.background.set_constant();
        }
    }
    // The first two labels stand 7 inside their box's sides, the others
    // centred at their own width; the keypad's in the surface's colours.
    const tk::TextHorizontalAlignment sides[] = {tk::TextHorizontalAlignment::Left, tk::TextHorizontalAlignment::Right};
    // The labels share the boxes' indexes, which is why the error index serves both loops.
    for (std::size_t i = 0; i < s.box_labels.size(); ++i) {
        tk::SimpleText* label = &s.box_labels[i];
        label->text.set_constant(std::string(slides::kDiagramLabels[i]));
        label->font_size.set_constant(15.0f);
        // Height is measured from the text for all labels; only the width differs between the
        // first two and the rest.
        label->height.set_binding([label, &g] { return natural(*label, tk::Orientation::Vertical, g); });
        label->font_weight.set_constant();  // the defaults, kept
        label->vertical_alignment.set_constant();
        if (i < 2) {
            // Leaves 140 - 7 - 7 = 126. A label as narrow as its text would show no difference
            // between left and right alignment.
            label->width.set_constant((tk::len(kDiagramWidth) - kLabelInset - kLabelInset).to_float());
            label->horizontal_alignment.set_constant(sides[i]);
            label->color.set_binding([theme] { return theme->foreground.get(); });
        } else {
            // The pointer is captured, not the label, so the binding measures the slide's own
            // element.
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
    const auto row_height = [&s] { return s.column.get().size(cell_of(kUiNodes, kUiDiagramRow)); };
    // Boxes are children of the diagram, so the layout's position is used as it is, with no offset
    // for the plate or the row.
    if (const std::optional<std::size_t> box = copy_of(kUiBoxes, node)) {
        const tk::LayoutCache layout = s.diagram_layout.get();
        const std::uint32_t cell = cell_of(kUiNodes, node);
        return {0.0f, layout.position(cell), kDiagramWidth, layout.size(cell)};
    }
    if (const std::optional<std::size_t> label_index = copy_of(kUiLabels, node)) {
        const std::size_t i = *label_index;
        tk::SimpleText& label = s.box_labels[i];
        const float height = label.height.get();
        const float width = label.width.get();
        // The height comes from the box with the same index, because the label is placed relative
        // to that box.
        const float box_height = s.diagram_layout.get().size(cell_of(kUiNodes, kUiBoxes[i]));
        const float y = ((tk::len(box_height) - tk::len(height)) / 2).to_float();
        // The first two use the inset that init took off their width. The others are centred: a
        // label 60 wide in 140 starts at 40.
        const float x = i < 2 ? kLabelInset : ((tk::len(kDiagramWidth) - tk::len(width)) / 2).to_float();
        return {x, y, width, height};
    }
    switch (node) {
        case kUiParagraph:
        case kUiDiagramRow: return col::cell_rect(column(), cell_of(kUiNodes, node));
        // The inner row is centred in the cell and the plate then fills it from 0, so the
        // horizontal offset is applied once.
        case kUiInnerRow:
            return {((tk::len(col::kCellWidth) - kPlateWidth) / 2).to_float(), 0.0f, kPlateWidth, row_height()};
        case kUiPlate: return {0.0f, 0.0f, kPlateWidth, row_height()};
        case kUiDiagram:
            // The 5 is half the difference between the plate's 150 and the diagram's 140.
            return {5.0f, col::centred_in_padded(row_height(), kDiagramHeight), kDiagramWidth, kDiagramHeight};
        default: return {};
    }
}

std::optional<std::string> ui_structure_slide_accessible_text(UiStructureSlide& s, std::uint32_t node, What what) {
    // Paragraph and labels answer with their text; any other number falls through to no answer.
    if (node == kUiParagraph) return col::label_of(s.paragraph.text, what);
    if (const std::optional<std::size_t> label = copy_of(kUiLabels, node)) {
        return col::label_of(s.box_labels[*label].text, what);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Result field: three paragraphs and two example results.

namespace {
constexpr std::string_view kResult = "result_field_slide";
constexpr tk::NodeRange kResultNodes = WindowTree::interior(kResult);
// The counts given to these ranges must agree with the record's arrays of paragraphs and examples,
// which are indexed by the copies found.
constexpr auto kResultParagraphs = locals<3>(kResult, "result_field_slide/paragraph");
constexpr auto kResultFrames = locals<2>(kResult, "result_example_frame");
constexpr auto kResultBackgrounds = locals<2>(kResult, "result_example_background");
constexpr auto kResults = locals<2>(kResult, "result_example");
// Paragraphs and frames are the slide's column: the local node in each cell.
constexpr auto kResultColumn = [] {
    // Each node is stored at its own cell, which yields paragraph, paragraph, frame, paragraph,
    // frame. The array has 3 + 2 = 5 places and is filled at compile time, so a cell number beyond
    // them fails the build.
    std::array<std::uint32_t, kResultParagraphs.size() + kResultFrames.size()> column{};
    for (const std::uint32_t node : kResultParagraphs) column[cell_of(kResultNodes, node)] = node;
    for (const std::uint32_t node : kResultFrames) column[cell_of(kResultNodes, node)] = node;
    return column;
}();
}  // namespace

void init_result_field_slide(ResultFieldSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    // Held by the selection colour's binding, so the palette must outlive the slide's bindings
    // just as the theme must.
    SystemPalette* palette = g.system_palette.get();
    ResultFieldSlide* p = &s;
    col::init_paragraphs(s.paragraphs, *theme, slides::kResultFieldParagraphs);
    for (std::size_t i = 0; i < s.examples.size(); ++i) {
        s.examples[i].background.background.set_binding([theme] { return theme->background.get(); });
        tk::TextInput& result = s.examples[i].result;
        result.text.set_constant(std::string(slides::kExampleResults[i]));
        result.color.set_binding([theme] { return theme->foreground.get(); });
        result.font_size.set_constant(30.0f);
        result.horizontal_alignment.set_constant(tk::TextHorizontalAlignment::Right);
        result.enabled.set_constant(true);
        // Takes 5 off each side: a cell 280 wide leaves 270.
        result.width.set_constant((tk::len(col::kCellWidth) - 5 - 5).to_float());
        result.text_cursor_width.set_constant(1.0f);
        result.selection_background_color.set_constant(tk::Color::from_rgb(0x00, 0x78, 0xd4));
        // The selected text's colour follows the system palette, while the selection's background
        // above is a fixed colour.
        result.selection_foreground_color.set_binding([palette] { return palette->scheme_color.get(); });
        // Captures the address on purpose: capturing the reference by value would try to copy the
        // input element, and the binding would not measure the one on the slide.
        result.height.set_binding([result = &result, &g] { return col::height_info(*result, g).preferred; });
        result.font_family.set_constant();  // the defaults, kept
        result.font_weight.set_constant();
        result.vertical_alignment.set_constant();
    }
    s.column.set_binding([p, &g] {
        std::vector<tk::LayoutInfo> cells;
        // Walks the cells in tree order and lets each node say what it is, so the heights land in
        // the cells that the geometry function reads.
        for (const std::uint32_t node : kResultColumn) {
            if (const std::optional<std::size_t> paragraph = copy_of(kResultParagraphs, node)) {
                cells.push_back(col::height_info(p->paragraphs[*paragraph], g));
            } else if (const std::optional<std::size_t> example = copy_of(kResultFrames, node)) {
                // The result's own height with the box's 5 above and below.
                const tk::LayoutInfo result = col::height_info(p->examples[*example].result, g);
                // The span views the single local value just for this call. A result 36 high makes
                // a cell of 36 + 5 + 5 = 46.
                cells.push_back(
                    tk::box_layout_info_along(std::span(&result, 1), 0.0f, 5.0f, 5.0f, tk::LayoutAlignment::Center));
            }
        }
        return col::solve(cells);
    });
}

tk::Rect result_field_slide_item_geometry(ResultFieldSlide& s, std::uint32_t node) {
    // Tests whether a copy was found, not its index, so copy 0 counts as a match.
    if (copy_of(kResultParagraphs, node) || copy_of(kResultFrames, node)) {
        return col::cell_rect(s.column.get(), cell_of(kResultNodes, node));
    }
    const auto frame_height = [&s](std::size_t example) {
        // The frame's cell gives the height for both the background and the centring of the
        // result, which keeps the two in step.
        return s.column.get().size(cell_of(kResultNodes, kResultFrames[example]));
    };
    if (const std::optional<std::size_t> example = copy_of(kResultBackgrounds, node)) {
        // Relative to the frame, so it starts at 0 and covers it completely.
        return {0.0f, 0.0f, col::kCellWidth, frame_height(*example)};
    }
    if (const std::optional<std::size_t> example = copy_of(kResults, node)) {
        const tk::TextInput& result = s.examples[*example].result;
        const float height = result.height.get();
        // The x of 5 matches the width set in init: 5 + 270 + 5 fills a cell of 280.
        return {5.0f, col::centred_in_padded(frame_height(*example), height), result.width.get(), height};
    }
    return {};
}

std::optional<std::string> result_field_slide_accessible_text(ResultFieldSlide& s, std::uint32_t node, What what) {
    if (const std::optional<std::size_t> paragraph = copy_of(kResultParagraphs, node)) {
        return col::label_of(s.paragraphs[*paragraph].text, what);
    }
    if (const std::optional<std::size_t> example = copy_of(kResults, node)) {
        // The example's number is reported as a value and not as a label, unlike the paragraphs.
        if (what == What::Value) return s.examples[*example].result.text.get();
        // The answer is a literal and does not read the input's enabled property, so the constant
        // set in init and this line must be kept in agreement.
        if (what == What::Enabled || what == What::ReadOnly) return std::string("true");
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Error message: a paragraph over an example of the error field.

namespace {
constexpr std::string_view kError = "error_message_slide";
constexpr tk::NodeRange kErrorNodes = WindowTree::interior(kError);
constexpr std::uint32_t kErrParagraph = local(kError, "error_message_slide/paragraph");
constexpr std::uint32_t kErrFrame = local(kError, "error_example_frame");
constexpr std::uint32_t kErrOuter = local(kError, "error_example_outer");
constexpr std::uint32_t kErrBox = local(kError, "error_example_box");
constexpr std::uint32_t kErrClip = local(kError, "error_example_clip");
constexpr std::uint32_t kErrText = local(kError, "error_example_text");
// Leaves 5 on each side of a cell 280 wide. The box, the clip and the text all use it, so they
// line up horizontally.
constexpr float kErrorWidth = 270.0f;
}  // namespace

void init_error_message_slide(ErrorMessageSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    ErrorMessageSlide* p = &s;
    col::init_paragraph(s.paragraph, *theme, slides::kErrorMessageParagraph, col::kCellWidth);
    s.outer.background.set_binding([theme] { return theme->background.get(); });
    s.error_box.background.set_binding([theme] { return error_background(theme->is_dark.get()); });
    // The box's height is animated separately from the text's, so the text can be taller than the
    // box for a while; the clip hides what stands out.
    s.clip.clip.set_constant(true);
    tk::Text& text = s.error_text;
    text.text.set_constant(std::string(slides::kExampleError));
    text.color.set_binding([theme] { return error_foreground(theme->is_dark.get()); });
    text.font_size.set_constant(20.0f);
    text.font_italic.set_constant(false);
    text.wrap.set_constant(tk::TextWrap::WordWrap);
    // The wrapped text's height depends on its width, so the width must not in turn depend on the
    // height.
    text.width.set_constant(kErrorWidth);
    text.height.set_binding([p, &g] { return col::height_info(p->error_text, g).preferred; });
    text.font_family.set_constant();  // the default, kept
    // Follows the text's height with an animation, so the box's height can lag behind when the
    // text's height changes.
    tk::set_animated_binding<float>(
        s.error_height, [p] { return p->error_text.height.get(); }, kAnimation100ms);
    // Keeps the text centred during the animation, even with a negative offset: a box of 24 around
    // a text of 48 gives (24 - 48) × 0.5 = -12, which cuts top and bottom equally.
    s.error_text_y.set_binding(
        [p] { return ((tk::len(p->error_height.get()) - tk::len(p->error_text.height.get())) * 0.5).to_float(); });
    s.column.set_binding([p, &g] {
        // Uses the animated height, so the row grows with the box: 24 gives a row of 34.
        return col::solve(
            {col::height_info(p->paragraph, g), col::fixed((tk::len(p->error_height.get()) + 10).to_float())});
    });
}

tk::Rect error_message_slide_item_geometry(ErrorMessageSlide& s, std::uint32_t node) {
    // Read from the column at the time of the call, so the outer plate and the centring follow the
    // animated row.
    const auto frame_height = [&s] { return s.column.get().size(cell_of(kErrorNodes, kErrFrame)); };
    switch (node) {
        case kErrParagraph:
        case kErrFrame: return col::cell_rect(s.column.get(), cell_of(kErrorNodes, node));
        case kErrOuter: return {0.0f, 0.0f, col::kCellWidth, frame_height()};
        // One read of the animated height serves both the centring and the size.
        case kErrBox: {
            const float height = s.error_height.get();
            return {5.0f, col::centred_in_padded(frame_height(), height), kErrorWidth, height};
        }
        // Has the box's size but starts at 0, since it lies inside the box.
        case kErrClip: return {0.0f, 0.0f, kErrorWidth, s.error_height.get()};
        // The y may be negative while the box is still growing; it is relative to the clip.
        case kErrText: return {0.0f, s.error_text_y.get(), kErrorWidth, s.error_text.height.get()};
        default: return {};
    }
}

std::optional<std::string> error_message_slide_accessible_text(ErrorMessageSlide& s, std::uint32_t node, What what) {
    // The example error's own text gets no answer here; just the paragraph is reported.
    if (node == kErrParagraph) return col::label_of(s.paragraph.text, what);
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// About: three paragraphs, the first large.

void init_about_slide(AboutSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    AboutSlide* p = &s;
    // Goes through the paragraphs one by one because the first needs its own font size.
    for (std::size_t i = 0; i < s.paragraphs.size(); ++i) {
        col::init_paragraph(s.paragraphs[i], *theme, slides::kAboutParagraphs[i], col::kCellWidth,
                            i == 0 ? slides::kAboutHeadlineSize : 15.0f);
    }
    s.column.set_binding([p, &g] {
        // Heights are solved in array order, so paragraph K must stay cell K in the tree.
        return col::solve(col::paragraph_heights(p->paragraphs, g));
    });
}

namespace {
constexpr tk::NodeRange kAboutNodes = WindowTree::interior("about_slide");
constexpr auto kAboutParagraphs = locals<3>("about_slide", "about_slide/paragraph");
}  // namespace

tk::Rect about_slide_item_geometry(AboutSlide& s, std::uint32_t node) {
    // Other numbers get the zero rectangle first, so a cell number is looked up for paragraphs
    // alone.
    if (!copy_of(kAboutParagraphs, node)) return {};
    return col::cell_rect(s.column.get(), cell_of(kAboutNodes, node));
}

std::optional<std::string> about_slide_accessible_text(AboutSlide& s, std::uint32_t node, What what) {
    // Passes the node range and the paragraphs together; both must have the same order for a node
    // to get its own text.
    return col::paragraph_label(kAboutParagraphs, s.paragraphs, node, what);
}

}  // namespace calc::ui
