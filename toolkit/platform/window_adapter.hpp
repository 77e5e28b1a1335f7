// The window adapter on Qt: one platform window per item-tree window, with its
// event loop, painting, input, colour scheme, fonts and accessibility.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "toolkit/core/color.hpp"
#include "toolkit/items/renderer.hpp"
#include "toolkit/platform/backend.hpp"
#include "toolkit/platform/color_scheme.hpp"
#include "toolkit/tree/item_tree.hpp"

namespace tk::platform {

struct WindowOptions {
    // Where the colour scheme comes from; null: the system's.
    std::unique_ptr<ColorSchemeSource> color_scheme;
    // Whether the event loop sets AnimationClock::current() from real time.
    // Tests turn it off and step the clock themselves.
    bool drive_clock = true;
};

class PlatformWindowAdapter final : public WindowAdapter {
public:
    // Installs the backend if needed and creates the platform window, not yet
    // shown. Evaluates no binding. Fails with the platform's error text.
    static WindowAdapterSlot::Created create(WindowOptions options = {});

    ~PlatformWindowAdapter() override;

    void register_item_tree(const ItemTreeRc& tree, std::span<const ItemArrayEntry> items) override;
    void unregister_item_tree(ItemTreeRef tree, std::span<const ItemArrayEntry> items) override;

    // Makes `root` the window's content; its node 0 must be a window item.
    // Held weakly: the window's record holds the adapter, not the reverse.
    void set_component(const ItemTreeRc& root);

    // Shows the window at the root's preferred size, never below its minimum.
    std::optional<PlatformError> show();
    std::optional<PlatformError> hide();
    // Runs the event loop until the window is closed.
    std::optional<PlatformError> run_event_loop();
    // Runs start-up work that the first frame does not need once that frame
    // has been presented, from the event loop; at once when it already has.
    void after_first_frame(std::function<void()> work);

    ColorScheme color_scheme() const override;
    // Device pixels per logical pixel.
    float scale_factor() const;

    // Makes a font held in memory available to this window's texts by its
    // family name. The data is copied.
    std::optional<PlatformError> register_font_from_memory(std::span<const std::byte> data);

    // Font size 0 measures at the window item's default font size.
    TextMeasurer& text_measurer() override;

    // Gives the keyboard focus to an item: a focus scope or a text input.
    void set_focus_item(const ItemTreeRc& tree, std::uint32_t index);

    // Marks an item whose changes a screen reader is told of as they happen,
    // as the outcome of what the user did: when its text changes to another
    // one while it is drawn, the screen reader is led to it. A text item so
    // marked is described to assistive technology even when its tree gives it
    // no role, while any of it is drawn. Draws nothing.
    void announce_changes_of(const ItemTreeRc& tree, std::uint32_t index);
    // Tells that such an item's text was just written as the outcome of what
    // the user did: the screen reader is told of it even when the text is the
    // one it had. Draws nothing.
    void outcome_written(const ItemTreeRc& tree, std::uint32_t index);

    class Impl;
    Impl& impl() { return *impl_; }

private:
    explicit PlatformWindowAdapter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The platform adapter behind a window's adapter, for what only the platform
// window does (showing, running, focus, fonts). Ends the program when the
// adapter is of another kind (a test's, say).
PlatformWindowAdapter& platform_adapter(WindowAdapter& adapter);

}  // namespace tk::platform
