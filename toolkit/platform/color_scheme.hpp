// The operating system's colour scheme as a window reports it.
#pragma once

#include <functional>
#include <memory>

#include "toolkit/core/color.hpp"

namespace tk::platform {

// Where a window's colour scheme comes from. Tests inject their own source.
class ColorSchemeSource {
public:
    virtual ~ColorSchemeSource() = default;
    virtual ColorScheme scheme() const = 0;
    // Begins following the system (over a bus connection, say). A window
    // starts its source once its first frame is out, which needs nothing of
    // it: an answer arrives from the event loop in any case.
    virtual void start() {}
    // Called (on the UI thread) after the reported scheme has changed.
    void on_change(std::function<void()> handler) { changed_ = std::move(handler); }

protected:
    void notify() const {
        if (changed_) changed_();
    }

private:
    std::function<void()> changed_;
};

// A source whose scheme is set by hand.
class FixedColorSchemeSource final : public ColorSchemeSource {
public:
    explicit FixedColorSchemeSource(ColorScheme scheme = ColorScheme::Unknown) : scheme_(scheme) {}
    ColorScheme scheme() const override { return scheme_; }
    void set(ColorScheme scheme) {
        if (scheme == scheme_) return;
        scheme_ = scheme;
        notify();
    }

private:
    ColorScheme scheme_;
};

// The system's source: on Linux the desktop portal's org.freedesktop.appearance
// color-scheme, read without blocking and followed while it changes; on
// Windows the registry's AppsUseLightTheme. On Linux Unknown until started
// and (unless) an answer arrives. Needs the backend.
std::unique_ptr<ColorSchemeSource> make_system_color_scheme_source();

}  // namespace tk::platform
