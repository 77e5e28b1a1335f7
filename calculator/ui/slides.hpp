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

struct ButtonsSlide {
    ButtonsSlide(const PartHost& host, const std::array<KeyPartNodes, 2>& key_parts);

    tk::EmptyItem root;
    tk::EmptyItem examples_row;
    tk::EmptyItem paragraph_column;
    std::array<KeyButton, 2> example_keys;  // ordinary look, then accent look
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
    std::array<tk::SimpleText, 4> box_labels;

    tk::Property<tk::LayoutCache> column;  // paragraph, diagram row
    tk::Property<tk::LayoutCache> diagram_layout;
};

struct InputFieldSlide {
    // `pieces_node`: the window's dynamic node that holds the example's pieces.
    InputFieldSlide(const PartHost& host, std::uint32_t pieces_node);

    tk::EmptyItem root;
    tk::EmptyItem example_row;
    tk::Rectangle example_frame;
    ExpressionView example_view;
    std::array<tk::Text, 4> paragraphs;

    tk::Property<tk::LayoutCache> column;  // example row, four paragraphs
};

struct ResultFieldSlide {
    // An example result on its background, in a frame that centres it.
    struct Example {
        tk::EmptyItem frame;
        tk::Rectangle background;
        tk::TextInput result;
    };
    tk::EmptyItem root;
    // The column's order: paragraph, paragraph, example, paragraph, example.
    std::array<tk::Text, 3> paragraphs;
    std::array<Example, 2> examples;

    tk::Property<tk::LayoutCache> column;
};

struct ErrorMessageSlide {
    tk::EmptyItem root;
    tk::Text paragraph;
    tk::EmptyItem frame;
    tk::Rectangle outer;
    tk::Rectangle error_box;
    tk::Clip clip;
    tk::Text error_text;

    tk::Property<float> error_height;  // follows the text's height over 100 ms
    tk::Property<float> error_text_y;
    tk::Property<tk::LayoutCache> column;  // paragraph, frame
};

struct ThemeSlide {
    ThemeSlide(const PartHost& host, const KeyPartNodes& key_parts);

    tk::EmptyItem root;
    tk::EmptyItem key_row;
    tk::Rectangle frame;
    KeyButton theme_button;
    std::array<tk::Text, 2> paragraphs;

    tk::Property<std::string> theme_name;
    tk::Property<tk::LayoutCache> column;  // key row, two paragraphs
};

struct AboutSlide {
    tk::EmptyItem root;
    std::array<tk::Text, 3> paragraphs;

    tk::Property<tk::LayoutCache> column;
};

// All seven, in strip order.
struct HelpSlidesRecord {
    // Where the slides' parts hang in the window's tree: the example keys'
    // parts, the example view's pieces and the theme button's parts.
    HelpSlidesRecord(const PartHost& host, const std::array<KeyPartNodes, 2>& example_keys,
                     std::uint32_t example_pieces_node, const KeyPartNodes& theme_button);
    HelpSlidesRecord(const HelpSlidesRecord&) = delete;
    HelpSlidesRecord& operator=(const HelpSlidesRecord&) = delete;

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
void init_slides(HelpSlidesRecord& slides, Globals& globals);

// The rectangle of slide `slide`'s element `local`, relative to its parent
// element; the zero rectangle for a number the slide does not have.
tk::Rect slide_item_geometry(HelpSlidesRecord& slides, std::uint32_t slide, std::uint32_t local);

// What a slide's element tells assistive technology: its paragraphs and
// labels their text as label, the example results their text as value and
// "true" for enabled and read-only; nothing for anything else.
std::optional<std::string> slide_accessible_text(HelpSlidesRecord& slides, std::uint32_t slide, std::uint32_t local,
                                                 tk::AccessibleStringProperty what);

}  // namespace calc::ui
