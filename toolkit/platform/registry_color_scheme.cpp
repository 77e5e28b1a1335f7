/*
 * Turns one per-user registry number into a colour scheme; a failed read gives Unknown, not a
 * guess.
 */
#include "toolkit/platform/registry_color_scheme.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace tk::platform {

ColorScheme registry_color_scheme() {
    DWORD light = 0;
    // Goes in as the buffer's capacity in bytes; the call overwrites it.
    DWORD size = sizeof light;
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (status != ERROR_SUCCESS) return ColorScheme::Unknown;
    return light == 0 ? ColorScheme::Dark : ColorScheme::Light;
}

}  // namespace tk::platform
