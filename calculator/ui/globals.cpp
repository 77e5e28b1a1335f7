/*
 * Creates the state shared by the window's bindings and holds the rules that choose theme colours.
 * The adapter's reported scheme feeds the system palette; `theme_mode`, with that scheme in Native
 * mode, decides `is_dark` and each theme colour. `make_globals` first builds the record and then
 * attaches the bindings, which reach it through weak pointers and are evaluated only when read.
 * Changes of the mode are passed on to `theme_changed` by a tracker.
 */
#include "globals.hpp"

#include <array>
#include <cmath>
#include <functional>

#include "toolkit/core/fatal.hpp"
#include "toolkit/items/renderer.hpp"

namespace calc::ui {
namespace {

// Sets the alpha byte to opaque: 0x0078d4 becomes 0xff0078d4.
constexpr tk::Color rgb(std::uint32_t rgb) { return tk::Color::from_argb(0xff000000u | rgb); }
// The alpha goes into the top byte, so black with 0xe6 becomes 0xe6000000. The top byte of `rgb`
// must be zero, as the two are ORed together.
constexpr tk::Color rgba(std::uint32_t rgb, std::uint8_t alpha) {
    return tk::Color::from_argb((std::uint32_t{alpha} << 24) | rgb);
}

// Columns: Native on a dark scheme, Native on a light one, Light, Dark.
struct PaletteRow {
    tk::Color native_dark;
    tk::Color native_light;
    tk::Color light;
    tk::Color dark;
};

// Indexed by PaletteColor; the two error rows are unused (they follow is-dark).
constexpr auto kPalette = std::to_array<PaletteRow>({
    {rgb(0x0078d4), rgb(0x0078d4), rgb(0x007aff), rgb(0xff9f0a)},
    {rgb(0x000000), rgb(0xffffff), rgb(0x000000), rgb(0xffffff)},
    {rgb(0x2c2c2c), rgb(0xf0f0f0), rgb(0xececec), rgb(0x2c2c2c)},
    {rgb(0xffffff), rgba(0x000000, 0xe6), rgb(0x000000), rgb(0xffffff)},
    {rgb(0x1c1c1c), rgb(0xfafafa), rgb(0xffffff), rgb(0x1c1c1c)},
    {rgba(0xffffff, 0x14), rgba(0x000000, 0x73), rgb(0xcccccc), rgb(0x444444)},
    {rgba(0xffffff, 0x0f), rgba(0xffffff, 0xb3), rgb(0xf0f0f0), rgb(0x333333)},
    {rgb(0xffffff), rgba(0x000000, 0xe6), rgb(0x000000), rgb(0xffffff)},
    {},
    {},
    {rgb(0xffffff), rgba(0x000000, 0xe6), rgb(0x000000), rgb(0xffffff)},
});
// `Foreground` is the last enumerator, so a colour added before it without a row stops the build.
// Only the count is checked; the rows must be kept in the enum's order by hand.
static_assert(kPalette.size() == static_cast<std::size_t>(PaletteColor::Foreground) + 1, "one row per colour");

// Modes are compared as numbers, the way every theme rule compares them.
bool mode_is(std::int32_t mode, double value) { return std::abs(static_cast<double>(mode) - value) < 1e-6; }

// A binding of a global: runs while the globals live, else gives the kind's
// empty value.
template <class T, class F>
std::function<T()> global_binding(const std::shared_ptr<Globals>& globals, F compute) {
    // The globals own the properties and so these bindings; a strong pointer here would be a cycle
    // that keeps them alive for good. The lock holds them for the length of one computation.
    return [weak = std::weak_ptr<Globals>(globals), compute = std::move(compute)]() -> T {
        const std::shared_ptr<Globals> g = weak.lock();
        if (!g) return tk::PropertyTraits<T>::empty();
        return compute(*g);
    };
}

// Creates the adapter if there is none yet, so the first read of `color_scheme` can bring it into
// being.
tk::ColorScheme reported_scheme(Globals& globals) { return globals.adapter_slot.get_or_init()->color_scheme(); }

// The values form a chain: the adapter's answer, then `color_scheme`, then `dark_scheme`, then
// `scheme_color`. A scheme that is still unknown after the second question counts as light.
void init_system_palette(SystemPalette& palette, const std::shared_ptr<Globals>& globals) {
    palette.globals = globals;
    palette.color_scheme.set_binding(
        global_binding<tk::ColorScheme>(globals, [](Globals& g) { return reported_scheme(g); }));
    palette.dark_scheme.set_binding(global_binding<bool>(globals, [](Globals& g) {
        tk::ColorScheme scheme = g.system_palette->color_scheme.get();
        // No answer yet: ask the window once more.
        if (scheme == tk::ColorScheme::Unknown) scheme = reported_scheme(g);
        return scheme == tk::ColorScheme::Dark;
    }));
    palette.scheme_color.set_binding(global_binding<tk::Brush>(
        globals, [](Globals& g) { return g.system_palette->dark_scheme.get() ? rgb(0x000000) : rgb(0xffffff); }));
}

void init_theme(Theme& theme, const std::shared_ptr<Globals>& globals) {
    theme.globals = globals;
    // One binding body serves all the colours, each copy holding its own `color`. The bound must
    // match the enum, because `palette_property` ends the program for a value outside it.
    for (int i = 0; i < 11; ++i) {
        const auto color = static_cast<PaletteColor>(i);
        palette_property(theme, color).set_binding(global_binding<tk::Color>(globals, [color](Globals& g) {
            Theme& t = *g.theme;
            if (color == PaletteColor::ErrorBackground) return error_background(t.is_dark.get());
            if (color == PaletteColor::ErrorForeground) return error_foreground(t.is_dark.get());
            const std::int32_t mode = t.theme_mode.get();
            // Only the path taken is read, so Light and Dark never follow the scheme.
            if (mode_is(mode, 0)) {
                // The last argument is a filler: in Native mode `palette_color` ignores `is_dark`
                // for the colours that get this far. The call below fills in `dark_scheme` for the
                // same reason.
                return palette_color(color, mode, g.system_palette->dark_scheme.get(), false);
            }
            return palette_color(color, mode, false, t.is_dark.get());
        }));
    }
    theme.large_size.set(30.0f);
    theme.is_dark.set_binding(global_binding<bool>(globals, [](Globals& g) {
        const std::int32_t mode = g.theme->theme_mode.get();
        // The scheme is read only in Native mode, and `color-scheme` rather
        // than `dark-scheme`: no reported scheme counts as light here.
        const tk::ColorScheme scheme =
            mode_is(mode, 0) ? g.system_palette->color_scheme.get() : tk::ColorScheme::Unknown;
        return theme_is_dark(mode, scheme);
    }));
    // Set before the tracker starts, so the initial mode is what it records and not a change to
    // report.
    theme.theme_mode.set(0);
    theme.mode_tracker.init(global_binding<std::int32_t>(globals, [](Globals& g) { return g.theme->theme_mode.get(); }),
                            [weak = std::weak_ptr<Globals>(globals)](const std::int32_t&) {
                                // Unlike the bindings, a report has no empty value to fall back
                                // on, so missing globals are fatal. The callback receives the mode
                                // as it stands when the report runs.
                                const std::shared_ptr<Globals> g = weak.lock();
                                if (!g) tk::fatal("the window's globals are gone");
                                g->theme->theme_changed.call(g->theme->theme_mode.get_untracked());
                            });
}

}  // namespace

// Attaches no bindings: they need a weak pointer to this record, and none exists until
// `make_shared` has returned.
Globals::Globals(tk::WindowAdapterSlot::Factory adapter_factory)
    : help_slides(std::make_shared<HelpSlides>()),
      system_palette(std::make_shared<SystemPalette>()),
      theme(std::make_shared<Theme>()),
      adapter_slot(std::move(adapter_factory)) {}

// Each global gets a weak pointer back to the record that owns it. The factory is only handed over
// here; none of these steps reads the colour scheme.
std::shared_ptr<Globals> make_globals(std::int32_t slide_count, tk::WindowAdapterSlot::Factory adapter_factory) {
    auto globals = std::make_shared<Globals>(std::move(adapter_factory));
    globals->help_slides->globals = globals;
    globals->help_slides->slide_count.set(slide_count);
    init_system_palette(*globals->system_palette, globals);
    init_theme(*globals->theme, globals);
    return globals;
}

// The error colours must be answered first, because their table rows are empty. For `Background`,
// mode 0 on a light scheme gives 0xfafafa and mode 1 with `is_dark` false gives 0xffffff.
tk::Color palette_color(PaletteColor color, std::int32_t mode, bool dark_scheme, bool is_dark) {
    if (color == PaletteColor::ErrorBackground) return error_background(is_dark);
    if (color == PaletteColor::ErrorForeground) return error_foreground(is_dark);
    const PaletteRow& row = kPalette[static_cast<std::size_t>(color)];
    if (mode_is(mode, 0)) return dark_scheme ? row.native_dark : row.native_light;
    return is_dark ? row.dark : row.light;
}

// Light and any unknown mode, such as 5 or -1, are never dark, whatever scheme is reported.
bool theme_is_dark(std::int32_t mode, tk::ColorScheme reported) {
    if (mode_is(mode, 2)) return true;
    if (mode_is(mode, 0)) return reported == tk::ColorScheme::Dark;
    return false;
}

std::string theme_name(std::int32_t mode, bool is_dark) {
    if (mode_is(mode, 0)) return "Native";
    return is_dark ? "Dark" : "Light";
}

// Native is tested before the call because arguments are evaluated first: passing `is_dark.get()`
// would make the caller depend on it even where the name ignores it.
std::string current_theme_name(Theme& theme) {
    const std::int32_t mode = theme.theme_mode.get();
    return mode_is(mode, 0) ? std::string("Native") : theme_name(mode, theme.is_dark.get());
}

// The comparison comes before the addition, so the largest integer gives 0 and does not overflow.
std::int32_t next_theme_mode(std::int32_t mode) { return mode > 1 ? 0 : mode + 1; }

tk::TextMeasurer& text_measurer(Globals& globals) { return globals.adapter_slot.get_or_init()->text_measurer(); }

tk::Color error_background(bool is_dark) { return is_dark ? rgb(0x5c0000) : rgb(0xffc1c1); }
tk::Color error_foreground(bool is_dark) { return is_dark ? rgb(0xff5c5c) : rgb(0xff0000); }

// Returns a reference, so the caller can bind the property itself. With no default case, a
// compiler can warn about an enumerator left out; a value outside the enum reaches the fatal call.
tk::Property<tk::Color>& palette_property(Theme& theme, PaletteColor color) {
    switch (color) {
        case PaletteColor::Accent: return theme.accent;
        case PaletteColor::AccentForeground: return theme.accent_foreground;
        case PaletteColor::Surface: return theme.surface;
        case PaletteColor::SurfaceForeground: return theme.surface_foreground;
        case PaletteColor::Background: return theme.background;
        case PaletteColor::Border: return theme.border;
        case PaletteColor::KeyBackground: return theme.key_background;
        case PaletteColor::KeyForeground: return theme.key_foreground;
        case PaletteColor::ErrorBackground: return theme.error_background;
        case PaletteColor::ErrorForeground: return theme.error_foreground;
        case PaletteColor::Foreground: return theme.foreground;
    }
    tk::fatal("unknown palette colour");
}

}  // namespace calc::ui
