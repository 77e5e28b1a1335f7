/*
 * Shows one paragraph above a sample error whose box grows and shrinks smoothly with its text.
 * Heights flow one way through bindings: the wrapped text sets its own height, error_height
 * animates towards it, and the column sizes the frame from error_height. The geometry function
 * reads those properties and answers in the coordinates of each node's parent, from the frame
 * through outer, box and clip down to the text.
 */
#include "slide_error_message.hpp"

#include "slide_column.hpp"
#include "slide_content.hpp"
#include "support.hpp"
#include "toolkit/core/numeric.hpp"

namespace calc::ui {
namespace {

namespace col = slide_column;
using What = tk::AccessibleStringProperty;

using Tree = tk::ComponentTree<ErrorMessageSlide>;
constexpr std::uint32_t kParagraph = Tree::node("paragraph");
constexpr std::uint32_t kFrame = Tree::node("frame");
constexpr std::uint32_t kOuter = Tree::node("outer");
constexpr std::uint32_t kBox = Tree::node("box");
constexpr std::uint32_t kClip = Tree::node("clip");
constexpr std::uint32_t kText = Tree::node("text");
// The 280 px cell less 5 on each side.
constexpr float kErrorWidth = 270.0f;
}  // namespace

void init_error_message_slide(ErrorMessageSlide& s, Globals& g) {
    Theme* theme = g.theme.get();
    // The bindings below keep this pointer and a reference to the globals, so the slide must not
    // move, and both must live as long as the bindings do.
    ErrorMessageSlide* p = &s;
    col::init_paragraph(s.paragraph, *theme, slides::kErrorMessageParagraph, col::kCellWidth);
    s.outer.background.set_binding([theme] { return theme->background.get(); });
    s.error_box.background.set_binding([theme] { return error_background(theme->is_dark.get()); });
    s.clip.clip.set_constant(true);
    tk::Text& text = s.error_text;
    text.text.set_constant(std::string(slides::kExampleError));
    text.color.set_binding([theme] { return error_foreground(theme->is_dark.get()); });
    text.font_size.set_constant(20.0f);
    text.font_italic.set_constant(false);
    text.wrap.set_constant(tk::TextWrap::WordWrap);
    text.width.set_constant(kErrorWidth);
    // The wrapped height depends on the width set just above.
    text.height.set_binding([p, &g] { return col::height_info(p->error_text, g).preferred; });
    text.font_family.set_constant();  // the default, kept
    tk::set_animated_binding<float>(
        s.error_height, [p] { return p->error_text.height.get(); }, kAnimation100ms);
    // While the box is still growing the text is taller than it, so y is negative: box 40 and text
    // 60 give -10, and the clip cuts 10 from top and bottom alike. Once the heights agree, y is 0.
    s.error_text_y.set_binding(
        [p] { return ((tk::len(p->error_height.get()) - tk::len(p->error_text.height.get())) * 0.5).to_float(); });
    // The cells must come in the declared order, paragraph then frame, because the geometry looks
    // them up with cell_of. The added 10 is the 5 px margin above and below the box.
    s.column.set_binding([p, &g] {
        return col::solve(
            {col::height_info(p->paragraph, g), col::fixed((tk::len(p->error_height.get()) + 10).to_float())});
    });
}

tk::Rect error_message_slide_item_geometry(ErrorMessageSlide& s, std::uint32_t node) {
    const auto frame_height = [&s] { return s.column.get().size(Tree::cell_of(kFrame)); };
    switch (node) {
        case kParagraph:
        case kFrame: return col::cell_rect(s.column.get(), Tree::cell_of(node));
        case kOuter: return {0.0f, 0.0f, col::kCellWidth, frame_height()};
        case kBox: {
            const float height = s.error_height.get();
            // For an error height of 50 the frame cell is 60, so y is 5 + (60 - 10 - 50) / 2 = 5.
            return {5.0f, col::centred_in_padded(frame_height(), height), kErrorWidth, height};
        }
        case kClip: return {0.0f, 0.0f, kErrorWidth, s.error_height.get()};
        case kText: return {0.0f, s.error_text_y.get(), kErrorWidth, s.error_text.height.get()};
        default: return {};
    }
}

std::optional<std::string> error_message_slide_accessible_text(ErrorMessageSlide& s, std::uint32_t node, What what) {
    // The sample error gives no answer, in line with the declaration, which marks only the
    // paragraph accessible.
    if (node == kParagraph) return col::label_of(s.paragraph.text, what);
    return std::nullopt;
}

}  // namespace calc::ui
