// The seven help slides as parts of the window's record: their items, the
// keys and the expression view they embed. Each slide's root is an item of
// the slide strip; `window_tree.hpp` declares where every item hangs.
#pragma once

#include <array>
#include <cstdint>

#include "expression_view.hpp"
#include "key_button.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/items/items.hpp"

namespace calc::ui {

struct ButtonsSlide {
    ButtonsSlide(const PartHost& host, const std::array<KeyPartNodes, 2>& key_parts);
    tk::EmptyItem root;
    tk::EmptyItem examples_row;
    tk::EmptyItem paragraph_column;
    std::array<KeyButton, 2> example_keys;
    std::array<tk::Text, 3> paragraphs;
};

struct UiStructureSlide {
    tk::EmptyItem root;
    tk::Text paragraph;
    tk::EmptyItem diagram_row;
    tk::EmptyItem inner_row;
    tk::Rectangle plate;
    tk::EmptyItem diagram;
    // Input field, result field, error message, keypad.
    std::array<tk::BorderRectangle, 4> boxes;
    std::array<tk::SimpleText, 4> box_labels;
};

struct InputFieldSlide {
    InputFieldSlide(const PartHost& host, std::uint32_t pieces_node);
    tk::EmptyItem root;
    tk::EmptyItem example_row;
    tk::Rectangle example_frame;
    ExpressionView example_view;
    std::array<tk::Text, 4> paragraphs;
};

struct ResultFieldSlide {
    struct Example {
        tk::EmptyItem frame;
        tk::Rectangle background;
        tk::TextInput result;
    };
    tk::EmptyItem root;
    std::array<tk::Text, 3> paragraphs;
    std::array<Example, 2> examples;
};

struct ErrorMessageSlide {
    tk::EmptyItem root;
    tk::Text paragraph;
    tk::EmptyItem frame;
    tk::Rectangle outer;
    tk::Rectangle error_box;
    tk::Clip clip;
    tk::Text error_text;
};

struct ThemeSlide {
    ThemeSlide(const PartHost& host, const KeyPartNodes& key_parts);
    tk::EmptyItem root;
    tk::EmptyItem key_row;
    tk::Rectangle frame;
    KeyButton theme_button;
    std::array<tk::Text, 2> paragraphs;
};

struct AboutSlide {
    tk::EmptyItem root;
    std::array<tk::Text, 3> paragraphs;
};

struct HelpSlidesRecord {
    HelpSlidesRecord(const PartHost& host, const std::array<KeyPartNodes, 2>& example_keys,
                     std::uint32_t example_pieces_node, const KeyPartNodes& theme_button);
    ButtonsSlide buttons;
    UiStructureSlide ui_structure;
    InputFieldSlide input_field;
    ResultFieldSlide result_field;
    ErrorMessageSlide error_message;
    ThemeSlide theme;
    AboutSlide about;
};

// Geometry of a slide's nodes below its root, by local number (1 on); the
// slides' layouts arrive with their contents, until then every node is empty.
tk::Rect slide_item_geometry(HelpSlidesRecord& slides, std::uint32_t slide, std::uint32_t local_node);

}  // namespace calc::ui
