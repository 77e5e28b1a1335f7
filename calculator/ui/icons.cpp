/*
 * Keeps the icons as SVG text inside the program, so no icon file is read at run time, and gives
 * them out either as raw bytes or as images decoded by the platform's loader.
 */
#include "icons.hpp"

#include <string_view>

#include "toolkit/platform/image.hpp"

namespace calc::ui {
namespace {

// A painter's palette: a rounded blob with a thumb hole and four paint spots.
constexpr std::string_view kPalette =
    R"(<svg xmlns="http://www.w3.org/2000/svg" height="24px" viewBox="0 0 24 24" width="24px" fill="#FFFFFF">)"
    R"(<path fill-rule="evenodd" d="M12 2C6.5 2 2 6.5 2 12s4.5 10 10 10c.9 0 1.7-.8 1.7-1.7 0-.4-.2-.8-.4-1.1)"
    R"(-.3-.3-.4-.7-.4-1.1 0-.9.8-1.7 1.7-1.7H16.6c3 0 5.4-2.4 5.4-5.4C22 6 17.5 2 12 2Z)"
    R"(M6.5 13a1.5 1.5 0 1 1 0-3 1.5 1.5 0 0 1 0 3Zm3-4a1.5 1.5 0 1 1 0-3 1.5 1.5 0 0 1 0 3Zm5 0)"
    R"(a1.5 1.5 0 1 1 0-3 1.5 1.5 0 0 1 0 3Zm3 4a1.5 1.5 0 1 1 0-3 1.5 1.5 0 0 1 0 3Z"/></svg>)";

// A circled "i".
constexpr std::string_view kInformation =
    R"(<svg xmlns="http://www.w3.org/2000/svg" height="24px" viewBox="0 0 24 24" width="24px" fill="#FFFFFF">)"
    R"(<path fill-rule="evenodd" d="M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20Zm0 2a8 8 0 1 1 0 16 8 8 0 0 1 0-16Z)"
    R"(M11 10h2v7h-2ZM12 6.5a1.25 1.25 0 1 1 0 2.5 1.25 1.25 0 0 1 0-2.5Z"/></svg>)";

// In this view box y runs from -960 to 0, hence the negative coordinates; the size is still 24 by
// 24.
constexpr std::string_view kChevronLeft =
    R"(<svg xmlns="http://www.w3.org/2000/svg" height="24px" viewBox="0 -960 960 960" width="24px" fill="#FFFFFF">)"
    R"(<path d="M560-240 320-480l240-240 56 56-184 184 184 184-56 56Z"/></svg>)";

constexpr std::string_view kChevronRight =
    R"(<svg xmlns="http://www.w3.org/2000/svg" height="24px" viewBox="0 -960 960 960" width="24px" fill="#FFFFFF">)"
    R"(<path d="M504-480 320-664l56-56 240 240-240 240-56-56 184-184Z"/></svg>)";

// Views the text without copying it. The literals live as long as the program, so the spans stay
// valid.
std::span<const std::byte> bytes(std::string_view text) {
    return {reinterpret_cast<const std::byte*>(text.data()), text.size()};
}

}  // namespace

// A value outside the enum passes every case and gives an empty span.
std::span<const std::byte> icon_svg(Icon icon) {
    switch (icon) {
        case Icon::Palette: return bytes(kPalette);
        case Icon::Information: return bytes(kInformation);
        case Icon::ChevronLeft: return bytes(kChevronLeft);
        case Icon::ChevronRight: return bytes(kChevronRight);
    }
    return {};
}

// Keeps no cache here, so sharing of decoded images rests on the loader.
tk::Image icon_image(Icon icon) { return tk::platform::load_image(icon_svg(icon), "svg"); }

}  // namespace calc::ui
