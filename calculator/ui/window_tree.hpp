// The window's item tree, declared once in the order it is drawn: every
// node number, item index and dynamic index of the window follows from this
// declaration, and so do the named constants below. Adding an element is one
// line here. Internal to the window and its tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "declare.hpp"
#include "toolkit/tree/tree_declaration.hpp"
#include "window_record.hpp"

namespace calc::ui {
namespace decl {

using R = MainWindowRecord;

inline constexpr auto kButtonsSlide = [](R& r) { return &r.slides.buttons; };
inline constexpr auto kUiStructureSlide = [](R& r) { return &r.slides.ui_structure; };
inline constexpr auto kInputFieldSlide = [](R& r) { return &r.slides.input_field; };
inline constexpr auto kResultFieldSlide = [](R& r) { return &r.slides.result_field; };
inline constexpr auto kErrorMessageSlide = [](R& r) { return &r.slides.error_message; };
inline constexpr auto kThemeSlide = [](R& r) { return &r.slides.theme; };
inline constexpr auto kAboutSlide = [](R& r) { return &r.slides.about; };

template <std::size_t K>
constexpr auto keypad_key() {
    return key_button<[](R& r) { return &r.keypad.keys[K]; }>("keypad_key");
}

inline constexpr auto kWindow = tk::element<&R::window>(
    "window",
    tk::element<&R::focus_scope>(
        "focus_scope",
        tk::element<&R::top_row>("top_row", key_button<[](R& r) { return &r.theme_key; }>("theme_key"),
                                 key_button<[](R& r) { return &r.help_key; }>("help_key")),
        tk::element<&R::main_column>(
            "main_column", tk::dynamic<[](R& r) { return &r.separators[0]; }>("separator_above_help"),
            tk::element<&R::help_panel>(
                "help_panel",
                tk::element<&R::help_clip>(
                    "help_clip",
                    tk::element<&R::header_row>(
                        "header_row", key_button<[](R& r) { return &r.left_key; }>("left_key"),
                        tk::element<&R::slide_title, tk::kAccessible>("slide_title"),
                        key_button<[](R& r) { return &r.right_key; }>("right_key")),
                    tk::element<&R::slides_area>(
                        "slides_area",
                        tk::element<&R::slide_strip>(
                            "slide_strip", buttons_slide<kButtonsSlide>(), ui_structure_slide<kUiStructureSlide>(),
                            input_field_slide<kInputFieldSlide>(),
                            result_field_slide<kResultFieldSlide>(), error_message_slide<kErrorMessageSlide>(),
                            theme_slide<kThemeSlide>(), about_slide<kAboutSlide>())))),
            tk::dynamic<[](R& r) { return &r.separators[1]; }>("separator_below_help"),
            expression_view<[](R& r) { return &r.input_field; }>("input_field"),
            tk::element<&R::result_field>("result_field",
                                          tk::element<&R::result_text_input, tk::kAccessible>("result_text")),
            tk::dynamic<[](R& r) { return &r.separators[2]; }>("separator_above_error"),
            tk::element<&R::error_field>(
                "error_field",
                tk::element<&R::error_clip>("error_clip", tk::element<&R::error_text_item>("error_text"))),
            tk::element<&R::closing_line>("closing_line")),
        tk::component<[](R& r) { return &r.keypad.root; }>(
            "keypad", tk::each<kKeypadKeyCount>([]<std::size_t K>() { return keypad_key<K>(); }))));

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

// The seven slides' roots stand side by side in the strip, in slide order.
inline constexpr std::array<std::uint32_t, 7> kSlides{
    WindowTree::node("buttons_slide"),       WindowTree::node("ui_structure_slide"),
    WindowTree::node("input_field_slide"),   WindowTree::node("result_field_slide"),
    WindowTree::node("error_message_slide"), WindowTree::node("theme_slide"),
    WindowTree::node("about_slide")};
inline constexpr std::uint32_t kFirstSlide = kSlides[0];

// The nodes below the embedded components' roots, numbered locally.
inline constexpr std::array<tk::NodeRange, 7> kSlideInteriors{
    WindowTree::interior("buttons_slide"),       WindowTree::interior("ui_structure_slide"),
    WindowTree::interior("input_field_slide"),   WindowTree::interior("result_field_slide"),
    WindowTree::interior("error_message_slide"), WindowTree::interior("theme_slide"),
    WindowTree::interior("about_slide")};
// The keypad's keys, in key-table order.
inline constexpr auto kKeypadKeys = []<std::size_t... K>(std::index_sequence<K...>) {
    return std::array<std::uint32_t, kKeypadKeyCount>{WindowTree::node("keypad_key", K)...};
}
(std::make_index_sequence<kKeypadKeyCount>{});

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

// Where the parts of the declared key `key` hang (copy `instance` of a
// family): its children "icon", "label" and "bind".
consteval KeyPartNodes key_part_nodes(std::string_view key, std::uint32_t instance = 0) {
    const std::uint32_t n = WindowTree::node(key, instance);
    return {WindowTree::child(n, "icon"), WindowTree::child(n, "label"), WindowTree::child(n, "bind")};
}

}  // namespace calc::ui
