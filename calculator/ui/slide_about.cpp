#include "slide_about.hpp"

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
using slide_nodes::locals;
using What = tk::AccessibleStringProperty;

}  // namespace

void init_about_slide(AboutSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    AboutSlide* p = &s;
    for (std::size_t i = 0; i < s.paragraphs.size(); ++i) {
        col::init_paragraph(s.paragraphs[i], *theme, slides::kAboutParagraphs[i], col::kCellWidth,
                            i == 0 ? slides::kAboutHeadlineSize : 15.0f);
    }
    s.column.set_binding([p, &g] { return col::solve(col::paragraph_heights(p->paragraphs, g)); });
}

namespace {
constexpr tk::NodeRange kAboutNodes = WindowTree::interior("about_slide");
constexpr auto kAboutParagraphs = locals<3>("about_slide", "about_slide/paragraph");
}  // namespace

tk::Rect about_slide_item_geometry(AboutSlide& s, std::uint32_t node) {
    if (!copy_of(kAboutParagraphs, node)) return {};
    return col::cell_rect(s.column.get(), cell_of(kAboutNodes, node));
}

std::optional<std::string> about_slide_accessible_text(AboutSlide& s, std::uint32_t node, What what) {
    return col::paragraph_label(kAboutParagraphs, s.paragraphs, node, what);
}

}  // namespace calc::ui
