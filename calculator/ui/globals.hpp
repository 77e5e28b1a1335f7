// The window's three globals (`HelpSlides`, `SystemPalette`, `Theme`) and the
// record that ties them to the window and its adapter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/change_tracker.hpp"
#include "toolkit/core/color.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/tree/item_tree.hpp"

namespace calc::ui {

struct Globals;

struct HelpSlides {
    std::weak_ptr<Globals> globals;
    tk::Property<std::int32_t> slide_count;
};

struct SystemPalette {
    std::weak_ptr<Globals> globals;
    tk::Property<tk::ColorScheme> color_scheme;
    tk::Property<bool> dark_scheme;
    tk::Property<tk::Brush> scheme_color;  // selection text colour of the result texts
};

struct Theme {
    std::weak_ptr<Globals> globals;
    tk::Property<tk::Color> accent;
    tk::Property<tk::Color> accent_foreground;
    tk::Property<tk::Color> surface;
    tk::Property<tk::Color> surface_foreground;
    tk::Property<tk::Color> background;
    tk::Property<tk::Color> border;
    tk::Property<tk::Color> key_background;
    tk::Property<tk::Color> key_foreground;
    tk::Property<tk::Color> error_background;
    tk::Property<tk::Color> error_foreground;
    tk::Property<tk::Color> foreground;
    tk::Property<float> large_size;
    tk::Property<bool> is_dark;
    tk::Property<std::int32_t> theme_mode;  // 0 Native, 1 Light, 2 Dark
    tk::Callback<std::int32_t> theme_changed;
    // Reports changes of `theme_mode` from the event loop, never inside the write.
    tk::ChangeTracker<std::int32_t> mode_tracker;
};

// Lives as long as the window; every binding of the window reaches the
// globals and the adapter through it.
struct Globals {
    std::shared_ptr<HelpSlides> help_slides;
    std::shared_ptr<SystemPalette> system_palette;
    std::shared_ptr<Theme> theme;
    tk::WindowAdapterSlot adapter_slot;
    tk::ItemTreeWeak window;

    explicit Globals(tk::WindowAdapterSlot::Factory adapter_factory);
};

// Measures texts as the window draws them; creates the adapter if needed.
tk::TextMeasurer& text_measurer(Globals& globals);

// Makes the three globals with their values and bindings, in the order the
// window's creation needs: slides (`slide_count` of them), then the system
// palette, then the theme with its mode tracker already recording 0.
std::shared_ptr<Globals> make_globals(std::int32_t slide_count, tk::WindowAdapterSlot::Factory adapter_factory);

// The eleven palette colours, in the order `Theme` declares them.
enum class PaletteColor : std::uint8_t {
    Accent,
    AccentForeground,
    Surface,
    SurfaceForeground,
    Background,
    Border,
    KeyBackground,
    KeyForeground,
    ErrorBackground,
    ErrorForeground,
    Foreground,
};

// The palette's value of `color` for a mode; Native reads the reported scheme,
// the other modes (and any unknown mode, which counts as Light) read `is_dark`.
// The error colours follow `is_dark` in every mode.
tk::Color palette_color(PaletteColor color, std::int32_t mode, bool dark_scheme, bool is_dark);

bool theme_is_dark(std::int32_t mode, tk::ColorScheme reported);

// "Native", "Dark" or "Light", as the theme key's corner shows it.
std::string theme_name(std::int32_t mode, bool is_dark);
// The same, read as a binding reads it: `is_dark` only away from Native.
std::string current_theme_name(Theme& theme);

// The mode a click on a theme key moves to: 0, 1, 2, then 0 again; a mode
// above 2 gives 0, a negative one moves up by one.
std::int32_t next_theme_mode(std::int32_t mode);

// Error field rules, computed from `is-dark` as the error field does.
tk::Color error_background(bool is_dark);
tk::Color error_foreground(bool is_dark);

// The property of `theme` that holds `color`.
tk::Property<tk::Color>& palette_property(Theme& theme, PaletteColor color);

}  // namespace calc::ui
