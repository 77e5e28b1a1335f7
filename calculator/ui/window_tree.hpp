// The window's item tree, declared once in the order it is drawn, each
// component from its own declaration: every node number, item index and
// dynamic index of the window follows from this declaration, and so do the
// named constants below. Adding an element is one line here. Internal to the
// window and its tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "toolkit/tree/tree_declaration.hpp"
#include "window_record.hpp"

namespace calc::ui {
namespace decl {

using R = MainWindowRecord;

// Slide K, from its own declaration.
template <std::size_t K>
constexpr auto help_slide() {
    using Slide = std::tuple_element_t<K, HelpSlidesRecord>;
    return Slide::template declaration<[](R& r) { return &std::get<K>(r.slides); }>();
}

// The slides side by side, in strip order.
inline constexpr auto kHelpSlides = []<std::size_t... K>(std::index_sequence<K...>) {
    return tk::siblings(help_slide<K>()...);
}
(std::make_index_sequence<kSlideCount>{});

inline constexpr auto kWindow = tk::element<&R::window>(
    "window",
    tk::element<&R::focus_scope>(
        "focus_scope",
        tk::element<&R::top_row>("top_row", KeyButton::declaration<[](R& r) { return &r.theme_key; }>("theme_key"),
                                 KeyButton::declaration<[](R& r) { return &r.help_key; }>("help_key")),
        tk::element<&R::main_column>(
            "main_column", tk::dynamic<[](R& r) { return &r.separators[0]; }>("separator_above_help"),
            tk::element<&R::help_panel>(
                "help_panel",
                tk::element<&R::help_clip>(
                    "help_clip",
                    tk::element<&R::header_row>("header_row",
                                                KeyButton::declaration<[](R& r) { return &r.left_key; }>("left_key"),
                                                tk::element<&R::slide_title, tk::kAccessible>("slide_title"),
                                                KeyButton::declaration<[](R& r) { return &r.right_key; }>("right_key")),
                    tk::element<&R::slides_area>("slides_area",
                                                 tk::element<&R::slide_strip>("slide_strip", kHelpSlides)))),
            tk::dynamic<[](R& r) { return &r.separators[1]; }>("separator_below_help"),
            ExpressionView::declaration<[](R& r) { return &r.input_field; }>("input_field"),
            tk::element<&R::result_field>("result_field",
                                          tk::element<&R::result_text_input, tk::kAccessible>("result_text")),
            tk::dynamic<[](R& r) { return &r.separators[2]; }>("separator_above_error"),
            tk::element<&R::error_field>(
                "error_field",
                tk::element<&R::error_clip>("error_clip", tk::element<&R::error_text_item>("error_text"))),
            tk::element<&R::closing_line>("closing_line")),
        Keypad::declaration<[](R& r) { return &r.keypad; }>()));

}  // namespace decl

using WindowTree = tk::DeclaredTree<decl::kWindow>;

// Node numbers the window's code uses.
namespace node {
inline constexpr std::uint32_t kWindow = WindowTree::node("window");
inline constexpr std::uint32_t kFocusScope = WindowTree::node("focus_scope");
inline constexpr std::uint32_t kTopRow = WindowTree::node("top_row");
inline constexpr std::uint32_t kMainColumn = WindowTree::node("main_column");
inline constexpr std::uint32_t kKeypad = WindowTree::node("keypad");
inline constexpr std::uint32_t kThemeKey = WindowTree::node("theme_key");
inline constexpr std::uint32_t kHelpKey = WindowTree::node("help_key");
inline constexpr std::uint32_t kThemeTouch = WindowTree::node("theme_key/touch");
inline constexpr std::uint32_t kHelpTouch = WindowTree::node("help_key/touch");
inline constexpr std::uint32_t kSeparator1 = WindowTree::node("separator_above_help");
inline constexpr std::uint32_t kHelpPanel = WindowTree::node("help_panel");
inline constexpr std::uint32_t kSeparator2 = WindowTree::node("separator_below_help");
inline constexpr std::uint32_t kInputField = WindowTree::node("input_field");
inline constexpr std::uint32_t kResultField = WindowTree::node("result_field");
inline constexpr std::uint32_t kSeparator3 = WindowTree::node("separator_above_error");
inline constexpr std::uint32_t kErrorField = WindowTree::node("error_field");
inline constexpr std::uint32_t kClosingLine = WindowTree::node("closing_line");
inline constexpr std::uint32_t kHelpClip = WindowTree::node("help_clip");
inline constexpr std::uint32_t kHeaderRow = WindowTree::node("header_row");
inline constexpr std::uint32_t kSlidesArea = WindowTree::node("slides_area");
inline constexpr std::uint32_t kLeftKey = WindowTree::node("left_key");
inline constexpr std::uint32_t kSlideTitle = WindowTree::node("slide_title");
inline constexpr std::uint32_t kRightKey = WindowTree::node("right_key");
inline constexpr std::uint32_t kLeftTouch = WindowTree::node("left_key/touch");
inline constexpr std::uint32_t kRightTouch = WindowTree::node("right_key/touch");
inline constexpr std::uint32_t kSlideStrip = WindowTree::node("slide_strip");
inline constexpr std::uint32_t kResultText = WindowTree::node("result_text");
inline constexpr std::uint32_t kErrorClip = WindowTree::node("error_clip");
inline constexpr std::uint32_t kErrorText = WindowTree::node("error_text");
inline constexpr std::uint32_t kCount = WindowTree::kNodeCount;

// The slides' roots stand side by side in the strip, in slide order.
inline constexpr auto kSlides = [] {
    std::array<std::uint32_t, kSlideCount> slides{};
    for (std::uint32_t k = 0; k < kSlideCount; ++k) slides[k] = WindowTree::nodes[kSlideStrip].first_child + k;
    return slides;
}();
inline constexpr std::uint32_t kFirstSlide = kSlides[0];

// The nodes below the embedded components' roots, numbered locally.
inline constexpr auto kSlideInteriors = [] {
    std::array<tk::NodeRange, kSlideCount> interiors{};
    for (std::uint32_t k = 0; k < kSlideCount; ++k) interiors[k] = WindowTree::interior_at(kSlides[k]);
    return interiors;
}();
// The keypad's keys, in key-table order.
inline constexpr auto kKeypadKeys = WindowTree::family<kKeypadKeyCount>("keypad_key");

inline constexpr tk::NodeRange kInputFieldInterior = WindowTree::interior("input_field");
inline constexpr tk::NodeRange kKeypadInterior = WindowTree::interior("keypad");
}  // namespace node

// Cells of the window's boxes: each element's place among its parent's
// children, which is where the parent's layout cache keeps it.
namespace cell {
inline constexpr std::uint32_t kTopRow = WindowTree::cell("top_row");  // the outer column
inline constexpr std::uint32_t kMainColumn = WindowTree::cell("main_column");
inline constexpr std::uint32_t kKeypad = WindowTree::cell("keypad");
inline constexpr std::uint32_t kThemeKey = WindowTree::cell("theme_key");  // the top row
inline constexpr std::uint32_t kHelpKey = WindowTree::cell("help_key");
inline constexpr std::uint32_t kSeparator1 = WindowTree::cell("separator_above_help");  // the main column
inline constexpr std::uint32_t kHelpPanel = WindowTree::cell("help_panel");
inline constexpr std::uint32_t kSeparator2 = WindowTree::cell("separator_below_help");
inline constexpr std::uint32_t kInputField = WindowTree::cell("input_field");
inline constexpr std::uint32_t kResultField = WindowTree::cell("result_field");
inline constexpr std::uint32_t kSeparator3 = WindowTree::cell("separator_above_error");
inline constexpr std::uint32_t kErrorField = WindowTree::cell("error_field");
inline constexpr std::uint32_t kClosingLine = WindowTree::cell("closing_line");
inline constexpr std::uint32_t kHeaderRow = WindowTree::cell("header_row");  // the help panel's column
inline constexpr std::uint32_t kSlidesArea = WindowTree::cell("slides_area");
inline constexpr std::uint32_t kLeftKey = WindowTree::cell("left_key");  // the header row
inline constexpr std::uint32_t kSlideTitle = WindowTree::cell("slide_title");
inline constexpr std::uint32_t kRightKey = WindowTree::cell("right_key");
inline constexpr std::uint32_t kResultText = WindowTree::cell("result_text");  // the result field
}  // namespace cell

// Dynamic indices of the window's conditional parts and repeaters.
namespace dyn {
inline constexpr std::uint32_t kThemeKeyParts = WindowTree::dyn("theme_key/icon");  // icon, label, key-bind
inline constexpr std::uint32_t kHelpKeyParts = WindowTree::dyn("help_key/icon");
inline constexpr std::uint32_t kSeparator1 = WindowTree::dyn("separator_above_help");
inline constexpr std::uint32_t kLeftKeyParts = WindowTree::dyn("left_key/icon");
inline constexpr std::uint32_t kRightKeyParts = WindowTree::dyn("right_key/icon");
inline constexpr std::uint32_t kSeparator2 = WindowTree::dyn("separator_below_help");
inline constexpr std::uint32_t kSeparator3 = WindowTree::dyn("separator_above_error");
inline constexpr std::uint32_t kInputPieces = WindowTree::dyn("input_field/pieces");
inline constexpr std::uint32_t kKeypadParts = WindowTree::dyn("keypad_key/icon", 0);  // three per key
inline constexpr std::uint32_t kCount = WindowTree::kDynamicCount;
}  // namespace dyn

}  // namespace calc::ui
