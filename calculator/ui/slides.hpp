// The seven help slides, embedded side by side in the help panel's strip.
// Each slide is a 300 × 400 box whose elements stack in one centred column
// (10 at the sides, 15 between cells); the window's tree reaches a slide's
// elements by their local numbers (1 for the first element below the
// slide's root, in the tree's order), which the slide answers from its own
// layouts. Each slide is one file, slide_<name>.hpp/.cpp, with its record,
// its part of the window's declaration and its answers; this is the set.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "globals.hpp"
#include "key_button.hpp"
#include "slide_about.hpp"
#include "slide_buttons.hpp"
#include "slide_error_message.hpp"
#include "slide_input_field.hpp"
#include "slide_result_field.hpp"
#include "slide_theme.hpp"
#include "slide_ui_structure.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/tree/item_tree.hpp"

namespace calc::ui {

inline constexpr float kSlideWidth = 300.0f;
inline constexpr float kSlideHeight = 400.0f;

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
