#include "slide_buttons.hpp"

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

constexpr tk::Size kExampleKeySize{90.0f, 60.0f};

KeyButton example_key(const PartHost& host, KeyPartNodes nodes) {
    return KeyButton(host, nodes, {std::string(slides::kExampleLabel), tk::Image{}, 10.0f, kExampleKeySize});
}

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
        for (KeyButton& key : p->example_keys) cells.push_back(fixed_key_cell(key, tk::Orientation::Horizontal));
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

}  // namespace calc::ui
