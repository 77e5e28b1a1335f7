// The slides without keys, as the slide set dispatches to them. Internal to
// the slides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "slides.hpp"

namespace calc::ui {

// Four slides offer the same trio of free functions: one sets the slide up with the window's
// globals, and two answer for a single item of it. A dispatcher can therefore treat them alike,
// changing only the slide type and the function prefix.
void init_ui_structure_slide(UiStructureSlide& slide, Globals& globals);
// `local` is a number within the slide's own tree, not the window's, so a caller holding a window
// node number has to convert it first.
tk::Rect ui_structure_slide_item_geometry(UiStructureSlide& slide, std::uint32_t local);
// The optional result keeps an item that has no string for `what` apart from one whose string is
// empty.
std::optional<std::string> ui_structure_slide_accessible_text(UiStructureSlide& slide, std::uint32_t local,
                                                              tk::AccessibleStringProperty what);

void init_result_field_slide(ResultFieldSlide& slide, Globals& globals);
tk::Rect result_field_slide_item_geometry(ResultFieldSlide& slide, std::uint32_t local);
std::optional<std::string> result_field_slide_accessible_text(ResultFieldSlide& slide, std::uint32_t local,
                                                              tk::AccessibleStringProperty what);

void init_error_message_slide(ErrorMessageSlide& slide, Globals& globals);
tk::Rect error_message_slide_item_geometry(ErrorMessageSlide& slide, std::uint32_t local);
std::optional<std::string> error_message_slide_accessible_text(ErrorMessageSlide& slide, std::uint32_t local,
                                                               tk::AccessibleStringProperty what);

void init_about_slide(AboutSlide& slide, Globals& globals);
tk::Rect about_slide_item_geometry(AboutSlide& slide, std::uint32_t local);
std::optional<std::string> about_slide_accessible_text(AboutSlide& slide, std::uint32_t local,
                                                       tk::AccessibleStringProperty what);

}  // namespace calc::ui
