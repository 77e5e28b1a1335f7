/*
 * Sets up the "About" slide's paragraphs and answers for their rectangles and accessible text by
 * the slide's own node numbers, with the paragraphs stacked by one solved column.
 */
#include "slide_about.hpp"

#include "slide_column.hpp"
#include "slide_content.hpp"

namespace calc::ui {
namespace {

namespace col = slide_column;
using What = tk::AccessibleStringProperty;

using Tree = tk::ComponentTree<AboutSlide>;
constexpr auto kParagraphs = Tree::family<tk::length_of(&AboutSlide::paragraphs)>("paragraph");
}  // namespace

void init_about_slide(AboutSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    AboutSlide* p = &s;
    for (std::size_t i = 0; i < s.paragraphs.size(); ++i) {
        col::init_paragraph(s.paragraphs[i], *theme, slides::kAboutParagraphs[i], col::kCellWidth,
                            i == 0 ? slides::kAboutHeadlineSize : 15.0f);
    }
    // Captures the slide and the globals by address, so both must outlive this binding.
    s.column.set_binding([p, &g] { return col::solve(col::paragraph_heights(p->paragraphs, g)); });
}

tk::Rect about_slide_item_geometry(AboutSlide& s, std::uint32_t node) {
    // A node that is not a paragraph, the root included, gets an empty rectangle.
    if (!tk::copy_of(kParagraphs, node)) return {};
    return col::cell_rect(s.column.get(), Tree::cell_of(node));
}

std::optional<std::string> about_slide_accessible_text(AboutSlide& s, std::uint32_t node, What what) {
    return col::paragraph_label(kParagraphs, s.paragraphs, node, what);
}

}  // namespace calc::ui
