#include "slide_theme.hpp"

#include <vector>

#include "icons.hpp"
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
    if (node == kThKeyRow || copy_of(kThParagraphs, node)) {
        return col::cell_rect(s.column.get(), cell_of(kThemeNodes, node));
    }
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

}  // namespace calc::ui
