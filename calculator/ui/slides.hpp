// The seven help slides, embedded side by side in the help panel's strip.
// Each slide is a 300 × 400 box whose elements stack in one centred column
// (10 at the sides, 15 between cells). Each is one file,
// slide_<name>.hpp/.cpp, with its record, its declaration, which numbers
// its elements locally (1 for the first element below the slide's root, in
// the tree's order), and its answers by those numbers; this is the set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "globals.hpp"
#include "slide_about.hpp"
#include "slide_buttons.hpp"
#include "slide_column.hpp"
#include "slide_error_message.hpp"
#include "slide_input_field.hpp"
#include "slide_result_field.hpp"
#include "slide_theme.hpp"
#include "slide_ui_structure.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/tree/item_tree.hpp"

namespace calc::ui {

// The slides in strip order: the one list of them. The window's declaration
// and geometry and the slides' initialisation fold over it; each slide is
// made from its place in the window's tree.
using HelpSlidesRecord = std::tuple<ButtonsSlide, UiStructureSlide, InputFieldSlide, ResultFieldSlide,
                                    ErrorMessageSlide, ThemeSlide, AboutSlide>;
inline constexpr std::size_t kSlideCount = std::tuple_size_v<HelpSlidesRecord>;
static_assert(kSlideCount == 7, "the help panel holds seven slides");
inline constexpr auto kLastSlide = static_cast<std::int32_t>(kSlideCount - 1);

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
