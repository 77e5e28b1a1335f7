// The slides without keys: UI structure, result field, error message and
// about.
#include "slides_plain.hpp"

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
    const tk::LayoutInfo info = text_info(text, orientation, globals);
    return tk::combine_min_preferred(info.preferred, info.min);
}

}  // namespace

// ---------------------------------------------------------------------------
// UI structure: a paragraph over a diagram of the window's areas.

namespace {
enum UiStructureNode : std::uint32_t {
    kUiParagraph = 1,
    kUiDiagramRow,
    kUiInnerRow,
    kUiPlate,
    kUiDiagram,
    kUiFirstBox,
    kUiFirstLabel = kUiFirstBox + 4,
    kUiEnd = kUiFirstLabel + 4,
};
constexpr float kPlateWidth = 150.0f;
constexpr float kDiagramWidth = 140.0f;
constexpr float kDiagramHeight = 200.0f;
constexpr float kDiagramRowHeight = kDiagramHeight + 10.0f;
constexpr float kSmallBoxHeight = 25.0f;
constexpr float kLabelInset = 7.0f;
}  // namespace

void init_ui_structure_slide(UiStructureSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    UiStructureSlide* p = &s;
    col::init_paragraph(s.paragraph, *theme, slides::kUiStructureParagraph, col::kCellWidth);
    s.column.set_binding([p, &g] {
        return col::solve({col::height_info(p->paragraph, g), col::fixed(kDiagramRowHeight)});
    });
    s.plate.background.set_binding([theme] { return theme->background.get(); });
    // Three boxes of 25 above the keypad's box, which takes the rest.
    s.diagram_layout.set_binding([] {
        const std::vector<tk::LayoutInfo> cells{col::fixed(kSmallBoxHeight), col::fixed(kSmallBoxHeight),
                                                col::fixed(kSmallBoxHeight), tk::kCellDefaultLayoutInfo};
        return tk::solve_box_layout(
            tk::BoxLayoutData{kDiagramHeight, 0.0f, 0.0f, 0.0f, tk::LayoutAlignment::Stretch, cells, {}});
    });
    for (std::size_t i = 0; i < s.boxes.size(); ++i) {
        tk::BorderRectangle& box = s.boxes[i];
        box.border_width.set(1.0f);
        box.border_color.set_binding([theme] { return theme->foreground.get(); });
        box.border_width.set_constant();
        box.border_radius.set_constant();
        tk::SimpleText& label = s.box_labels[i];
        label.text.set(std::string(slides::kDiagramLabels[i]));
        label.font_size.set(15.0f);
        label.height.set_binding([l = &label, &g] { return natural(*l, tk::Orientation::Vertical, g); });
        label.text.set_constant();
        label.font_size.set_constant();
        label.font_weight.set_constant();
        label.vertical_alignment.set_constant();
    }
    s.boxes[2].background.set_binding([theme] { return error_background(theme->is_dark.get()); });
    s.boxes[0].background.set_constant();
    s.boxes[1].background.set_constant();
    s.boxes[3].background.set_constant();
    // The first two stand 7 inside their box's sides, the others centred.
    const tk::TextHorizontalAlignment sides[] = {tk::TextHorizontalAlignment::Left, tk::TextHorizontalAlignment::Right};
    for (std::size_t i = 0; i < 2; ++i) {
        s.box_labels[i].width.set((tk::len(kDiagramWidth) - kLabelInset - kLabelInset).to_float());
        s.box_labels[i].horizontal_alignment.set(sides[i]);
        s.box_labels[i].color.set_binding([theme] { return theme->foreground.get(); });
        s.box_labels[i].width.set_constant();
    }
    for (std::size_t i = 2; i < 4; ++i) {
        tk::SimpleText* label = &s.box_labels[i];
        label->width.set_binding([label, &g] { return natural(*label, tk::Orientation::Horizontal, g); });
    }
    s.box_labels[2].color.set_binding([theme] { return error_foreground(theme->is_dark.get()); });
    s.box_labels[3].color.set_binding([theme] { return theme->surface_foreground.get(); });
    for (tk::SimpleText& label : s.box_labels) label.horizontal_alignment.set_constant();
}

tk::Rect ui_structure_slide_item_geometry(UiStructureSlide& s, std::uint32_t local) {
    const auto column = [&s] { return s.column.get(); };
    if (local >= kUiFirstBox && local < kUiFirstLabel) {
        const std::size_t box = local - kUiFirstBox;
        const tk::LayoutCache layout = s.diagram_layout.get();
        return {0.0f, layout.at(2 * box), kDiagramWidth, layout.at(2 * box + 1)};
    }
    if (local >= kUiFirstLabel && local < kUiEnd) {
        const std::size_t i = local - kUiFirstLabel;
        tk::SimpleText& label = s.box_labels[i];
        const float height = label.height.get();
        const float width = label.width.get();
        const float box_height = i == 3 ? s.diagram_layout.get().at(7) : kSmallBoxHeight;
        const float y = ((tk::len(box_height) - tk::len(height)) / 2).to_float();
        const float x = i < 2 ? kLabelInset : ((tk::len(kDiagramWidth) - tk::len(width)) / 2).to_float();
        return {x, y, width, height};
    }
    switch (local) {
        case kUiParagraph: return col::cell_rect(column(), 0);
        case kUiDiagramRow: return col::cell_rect(column(), 1);
        case kUiInnerRow:
            return {((tk::len(col::kCellWidth) - kPlateWidth) / 2).to_float(), 0.0f, kPlateWidth, column().at(3)};
        case kUiPlate: return {0.0f, 0.0f, kPlateWidth, column().at(3)};
        case kUiDiagram:
            return {5.0f, col::centred_in_padded(column().at(3), kDiagramHeight), kDiagramWidth, kDiagramHeight};
        default: return {};
    }
}

std::optional<std::string> ui_structure_slide_accessible_text(UiStructureSlide& s, std::uint32_t local, What what) {
    if (local == kUiParagraph) return col::label_of(s.paragraph.text, what);
    if (local >= kUiFirstLabel && local < kUiEnd) return col::label_of(s.box_labels[local - kUiFirstLabel].text, what);
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Result field: three paragraphs and two example results.

namespace {
// The column's cells in order, and the element of each.
enum class ResultCell : std::uint8_t { Paragraph, Example };
struct ResultCellSpec {
    ResultCell kind;
    std::size_t index;  // among the paragraphs or the examples
};
constexpr std::array<ResultCellSpec, 5> kResultCells{{{ResultCell::Paragraph, 0},
                                                      {ResultCell::Paragraph, 1},
                                                      {ResultCell::Example, 0},
                                                      {ResultCell::Paragraph, 2},
                                                      {ResultCell::Example, 1}}};
// Local numbers: the five cells, then each example's box and result.
constexpr std::uint32_t kResultFirstBox = kResultCells.size() + 1;

std::uint32_t result_cell_local(ResultCell kind, std::size_t index) {
    for (std::size_t c = 0; c < kResultCells.size(); ++c) {
        if (kResultCells[c].kind == kind && kResultCells[c].index == index) return static_cast<std::uint32_t>(c + 1);
    }
    return 0;
}
}  // namespace

void init_result_field_slide(ResultFieldSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    SystemPalette* palette = g.system_palette.get();
    ResultFieldSlide* p = &s;
    for (std::size_t i = 0; i < s.paragraphs.size(); ++i) {
        col::init_paragraph(s.paragraphs[i], *theme, slides::kResultFieldParagraphs[i], col::kCellWidth);
    }
    for (std::size_t i = 0; i < s.examples.size(); ++i) {
        s.examples[i].background.background.set_binding([theme] { return theme->background.get(); });
        tk::TextInput& result = s.examples[i].result;
        result.text.set(std::string(slides::kExampleResults[i]));
        result.color.set_binding([theme] { return theme->foreground.get(); });
        result.font_size.set(30.0f);
        result.horizontal_alignment.set(tk::TextHorizontalAlignment::Right);
        result.enabled.set(true);
        result.width.set((tk::len(col::kCellWidth) - 5 - 5).to_float());
        result.selection_background_color.set(tk::Color::from_rgb(0x00, 0x78, 0xd4));
        result.selection_foreground_color.set_binding([palette] { return palette->scheme_color.get(); });
        result.height.set_binding([result = &result, &g] { return col::height_info(*result, g).preferred; });
        result.text.set_constant();
        result.font_size.set_constant();
        result.font_family.set_constant();
        result.font_weight.set_constant();
        result.horizontal_alignment.set_constant();
        result.vertical_alignment.set_constant();
        result.enabled.set_constant();
        result.width.set_constant();
        result.selection_background_color.set_constant();
    }
    s.column.set_binding([p, &g] {
        std::vector<tk::LayoutInfo> cells;
        for (const ResultCellSpec& cell : kResultCells) {
            if (cell.kind == ResultCell::Paragraph) {
                cells.push_back(col::height_info(p->paragraphs[cell.index], g));
            } else {
                // The result's own height with the box's 5 above and below.
                const tk::LayoutInfo result = col::height_info(p->examples[cell.index].result, g);
                cells.push_back(
                    tk::box_layout_info_along(std::span(&result, 1), 0.0f, 5.0f, 5.0f, tk::LayoutAlignment::Center));
            }
        }
        return tk::solve_box_layout(
            tk::BoxLayoutData{kSlideHeight, 15.0f, 0.0f, 0.0f, tk::LayoutAlignment::Center, cells, {}});
    });
}

tk::Rect result_field_slide_item_geometry(ResultFieldSlide& s, std::uint32_t local) {
    if (local >= 1 && local < kResultFirstBox) return col::cell_rect(s.column.get(), local - 1);
    if (local < kResultFirstBox || local >= kResultFirstBox + 2 * s.examples.size()) return {};
    const std::size_t example = (local - kResultFirstBox) / 2;
    const float frame_height = s.column.get().at(2 * (result_cell_local(ResultCell::Example, example) - 1) + 1);
    if ((local - kResultFirstBox) % 2 == 0) return {0.0f, 0.0f, col::kCellWidth, frame_height};
    const tk::TextInput& result = s.examples[example].result;
    const float height = result.height.get();
    return {5.0f, col::centred_in_padded(frame_height, height), result.width.get(), height};
}

std::optional<std::string> result_field_slide_accessible_text(ResultFieldSlide& s, std::uint32_t local, What what) {
    if (local >= 1 && local < kResultFirstBox) {
        const ResultCellSpec& cell = kResultCells[local - 1];
        if (cell.kind == ResultCell::Paragraph) return col::label_of(s.paragraphs[cell.index].text, what);
        return std::nullopt;
    }
    if (local >= kResultFirstBox && local < kResultFirstBox + 2 * s.examples.size() &&
        (local - kResultFirstBox) % 2 == 1) {
        if (what == What::Value) return s.examples[(local - kResultFirstBox) / 2].result.text.get();
        if (what == What::Enabled || what == What::ReadOnly) return std::string("true");
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Error message: a paragraph over an example of the error field.

namespace {
enum ErrorNode : std::uint32_t { kErrParagraph = 1, kErrFrame, kErrOuter, kErrBox, kErrClip, kErrText };
constexpr float kErrorWidth = 270.0f;
}  // namespace

void init_error_message_slide(ErrorMessageSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    ErrorMessageSlide* p = &s;
    col::init_paragraph(s.paragraph, *theme, slides::kErrorMessageParagraph, col::kCellWidth);
    s.outer.background.set_binding([theme] { return theme->background.get(); });
    s.error_box.background.set_binding([theme] { return error_background(theme->is_dark.get()); });
    s.clip.clip.set(true);
    s.clip.clip.set_constant();
    tk::Text& text = s.error_text;
    text.text.set(std::string(slides::kExampleError));
    text.color.set_binding([theme] { return error_foreground(theme->is_dark.get()); });
    text.font_size.set(20.0f);
    text.font_italic.set(false);
    text.wrap.set(tk::TextWrap::WordWrap);
    text.width.set(kErrorWidth);
    text.height.set_binding([p, &g] { return col::height_info(p->error_text, g).preferred; });
    text.text.set_constant();
    text.font_family.set_constant();
    text.font_size.set_constant();
    text.font_italic.set_constant();
    text.wrap.set_constant();
    text.width.set_constant();
    tk::set_animated_binding<float>(
        s.error_height, [p] { return p->error_text.height.get(); }, kAnimation100ms);
    s.error_text_y.set_binding(
        [p] { return ((tk::len(p->error_height.get()) - tk::len(p->error_text.height.get())) * 0.5).to_float(); });
    s.column.set_binding([p, &g] {
        return col::solve(
            {col::height_info(p->paragraph, g), col::fixed((tk::len(p->error_height.get()) + 10).to_float())});
    });
}

tk::Rect error_message_slide_item_geometry(ErrorMessageSlide& s, std::uint32_t local) {
    switch (local) {
        case kErrParagraph: return col::cell_rect(s.column.get(), 0);
        case kErrFrame: return col::cell_rect(s.column.get(), 1);
        case kErrOuter: return {0.0f, 0.0f, col::kCellWidth, s.column.get().at(3)};
        case kErrBox: {
            const float height = s.error_height.get();
            return {5.0f, col::centred_in_padded(s.column.get().at(3), height), kErrorWidth, height};
        }
        case kErrClip: return {0.0f, 0.0f, kErrorWidth, s.error_height.get()};
        case kErrText: return {0.0f, s.error_text_y.get(), kErrorWidth, s.error_text.height.get()};
        default: return {};
    }
}

std::optional<std::string> error_message_slide_accessible_text(ErrorMessageSlide& s, std::uint32_t local, What what) {
    if (local == kErrParagraph) return col::label_of(s.paragraph.text, what);
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// About: three paragraphs, the first large.

void init_about_slide(AboutSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    AboutSlide* p = &s;
    for (std::size_t i = 0; i < s.paragraphs.size(); ++i) {
        col::init_paragraph(s.paragraphs[i], *theme, slides::kAboutParagraphs[i], col::kCellWidth,
                            i == 0 ? slides::kAboutHeadlineSize : 15.0f);
    }
    s.column.set_binding([p, &g] {
        return col::solve({col::height_info(p->paragraphs[0], g), col::height_info(p->paragraphs[1], g),
                           col::height_info(p->paragraphs[2], g)});
    });
}

tk::Rect about_slide_item_geometry(AboutSlide& s, std::uint32_t local) {
    if (local < 1 || local > s.paragraphs.size()) return {};
    return col::cell_rect(s.column.get(), local - 1);
}

std::optional<std::string> about_slide_accessible_text(AboutSlide& s, std::uint32_t local, What what) {
    if (local < 1 || local > s.paragraphs.size()) return std::nullopt;
    return col::label_of(s.paragraphs[local - 1].text, what);
}

}  // namespace calc::ui
