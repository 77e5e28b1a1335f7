/*
 * Stacks explaining paragraphs and framed sample results in a single column, in the order the
 * slide's declaration gives them. A table built at compile time maps each column cell to its node,
 * and the column binding walks it to collect height constraints. Geometry then goes the other way,
 * from node to cell, so both sides take their order from the tree. Each sample is a text input on
 * a background, and both are placed relative to their frame.
 */
#include "slide_result_field.hpp"

#include <vector>

#include "slide_column.hpp"
#include "slide_content.hpp"
#include "toolkit/core/numeric.hpp"
#include "toolkit/layout/box_layout.hpp"

namespace calc::ui {
namespace {

namespace col = slide_column;
using What = tk::AccessibleStringProperty;

using Tree = tk::ComponentTree<ResultFieldSlide>;
constexpr auto kParagraphs = Tree::family<tk::length_of(&ResultFieldSlide::paragraphs)>("paragraph");
constexpr std::size_t kExampleCount = tk::length_of(&ResultFieldSlide::examples);
// Copy i of the frame, background and result families belongs to the same example, so an index
// found in one family can be used in another and in the examples array.
constexpr auto kFrames = Tree::family<kExampleCount>("example");
constexpr auto kBackgrounds = Tree::family<kExampleCount>("example/background");
constexpr auto kResults = Tree::family<kExampleCount>("example/result");
// Paragraphs and frames are the slide's column: the local node in each cell.
constexpr auto kResultColumn = [] {
    // Inverts cell_of, so paragraphs and frames may be interleaved freely in the declaration. As
    // this is evaluated at compile time, a cell number beyond the array would fail the build.
    std::array<std::uint32_t, kParagraphs.size() + kFrames.size()> column{};
    for (const std::uint32_t node : kParagraphs) column[Tree::cell_of(node)] = node;
    for (const std::uint32_t node : kFrames) column[Tree::cell_of(node)] = node;
    return column;
}();
}  // namespace

void init_result_field_slide(ResultFieldSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    SystemPalette* palette = g.system_palette.get();
    // The column binding keeps this pointer and the height bindings keep the address of each
    // result, so the slide must stay where it is after this call.
    ResultFieldSlide* p = &s;
    col::init_paragraphs(s.paragraphs, *theme, slides::kResultFieldParagraphs);
    for (std::size_t i = 0; i < s.examples.size(); ++i) {
        s.examples[i].background.background.set_binding([theme] { return theme->background.get(); });
        tk::TextInput& result = s.examples[i].result;
        // Example i takes text i, so kExampleResults needs at least as many entries as there are
        // examples.
        result.text.set_constant(std::string(slides::kExampleResults[i]));
        result.color.set_binding([theme] { return theme->foreground.get(); });
        result.font_size.set_constant(30.0f);
        result.horizontal_alignment.set_constant(tk::TextHorizontalAlignment::Right);
        result.enabled.set_constant(true);
        // 280 - 5 - 5 = 270, which leaves room for the x offset of 5 used in the geometry.
        result.width.set_constant((tk::len(col::kCellWidth) - 5 - 5).to_float());
        result.text_cursor_width.set_constant(1.0f);
        result.selection_background_color.set_constant(tk::Color::from_rgb(0x00, 0x78, 0xd4));
        // Selected text follows the system palette, while the selection background above is a
        // fixed colour.
        result.selection_foreground_color.set_binding([palette] { return palette->scheme_color.get(); });
        result.height.set_binding([result = &result, &g] { return col::height_info(*result, g).preferred; });
        result.font_family.set_constant();  // the defaults, kept
        result.font_weight.set_constant();
        result.vertical_alignment.set_constant();
    }
    s.column.set_binding([p, &g] {
        std::vector<tk::LayoutInfo> cells;
        // Walking the table puts each LayoutInfo at the index that cell_of returns for its node;
        // pushing all paragraphs first would give nodes the wrong cells whenever the two kinds
        // alternate.
        for (const std::uint32_t node : kResultColumn) {
            if (const std::optional<std::size_t> paragraph = tk::copy_of(kParagraphs, node)) {
                cells.push_back(col::height_info(p->paragraphs[*paragraph], g));
            } else if (const std::optional<std::size_t> example = tk::copy_of(kFrames, node)) {
                // The result's own height with the box's 5 above and below.
                const tk::LayoutInfo result = col::height_info(p->examples[*example].result, g);
                cells.push_back(
                    tk::box_layout_info_along(std::span(&result, 1), 0.0f, 5.0f, 5.0f, tk::LayoutAlignment::Center));
            }
        }
        return col::solve(cells);
    });
}

tk::Rect result_field_slide_item_geometry(ResultFieldSlide& s, std::uint32_t node) {
    // Only these two families are cells of the column; backgrounds and results lie inside a frame
    // and are handled below.
    if (tk::copy_of(kParagraphs, node) || tk::copy_of(kFrames, node)) {
        return col::cell_rect(s.column.get(), Tree::cell_of(node));
    }
    const auto frame_height = [&s](std::size_t example) {
        return s.column.get().size(Tree::cell_of(kFrames[example]));
    };
    if (const std::optional<std::size_t> example = tk::copy_of(kBackgrounds, node)) {
        // Fills the whole frame, including the 5 px margin around the result.
        return {0.0f, 0.0f, col::kCellWidth, frame_height(*example)};
    }
    if (const std::optional<std::size_t> example = tk::copy_of(kResults, node)) {
        const tk::TextInput& result = s.examples[*example].result;
        const float height = result.height.get();
        // A result 40 high in a frame of 50 gets y = 5 + (50 - 10 - 40) / 2 = 5.
        return {5.0f, col::centred_in_padded(frame_height(*example), height), result.width.get(), height};
    }
    return {};
}

std::optional<std::string> result_field_slide_accessible_text(ResultFieldSlide& s, std::uint32_t node, What what) {
    if (const std::optional<std::size_t> paragraph = tk::copy_of(kParagraphs, node)) {
        return col::label_of(s.paragraphs[*paragraph].text, what);
    }
    if (const std::optional<std::size_t> example = tk::copy_of(kResults, node)) {
        // A result offers its text as a value, not as a label as paragraphs do.
        if (what == What::Value) return s.examples[*example].result.text.get();
        // Enabled agrees with the constant set during init; both states are fixed answers, not
        // read from the item.
        if (what == What::Enabled || what == What::ReadOnly) return std::string("true");
    }
    return std::nullopt;
}

}  // namespace calc::ui
