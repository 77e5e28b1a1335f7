/*
 * Sets up the help slide with two example keys in a row above a column of paragraphs, and answers
 * for rectangles and accessible text by the slide's own node numbers. Three layouts work together:
 * `column` divides the slide between the key row and the paragraph block, `row` places the keys
 * and `paragraph_layout` places the texts inside the block. The constructor has to give each key
 * its place in the tree before `init_buttons_slide` binds anything.
 */
#include "slide_buttons.hpp"

#include <algorithm>
#include <vector>

#include "slide_column.hpp"
#include "slide_content.hpp"
#include "toolkit/core/numeric.hpp"
#include "toolkit/layout/box_layout.hpp"

namespace calc::ui {
namespace {

namespace col = slide_column;
using What = tk::AccessibleStringProperty;

using Tree = tk::ComponentTree<ButtonsSlide>;
constexpr std::uint32_t kExamplesRow = Tree::node("examples_row");
constexpr std::uint32_t kParagraphColumn = Tree::node("paragraph_column");
constexpr auto kKeys = Tree::family<tk::length_of(&ButtonsSlide::example_keys)>("example_key");
constexpr auto kTouches = Tree::family<kKeys.size()>("example_key/touch");
constexpr auto kParagraphs = Tree::family<tk::length_of(&ButtonsSlide::paragraphs)>("paragraph");
// `example_key` places a whole `KeyButton` at each of these nodes, so the declaration must embed a
// button's complete tree there; a mismatch stops the build.
static_assert(std::ranges::all_of(kKeys,
                                  [](std::uint32_t n) { return Tree::embeds<tk::ComponentTree<KeyButton>>(n); }));

constexpr tk::Size kExampleKeySize{90.0f, 60.0f};
constexpr float kParagraphWidth = 250.0f;
constexpr float kParagraphX = 15.0f;
constexpr float kParagraphColumnPadding = 15.0f;
constexpr float kParagraphColumnSpacing = 10.0f;

// The key's place is shifted to the base of its own subtree, so the button can number its nodes
// locally and still be found in the slide.
KeyButton example_key(const ComponentPlace& place, std::size_t k) {
    return KeyButton(place.inner(Tree::base_at(kKeys[k])),
                     {.label = std::string(slides::kExampleLabel), .content_padding = 10.0f, .size = kExampleKeySize});
}
}  // namespace

ButtonsSlide::ButtonsSlide(const ComponentPlace& place) : example_keys{example_key(place, 0), example_key(place, 1)} {}

void init_buttons_slide(ButtonsSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    ButtonsSlide* p = &s;
    for (std::size_t i = 0; i < s.example_keys.size(); ++i) {
        KeyButton& key = s.example_keys[i];
        init_key_button(key);
        key.key_bind.set_constant(std::string(slides::kExampleKeyBind));
        // Only the second key is active, so the slide shows the same key in both states.
        key.active.set_constant(i == 1);
    }
    col::init_paragraphs(s.paragraphs, *theme, slides::kButtonsParagraphs, kParagraphWidth);
    // Two keys 90 wide with 50 between them take 230, and the rest of the cell's width is split
    // evenly on both sides.
    s.row.set_binding([p] {
        std::vector<tk::LayoutInfo> cells;
        for (KeyButton& key : p->example_keys) cells.push_back(fixed_key_cell(key, tk::Orientation::Horizontal));
        return tk::solve_box_layout({.size = col::kCellWidth,
                                     .spacing = 50.0f,
                                     .alignment = tk::LayoutAlignment::Center,
                                     .cells = cells,
                                     .groups = {}});
    });
    // Takes its height from `column`. The paragraphs are measured again there instead of being
    // read from here, which keeps the two bindings from depending on each other.
    s.paragraph_layout.set_binding([p, &g] {
        const std::vector<tk::LayoutInfo> cells = col::paragraph_heights(p->paragraphs, g);
        return tk::solve_box_layout({.size = p->column.get().size(Tree::cell_of(kParagraphColumn)),
                                     .spacing = kParagraphColumnSpacing,
                                     .padding_before = kParagraphColumnPadding,
                                     .padding_after = kParagraphColumnPadding,
                                     .alignment = tk::LayoutAlignment::Stretch,
                                     .cells = cells,
                                     .groups = {}});
    });
    // The second cell asks for the texts plus their spacing and padding, the same figures
    // `paragraph_layout` uses: two paragraphs of 40 would need 40 + 10 + 40 + 15 + 15 = 120.
    // Changing the figures in one place only would make the block too tight or too loose.
    s.column.set_binding([p, &g] {
        const std::vector<tk::LayoutInfo> cells = col::paragraph_heights(p->paragraphs, g);
        return col::solve({col::fixed(kExampleKeySize.height),
                           tk::box_layout_info_along(cells, kParagraphColumnSpacing, kParagraphColumnPadding,
                                                     kParagraphColumnPadding, tk::LayoutAlignment::Stretch)});
    });
}

// The families are tried before the single nodes, and the copy number found picks the key or
// paragraph. Nodes matching nothing, such as the root, get an empty rectangle.
tk::Rect buttons_slide_item_geometry(ButtonsSlide& s, std::uint32_t node) {
    if (const std::optional<std::size_t> key = tk::copy_of(kKeys, node)) {
        return key_rect(s.example_keys[*key], s.row.get().position(Tree::cell_of(node)), 0.0f);
    }
    // `kTouches` is declared with as many copies as `kKeys`, so a touch area's number is also its
    // key's index.
    if (const std::optional<std::size_t> touch = tk::copy_of(kTouches, node)) {
        return key_touch_rect(s.example_keys[*touch]);
    }
    if (const std::optional<std::size_t> paragraph = tk::copy_of(kParagraphs, node)) {
        const tk::LayoutCache layout = s.paragraph_layout.get();
        const std::uint32_t cell = Tree::cell_of(node);
        return {kParagraphX, layout.position(cell), kParagraphWidth, layout.size(cell)};
    }
    switch (node) {
        case kExamplesRow:
            return {col::kCellX, s.column.get().position(Tree::cell_of(node)), col::kCellWidth, kExampleKeySize.height};
        case kParagraphColumn: return col::cell_rect(s.column.get(), Tree::cell_of(node));
        default: return {};
    }
}

std::optional<std::string> buttons_slide_accessible_text(ButtonsSlide& s, std::uint32_t node, What what) {
    return col::paragraph_label(kParagraphs, s.paragraphs, node, what);
}

}  // namespace calc::ui
