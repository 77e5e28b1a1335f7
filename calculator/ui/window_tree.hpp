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

#include "toolkit/tree/tree_declaration.hpp"
#include "window_record.hpp"

namespace calc::ui {
namespace decl {

using R = MainWindowRecord;

// A key: its rectangle, the touch area on it and the places of its icon,
// label and key-bind parts. `Key` finds the KeyButton in the record.
template <auto Key>
constexpr auto key_button(std::string_view name, std::string_view touch, std::string_view icon,
                          std::string_view label, std::string_view key_bind) {
    return tk::element<[](R& r) -> tk::BorderRectangle& { return Key(r).rect; }>(
        name, tk::element<[](R& r) -> tk::TouchArea& { return Key(r).touch; }>(touch),
        tk::dynamic<[](R& r) -> tk::Conditional& { return Key(r).icon_part; }>(icon),
        tk::dynamic<[](R& r) -> tk::Conditional& { return Key(r).label_part; }>(label),
        tk::dynamic<[](R& r) -> tk::Conditional& { return Key(r).key_bind_part; }>(key_bind));
}

// An ExpressionView: its root, clip, touch area, row and the pieces on it.
template <auto View>
constexpr auto expression_view(std::string_view name, std::string_view clip, std::string_view touch,
                               std::string_view row, std::string_view pieces) {
    return tk::component<[](R& r) -> tk::EmptyItem& { return View(r).root; }>(
        name, tk::element<[](R& r) -> tk::Clip& { return View(r).clip; }>(
                  clip, tk::element<[](R& r) -> tk::TouchArea& { return View(r).touch; }>(
                            touch, tk::element<[](R& r) -> tk::EmptyItem& { return View(r).row; }>(
                                       row, tk::dynamic<[](R& r) -> tk::DynamicNode& {
                                           return View(r).repeater;
                                       }>(pieces)))));
}

// Paragraph K of a slide (the slide found by `Slide`).
template <auto Slide>
constexpr auto paragraphs(std::string_view name) {
    constexpr std::size_t kCount = std::tuple_size_v<decltype(Slide(std::declval<R&>()).paragraphs)>;
    return tk::each<kCount>([name]<std::size_t K>() {
        return tk::element<[](R& r) -> tk::Text& { return Slide(r).paragraphs[K]; }, tk::kAccessible>(name);
    });
}

inline constexpr auto kButtonsSlide = [](R& r) -> ButtonsSlide& { return r.slides.buttons; };
inline constexpr auto kUiStructureSlide = [](R& r) -> UiStructureSlide& { return r.slides.ui_structure; };
inline constexpr auto kInputFieldSlide = [](R& r) -> InputFieldSlide& { return r.slides.input_field; };
inline constexpr auto kResultFieldSlide = [](R& r) -> ResultFieldSlide& { return r.slides.result_field; };
inline constexpr auto kErrorMessageSlide = [](R& r) -> ErrorMessageSlide& { return r.slides.error_message; };
inline constexpr auto kThemeSlide = [](R& r) -> ThemeSlide& { return r.slides.theme; };
inline constexpr auto kAboutSlide = [](R& r) -> AboutSlide& { return r.slides.about; };

constexpr auto buttons_slide() {
    return tk::component<[](R& r) -> tk::EmptyItem& { return r.slides.buttons.root; }>(
        "buttons_slide",
        tk::element<[](R& r) -> tk::EmptyItem& { return r.slides.buttons.examples_row; }>(
            "buttons_examples_row", tk::each<2>([]<std::size_t K>() {
                return key_button<[](R& r) -> KeyButton& { return r.slides.buttons.example_keys[K]; }>(
                    "example_key", "example_key_touch", "example_key_icon", "example_key_label",
                    "example_key_bind");
            })),
        tk::element<[](R& r) -> tk::EmptyItem& { return r.slides.buttons.paragraph_column; }>(
            "buttons_paragraph_column", paragraphs<kButtonsSlide>("buttons_paragraph")));
}

constexpr auto ui_structure_slide() {
    return tk::component<[](R& r) -> tk::EmptyItem& { return r.slides.ui_structure.root; }>(
        "ui_structure_slide",
        tk::element<[](R& r) -> tk::Text& { return r.slides.ui_structure.paragraph; }, tk::kAccessible>(
            "ui_structure_paragraph"),
        tk::element<[](R& r) -> tk::EmptyItem& { return r.slides.ui_structure.diagram_row; }>(
            "diagram_row",
            tk::element<[](R& r) -> tk::EmptyItem& { return r.slides.ui_structure.inner_row; }>(
                "diagram_inner_row",
                tk::element<[](R& r) -> tk::Rectangle& { return r.slides.ui_structure.plate; }>(
                    "diagram_plate",
                    tk::element<[](R& r) -> tk::EmptyItem& { return r.slides.ui_structure.diagram; }>(
                        "diagram", tk::each<4>([]<std::size_t K>() {
                            return tk::element<[](R& r) -> tk::BorderRectangle& {
                                return r.slides.ui_structure.boxes[K];
                            }>("diagram_box", tk::element<[](R& r) -> tk::SimpleText& {
                                                  return r.slides.ui_structure.box_labels[K];
                                              }, tk::kAccessible>("diagram_box_label"));
                        }))))));
}

constexpr auto input_field_slide() {
    return tk::component<[](R& r) -> tk::EmptyItem& { return r.slides.input_field.root; }>(
        "input_field_slide",
        tk::element<[](R& r) -> tk::EmptyItem& { return r.slides.input_field.example_row; }>(
            "example_row",
            tk::element<[](R& r) -> tk::Rectangle& { return r.slides.input_field.example_frame; }>(
                "example_frame",
                expression_view<[](R& r) -> ExpressionView& { return r.slides.input_field.example_view; }>(
                    "example_view", "example_view_clip", "example_view_touch", "example_view_row",
                    "example_view_pieces"))),
        paragraphs<kInputFieldSlide>("input_field_paragraph"));
}

constexpr auto result_field_slide() {
    const auto paragraph = []<std::size_t K>() {
        return tk::element<[](R& r) -> tk::Text& { return r.slides.result_field.paragraphs[K]; }, tk::kAccessible>(
            "result_field_paragraph");
    };
    const auto example = []<std::size_t K>() {
        return tk::element<[](R& r) -> tk::EmptyItem& { return r.slides.result_field.examples[K].frame; }>(
            "result_example_frame",
            tk::element<[](R& r) -> tk::Rectangle& { return r.slides.result_field.examples[K].background; }>(
                "result_example_background",
                tk::element<[](R& r) -> tk::TextInput& { return r.slides.result_field.examples[K].result; },
                            tk::kAccessible>("result_example")));
    };
    // Two paragraphs, the first example, the third paragraph, the second example.
    return tk::component<[](R& r) -> tk::EmptyItem& { return r.slides.result_field.root; }>(
        "result_field_slide", tk::nth(0, paragraph.template operator()<0>()),
        tk::nth(1, paragraph.template operator()<1>()), tk::nth(0, example.template operator()<0>()),
        tk::nth(2, paragraph.template operator()<2>()), tk::nth(1, example.template operator()<1>()));
}

constexpr auto error_message_slide() {
    return tk::component<[](R& r) -> tk::EmptyItem& { return r.slides.error_message.root; }>(
        "error_message_slide",
        tk::element<[](R& r) -> tk::Text& { return r.slides.error_message.paragraph; }, tk::kAccessible>(
            "error_message_paragraph"),
        tk::element<[](R& r) -> tk::EmptyItem& { return r.slides.error_message.frame; }>(
            "error_example_frame",
            tk::element<[](R& r) -> tk::Rectangle& { return r.slides.error_message.outer; }>(
                "error_example_outer",
                tk::element<[](R& r) -> tk::Rectangle& { return r.slides.error_message.error_box; }>(
                    "error_example_box",
                    tk::element<[](R& r) -> tk::Clip& { return r.slides.error_message.clip; }>(
                        "error_example_clip",
                        tk::element<[](R& r) -> tk::Text& { return r.slides.error_message.error_text; }>(
                            "error_example_text"))))));
}

constexpr auto theme_slide() {
    return tk::component<[](R& r) -> tk::EmptyItem& { return r.slides.theme.root; }>(
        "theme_slide",
        tk::element<[](R& r) -> tk::EmptyItem& { return r.slides.theme.key_row; }>(
            "theme_key_row",
            tk::element<[](R& r) -> tk::Rectangle& { return r.slides.theme.frame; }>(
                "theme_button_frame",
                key_button<[](R& r) -> KeyButton& { return r.slides.theme.theme_button; }>(
                    "theme_button", "theme_button_touch", "theme_button_icon", "theme_button_label",
                    "theme_button_bind"))),
        paragraphs<kThemeSlide>("theme_paragraph"));
}

constexpr auto about_slide() {
    return tk::component<[](R& r) -> tk::EmptyItem& { return r.slides.about.root; }>(
        "about_slide", paragraphs<kAboutSlide>("about_paragraph"));
}

template <std::size_t K>
constexpr auto keypad_key() {
    return key_button<[](R& r) -> KeyButton& { return r.keypad.keys[K]; }>(
        "keypad_key", "keypad_key_touch", "keypad_key_icon", "keypad_key_label", "keypad_key_bind");
}

inline constexpr auto kWindow = tk::element<&R::window>(
    "window",
    tk::element<&R::focus_scope>(
        "focus_scope",
        tk::element<&R::top_row>(
            "top_row",
            key_button<[](R& r) -> KeyButton& { return r.theme_key; }>("theme_key", "theme_key_touch", "theme_key_icon",
                                                                      "theme_key_label", "theme_key_bind"),
            key_button<[](R& r) -> KeyButton& { return r.help_key; }>("help_key", "help_key_touch", "help_key_icon",
                                                                     "help_key_label", "help_key_bind")),
        tk::element<&R::main_column>(
            "main_column",
            tk::dynamic<[](R& r) -> tk::Conditional& { return r.separators[0]; }>("separator_above_help"),
            tk::element<&R::help_panel>(
                "help_panel",
                tk::element<&R::help_clip>(
                    "help_clip",
                    tk::element<&R::header_row>(
                        "header_row",
                        key_button<[](R& r) -> KeyButton& { return r.left_key; }>(
                            "left_key", "left_key_touch", "left_key_icon", "left_key_label", "left_key_bind"),
                        tk::element<&R::slide_title, tk::kAccessible>("slide_title"),
                        key_button<[](R& r) -> KeyButton& { return r.right_key; }>(
                            "right_key", "right_key_touch", "right_key_icon", "right_key_label", "right_key_bind")),
                    tk::element<&R::slides_area>(
                        "slides_area",
                        tk::element<&R::slide_strip>("slide_strip", buttons_slide(), ui_structure_slide(),
                                                     input_field_slide(), result_field_slide(),
                                                     error_message_slide(), theme_slide(), about_slide())))),
            tk::dynamic<[](R& r) -> tk::Conditional& { return r.separators[1]; }>("separator_below_help"),
            expression_view<[](R& r) -> ExpressionView& { return r.input_field; }>(
                "input_field", "input_field_clip", "input_field_touch", "input_field_row", "input_field_pieces"),
            tk::element<&R::result_field>("result_field",
                                          tk::element<&R::result_text_input, tk::kAccessible>("result_text")),
            tk::dynamic<[](R& r) -> tk::Conditional& { return r.separators[2]; }>("separator_above_error"),
            tk::element<&R::error_field>(
                "error_field",
                tk::element<&R::error_clip>("error_clip", tk::element<&R::error_text_item>("error_text"))),
            tk::element<&R::closing_line>("closing_line")),
        tk::component<[](R& r) -> tk::EmptyItem& { return r.keypad.root; }>(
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
inline constexpr std::uint32_t kThemeTouch = WindowTree::node("theme_key_touch");
inline constexpr std::uint32_t kHelpTouch = WindowTree::node("help_key_touch");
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
inline constexpr std::uint32_t kLeftTouch = WindowTree::node("left_key_touch");
inline constexpr std::uint32_t kRightTouch = WindowTree::node("right_key_touch");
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
}(std::make_index_sequence<kKeypadKeyCount>{});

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
inline constexpr std::uint32_t kThemeKeyParts = WindowTree::dyn("theme_key_icon");  // icon, label, key-bind
inline constexpr std::uint32_t kHelpKeyParts = WindowTree::dyn("help_key_icon");
inline constexpr std::uint32_t kSeparator1 = WindowTree::dyn("separator_above_help");
inline constexpr std::uint32_t kLeftKeyParts = WindowTree::dyn("left_key_icon");
inline constexpr std::uint32_t kRightKeyParts = WindowTree::dyn("right_key_icon");
inline constexpr std::uint32_t kSeparator2 = WindowTree::dyn("separator_below_help");
inline constexpr std::uint32_t kSeparator3 = WindowTree::dyn("separator_above_error");
inline constexpr std::uint32_t kInputPieces = WindowTree::dyn("input_field_pieces");
inline constexpr std::uint32_t kKeypadParts = WindowTree::dyn("keypad_key_icon", 0);  // three per key
inline constexpr std::uint32_t kCount = WindowTree::kDynamicCount;
}  // namespace dyn

// Where the parts of a declared key hang (copy `instance` of a family).
consteval KeyPartNodes key_part_nodes(std::string_view icon, std::string_view label, std::string_view bind,
                                      std::uint32_t instance = 0) {
    return {WindowTree::node(icon, instance), WindowTree::node(label, instance), WindowTree::node(bind, instance)};
}

}  // namespace calc::ui
