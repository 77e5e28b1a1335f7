// The slides with live examples (buttons, input field, theme) and the set of
// seven as the window reaches it.
#include "slides.hpp"

#include <vector>

#include "icons.hpp"
#include "slide_column.hpp"
#include "slide_content.hpp"
#include "slide_nodes.hpp"
#include "slides_plain.hpp"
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

constexpr tk::Size kExampleKeySize{90.0f, 60.0f};

KeyButton example_key(const PartHost& host, KeyPartNodes nodes) {
    return KeyButton(host, nodes, {std::string(slides::kExampleLabel), tk::Image{}, 10.0f, kExampleKeySize});
}

}  // namespace

// ---------------------------------------------------------------------------
// Buttons: two example keys over three paragraphs.

namespace {
constexpr std::string_view kButtons = "buttons_slide";
constexpr tk::NodeRange kButtonsNodes = WindowTree::interior(kButtons);
constexpr std::uint32_t kBtnExamplesRow = local(kButtons, "buttons_examples_row");
constexpr std::uint32_t kBtnParagraphColumn = local(kButtons, "buttons_paragraph_column");
constexpr auto kBtnKeys = locals<2>(kButtons, "example_key");
constexpr auto kBtnTouches = locals<2>(kButtons, "example_key/touch");
constexpr auto kBtnParagraphs = locals<3>(kButtons, "buttons_paragraph_column/paragraph");
constexpr float kButtonsParagraphWidth = 250.0f;
constexpr float kButtonsParagraphX = 15.0f;
constexpr float kParagraphColumnPadding = 15.0f;
constexpr float kParagraphColumnSpacing = 10.0f;
}  // namespace

ButtonsSlide::ButtonsSlide(const PartHost& host, const std::array<KeyPartNodes, 2>& key_parts)
    : example_keys{example_key(host, key_parts[0]), example_key(host, key_parts[1])} {}

void init_buttons_slide(ButtonsSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    ButtonsSlide* p = &s;
    for (std::size_t i = 0; i < s.example_keys.size(); ++i) {
        KeyButton& key = s.example_keys[i];
        init_key_button(key);
        key.key_bind.set_constant(std::string(slides::kExampleKeyBind));
        key.active.set_constant(i == 1);
    }
    col::init_paragraphs(s.paragraphs, *theme, slides::kButtonsParagraphs, kButtonsParagraphWidth);
    s.row.set_binding([p] {
        std::vector<tk::LayoutInfo> cells;
        for (KeyButton& key : p->example_keys)
            cells.push_back(fixed_key_cell(key, tk::Orientation::Horizontal));
        return tk::solve_box_layout(
            tk::BoxLayoutData{col::kCellWidth, 50.0f, 0.0f, 0.0f, tk::LayoutAlignment::Center, cells, {}});
    });
    s.paragraph_layout.set_binding([p, &g] {
        const std::vector<tk::LayoutInfo> cells = col::paragraph_heights(p->paragraphs, g);
        return tk::solve_box_layout(tk::BoxLayoutData{p->column.get().size(cell_of(kButtonsNodes, kBtnParagraphColumn)),
                                                      kParagraphColumnSpacing,
                                                      kParagraphColumnPadding,
                                                      kParagraphColumnPadding,
                                                      tk::LayoutAlignment::Stretch,
                                                      cells,
                                                      {}});
    });
    s.column.set_binding([p, &g] {
        const std::vector<tk::LayoutInfo> cells = col::paragraph_heights(p->paragraphs, g);
        return col::solve({col::fixed(kExampleKeySize.height),
                           tk::box_layout_info_along(cells, kParagraphColumnSpacing, kParagraphColumnPadding,
                                                     kParagraphColumnPadding, tk::LayoutAlignment::Stretch)});
    });
}

tk::Rect buttons_slide_item_geometry(ButtonsSlide& s, std::uint32_t node) {
    if (const std::optional<std::size_t> key = copy_of(kBtnKeys, node)) {
        return key_rect(s.example_keys[*key], s.row.get().position(cell_of(kButtonsNodes, node)), 0.0f);
    }
    if (const std::optional<std::size_t> touch = copy_of(kBtnTouches, node)) {
        return key_touch_rect(s.example_keys[*touch]);
    }
    if (const std::optional<std::size_t> paragraph = copy_of(kBtnParagraphs, node)) {
        const tk::LayoutCache layout = s.paragraph_layout.get();
        const std::uint32_t cell = cell_of(kButtonsNodes, node);
        return {kButtonsParagraphX, layout.position(cell), kButtonsParagraphWidth, layout.size(cell)};
    }
    switch (node) {
        case kBtnExamplesRow:
            return {col::kCellX, s.column.get().position(cell_of(kButtonsNodes, node)), col::kCellWidth,
                    kExampleKeySize.height};
        case kBtnParagraphColumn: return col::cell_rect(s.column.get(), cell_of(kButtonsNodes, node));
        default: return {};
    }
}

std::optional<std::string> buttons_slide_accessible_text(ButtonsSlide& s, std::uint32_t node, What what) {
    return col::paragraph_label(kBtnParagraphs, s.paragraphs, node, what);
}

// ---------------------------------------------------------------------------
// Input field: an example expression over four paragraphs.

namespace {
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
    s.column.set_binding([p, &g] {
        return col::solve_with_paragraphs({col::fixed(kExampleRowHeight)}, p->paragraphs, g);
    });
}

tk::Rect input_field_slide_item_geometry(InputFieldSlide& s, std::uint32_t node) {
    if (node == kInExampleRow || copy_of(kInParagraphs, node)) return col::cell_rect(s.column.get(), cell_of(kInputNodes, node));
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

// ---------------------------------------------------------------------------
// Theme: a working theme key over two paragraphs.

namespace {
constexpr std::string_view kThemeSlide = "theme_slide";
constexpr tk::NodeRange kThemeNodes = WindowTree::interior(kThemeSlide);
constexpr std::uint32_t kThKeyRow = local(kThemeSlide, "theme_key_row");
constexpr auto kThParagraphs = locals<2>(kThemeSlide, "theme_slide/paragraph");
constexpr std::uint32_t kThFrame = local(kThemeSlide, "theme_button_frame");
constexpr std::uint32_t kThKey = local(kThemeSlide, "theme_button");
constexpr std::uint32_t kThTouch = local(kThemeSlide, "theme_button/touch");
constexpr tk::Size kThemeButtonSize{80.0f, 60.0f};
constexpr float kThemeFrameWidth = kThemeButtonSize.width + 10.0f;
}  // namespace

ThemeSlide::ThemeSlide(const PartHost& host, const KeyPartNodes& key_parts)
    : theme_button(host, key_parts, {"", icon_image(Icon::Palette), 1.0f, kThemeButtonSize}) {}

void init_theme_slide(ThemeSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    ThemeSlide* p = &s;
    init_key_button(s.theme_button);
    s.theme_name.set_binding([theme] { return current_theme_name(*theme); });
    s.theme_button.key_bind.set_binding([p] { return p->theme_name.get(); });
    s.theme_button.active.set_constant(false);
    s.theme_button.clicked.set_handler([theme] { theme->theme_mode.set(next_theme_mode(theme->theme_mode.get())); });
    s.frame.background.set_binding([theme] { return theme->background.get(); });
    col::init_paragraphs(s.paragraphs, *theme, slides::kThemeParagraphs);
    s.column.set_binding([p, &g] {
        return col::solve_with_paragraphs({col::fixed(kThemeButtonSize.height + 10.0f)}, p->paragraphs, g);
    });
}

tk::Rect theme_slide_item_geometry(ThemeSlide& s, std::uint32_t node) {
    if (node == kThKeyRow || copy_of(kThParagraphs, node)) return col::cell_rect(s.column.get(), cell_of(kThemeNodes, node));
    const auto row_height = [&s] { return s.column.get().size(cell_of(kThemeNodes, kThKeyRow)); };
    switch (node) {
        case kThFrame:
            return {((tk::len(col::kCellWidth) - kThemeFrameWidth) / 2).to_float(), 0.0f, kThemeFrameWidth,
                    row_height()};
        case kThKey:
            return key_rect(s.theme_button, 5.0f, col::centred_in_padded(row_height(), s.theme_button.height.get()));
        case kThTouch: return key_touch_rect(s.theme_button);
        default: return {};
    }
}

std::optional<std::string> theme_slide_accessible_text(ThemeSlide& s, std::uint32_t node, What what) {
    return col::paragraph_label(kThParagraphs, s.paragraphs, node, what);
}

// ---------------------------------------------------------------------------
// The set.

HelpSlidesRecord::HelpSlidesRecord(const PartHost& host, const std::array<KeyPartNodes, 2>& example_keys,
                                   std::uint32_t example_pieces_node, const KeyPartNodes& theme_button)
    : buttons(host, example_keys), input_field(host, example_pieces_node), theme(host, theme_button) {}

namespace {
// Each slide's three answers, in strip order.
struct SlideOps {
    void (*init)(HelpSlidesRecord&, Globals&);
    tk::Rect (*geometry)(HelpSlidesRecord&, std::uint32_t);
    std::optional<std::string> (*text)(HelpSlidesRecord&, std::uint32_t, What);
};

template <auto Member, auto Init, auto Geometry, auto Text>
constexpr SlideOps ops() {
    return {[](HelpSlidesRecord& s, Globals& g) { Init(s.*Member, g); },
            [](HelpSlidesRecord& s, std::uint32_t local) { return Geometry(s.*Member, local); },
            [](HelpSlidesRecord& s, std::uint32_t local, What what) { return Text(s.*Member, local, what); }};
}

constexpr std::array<SlideOps, 7> kSlideOps{
    ops<&HelpSlidesRecord::buttons, init_buttons_slide, buttons_slide_item_geometry, buttons_slide_accessible_text>(),
    ops<&HelpSlidesRecord::ui_structure, init_ui_structure_slide, ui_structure_slide_item_geometry,
        ui_structure_slide_accessible_text>(),
    ops<&HelpSlidesRecord::input_field, init_input_field_slide, input_field_slide_item_geometry,
        input_field_slide_accessible_text>(),
    ops<&HelpSlidesRecord::result_field, init_result_field_slide, result_field_slide_item_geometry,
        result_field_slide_accessible_text>(),
    ops<&HelpSlidesRecord::error_message, init_error_message_slide, error_message_slide_item_geometry,
        error_message_slide_accessible_text>(),
    ops<&HelpSlidesRecord::theme, init_theme_slide, theme_slide_item_geometry, theme_slide_accessible_text>(),
    ops<&HelpSlidesRecord::about, init_about_slide, about_slide_item_geometry, about_slide_accessible_text>(),
};
static_assert(kSlideOps.size() == slides::kTitles.size());
}  // namespace

void init_slides(HelpSlidesRecord& slides, Globals& globals) {
    for (const SlideOps& slide : kSlideOps) slide.init(slides, globals);
}

tk::Rect slide_item_geometry(HelpSlidesRecord& slides, std::uint32_t slide, std::uint32_t local) {
    if (slide >= kSlideOps.size()) return {};
    return kSlideOps[slide].geometry(slides, local);
}

std::optional<std::string> slide_accessible_text(HelpSlidesRecord& slides, std::uint32_t slide, std::uint32_t local,
                                                 What what) {
    if (slide >= kSlideOps.size()) return std::nullopt;
    return kSlideOps[slide].text(slides, local, what);
}

}  // namespace calc::ui
