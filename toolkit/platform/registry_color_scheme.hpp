// The Windows apps colour scheme from the registry; needs no Qt, so it is
// built and tested (under Wine) without the windowed parts.
#pragma once

#include "toolkit/core/color.hpp"

namespace tk::platform {

// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize,
// value AppsUseLightTheme: 0 is Dark, any other number Light; Unknown when
// the value is missing or not a number. Windows only.
ColorScheme registry_color_scheme();

}  // namespace tk::platform
