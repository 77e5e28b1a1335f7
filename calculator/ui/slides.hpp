// The seven help slides, embedded side by side in the help panel's strip.
// Each slide is a 300 × 400 box whose elements stack in one centred column
// (10 at the sides, 15 between cells); the window's tree reaches a slide's
// elements by their local numbers (1 for the first element below the
// slide's root, in the tree's order), which the slide answers from its own
// layouts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "expression_view.hpp"
#include "globals.hpp"
#include "key_button.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/items/items.hpp"
#include "toolkit/layout/layout_cache.hpp"
#include "toolkit/tree/item_tree.hpp"

namespace calc::ui {

inline constexpr float kSlideWidth = 300.0f;
inline constexpr float kSlideHeight = 400.0f;

// Where the slides' parts hang in the window's tree: the dynamic nodes of
// the example keys' and the theme button's parts, and the example view's
// pieces.
struct SlidePartNodes {
    KeyPartNodes first_example_key;
    KeyPartNodes second_example_key;
    std::uint32_t example_pieces = 0;
    KeyPartNodes theme_button;
};

struct ButtonsSlide {
    ButtonsSlide(const PartHost& host, const SlidePartNodes& nodes);

    tk::EmptyItem root;
    tk::EmptyItem examples_row;
    tk::EmptyItem paragraph_column;
    std::array<KeyButton, 2> keys;  // ordinary look, then accent look
    std::array<tk::Text, 3> paragraphs;

    tk::Property<tk::LayoutCache> column;  // examples row, paragraph column
    tk::Property<tk::LayoutCache> row;     // the two keys along x
    tk::Property<tk::LayoutCache> paragraph_layout;
};

struct UiStructureSlide {
    tk::EmptyItem root;
    tk::Text paragraph;
    tk::EmptyItem diagram_row;
    tk::EmptyItem inner_row;
    tk::Rectangle plate;
    tk::EmptyItem diagram;
    std::array<tk::BorderRectangle, 4> boxes;
    std::array<tk::SimpleText, 4> labels;

    tk::Property<tk::LayoutCache> column;  // paragraph, diagram row
    tk::Property<tk::LayoutCache> diagram_layout;
};

struct InputFieldSlide {
    InputFieldSlide(const PartHost& host, const SlidePartNodes& nodes);

    tk::EmptyItem root;
    tk::EmptyItem example_row;
    std::array<tk::Text, 4> paragraphs;
    tk::Rectangle example_frame;
    ExpressionView example;

    tk::Property<tk::LayoutCache> column;  // example row, four paragraphs
};

struct ResultFieldSlide {
    tk::EmptyItem root;
    // The column's order: paragraph, paragraph, example, paragraph, example.
    std::array<tk::Text, 3> paragraphs;
    std::array<tk::EmptyItem, 2> example_frames;
    std::array<tk::Rectangle, 2> example_boxes;
    std::array<tk::TextInput, 2> examples;

    tk::Property<tk::LayoutCache> column;
};

struct ErrorMessageSlide {
    tk::EmptyItem root;
    tk::Text paragraph;
    tk::EmptyItem frame;
    tk::Rectangle outer;
    tk::Rectangle error_box;
    tk::Clip error_clip;
    tk::Text error_text;

    tk::Property<float> error_height;  // follows the text's height over 100 ms
    tk::Property<float> error_text_y;
    tk::Property<tk::LayoutCache> column;  // paragraph, frame
};

struct ThemeSlide {
    ThemeSlide(const PartHost& host, const SlidePartNodes& nodes);

    tk::EmptyItem root;
    tk::EmptyItem key_row;
    std::array<tk::Text, 2> paragraphs;
    tk::Rectangle frame;
    KeyButton button;

    tk::Property<std::string> theme_name;
    tk::Property<tk::LayoutCache> column;  // key row, two paragraphs
};

struct AboutSlide {
    tk::EmptyItem root;
    std::array<tk::Text, 3> paragraphs;

    tk::Property<tk::LayoutCache> column;
};

// All seven, in strip order.
struct Slides {
    Slides(const PartHost& host, const SlidePartNodes& nodes);
    Slides(const Slides&) = delete;
    Slides& operator=(const Slides&) = delete;

    ButtonsSlide buttons;
    UiStructureSlide ui_structure;
    InputFieldSlide input_field;
    ResultFieldSlide result_field;
    ErrorMessageSlide error_message;
    ThemeSlide theme;
    AboutSlide about;
};

// Sets every slide's texts, looks and layouts, in strip order. Bindings are
// attached, not evaluated.
void init_slides(Slides& slides, Globals& globals);

// The rectangle of slide `slide`'s element `local`, relative to its parent
// element; the zero rectangle for a number the slide does not have.
tk::Rect slide_item_geometry(Slides& slides, std::uint32_t slide, std::uint32_t local);

// What a slide's element tells assistive technology: its paragraphs and
// labels their text as label, the example results their text as value and
// "true" for enabled and read-only; nothing for anything else.
std::optional<std::string> slide_accessible_text(Slides& slides, std::uint32_t slide, std::uint32_t local,
                                                 tk::AccessibleStringProperty what);

}  // namespace calc::ui
