/*
 * Runs a help slide whose key works on the real theme. The init function attaches bindings to the
 * shared theme, and a click moves that theme to its next mode. The geometry function answers later
 * from the solved column and, for the key, from the key's own state. Both depend on one order: the
 * key row is the first cell and the paragraphs follow.
 */
#include "slide_theme.hpp"

#include "icons.hpp"
#include "slide_column.hpp"
#include "slide_content.hpp"
#include "toolkit/core/numeric.hpp"

namespace calc::ui {
namespace {

namespace col = slide_column;
using What = tk::AccessibleStringProperty;

using Tree = tk::ComponentTree<ThemeSlide>;
constexpr std::uint32_t kKeyRow = Tree::node("key_row");
constexpr auto kParagraphs = Tree::family<tk::length_of(&ThemeSlide::paragraphs)>("paragraph");
constexpr std::uint32_t kFrame = Tree::node("frame");
constexpr std::uint32_t kKey = Tree::node("button");
constexpr std::uint32_t kTouch = Tree::node("button/touch");
// Stops the build unless the key's own tree is embedded at the button's node.
static_assert(Tree::embeds<tk::ComponentTree<KeyButton>>(kKey));

constexpr tk::Size kThemeButtonSize{80.0f, 60.0f};
constexpr float kThemeFrameWidth = kThemeButtonSize.width + 10.0f;
}  // namespace

ThemeSlide::ThemeSlide(const ComponentPlace& place)
    : theme_button(place.inner(Tree::base_at(kKey)),
                   {.icon = icon_image(Icon::Palette), .content_padding = 1.0f, .size = kThemeButtonSize}) {}

void init_theme_slide(ThemeSlide& s, Globals& g) {
    // The bindings keep this raw pointer and the slide's address, so both objects must stay in
    // place while the bindings can run.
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
        // The key row is 60 + 10 = 70 high and goes in first, as in the declaration, because cells
        // are looked up by tree position.
        return col::solve_with_paragraphs({col::fixed(kThemeButtonSize.height + 10.0f)}, p->paragraphs, g);
    });
}

tk::Rect theme_slide_item_geometry(ThemeSlide& s, std::uint32_t node) {
    if (node == kKeyRow || tk::copy_of(kParagraphs, node)) {
        return col::cell_rect(s.column.get(), Tree::cell_of(node));
    }
    const auto row_height = [&s] { return s.column.get().size(Tree::cell_of(kKeyRow)); };
    switch (node) {
        case kFrame:
            // The frame is 80 + 10 = 90 wide, so in a cell 280 wide it starts at (280 - 90) / 2 =
            // 95.
            return {((tk::len(col::kCellWidth) - kThemeFrameWidth) / 2).to_float(), 0.0f, kThemeFrameWidth,
                    row_height()};
        case kKey:
            // The 5 is half of the 10 by which the frame is wider than the key.
            return key_rect(s.theme_button, 5.0f, col::centred_in_padded(row_height(), s.theme_button.height.get()));
        case kTouch: return key_touch_rect(s.theme_button);
        default: return {};
    }
}

std::optional<std::string> theme_slide_accessible_text(ThemeSlide& s, std::uint32_t node, What what) {
    return col::paragraph_label(kParagraphs, s.paragraphs, node, what);
}

}  // namespace calc::ui
