// The platform backend: the one Qt application object of the process, made on
// first request. Creating it can fail (no display, no platform plugin); the
// failure comes back as a value instead of Qt's abort.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace tk::platform {

struct PlatformError {
    std::string description;
};

// Installs the backend if it is not installed yet. Later calls reuse it.
std::optional<PlatformError> ensure_backend();

// Sends the requests the display connection holds at once, instead of when
// the event loop next waits: a window shown is then mapped while its first
// frame is drawn, not after it.
void flush_display();

// Registers a TrueType/OpenType font held in memory for every window of the
// process. Returns the family name it provides, or the error.
struct RegisteredFont {
    std::string family;
};
std::optional<PlatformError> register_font_from_memory(std::span<const std::byte> data, RegisteredFont* out = nullptr);

}  // namespace tk::platform
