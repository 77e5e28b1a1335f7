// `MainWindow`: the calculator's window as the application sees it, its
// creation and its run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "expression_view.hpp"
#include "globals.hpp"
#include "main/window_contract.hpp"
#include "toolkit/platform/backend.hpp"
#include "toolkit/platform/color_scheme.hpp"
#include "toolkit/tree/item_tree.hpp"

namespace tk::platform {
class PlatformWindowAdapter;
}

namespace calc::ui {

struct MainWindowRecord;

// How the window meets its platform; the defaults are the real desktop's.
struct WindowSetup {
    // Where the colour scheme comes from; null: the system's.
    std::unique_ptr<tk::platform::ColorSchemeSource> color_scheme;
    // Whether the event loop drives the animation clock (tests step it).
    bool drive_clock = true;
};

// A strong handle to the window: the window lives while one exists.
class MainWindow {
public:
    explicit MainWindow(tk::ItemTreeRc tree);

    std::string result_text() const;
    void set_result_text(std::string text) const;
    std::string error_text() const;
    void set_error_text(std::string text) const;
    bool help_visible() const;
    void set_help_visible(bool visible) const;
    std::int32_t help_slide() const;
    void set_help_slide(std::int32_t slide) const;
    std::int32_t selected_id() const;
    void set_selected_id(std::int32_t id) const;
    std::int32_t scroll_offset() const;
    void set_scroll_offset(std::int32_t offset) const;
    PiecesModel expression_pieces() const;
    void set_expression_pieces(PiecesModel pieces) const;

    // Replaces (and releases) any earlier handler.
    void on_key_input(std::function<void(std::string_view)> handler) const;
    void invoke_key_input(std::string key) const;

    Theme& theme() const;
    HelpSlides& help_slides() const;

    const tk::ItemTreeRc& tree() const { return tree_; }
    MainWindowRecord& record() const;
    tk::platform::PlatformWindowAdapter& adapter() const;

private:
    tk::ItemTreeRc tree_;
};

// Creates the window with its globals, items, bindings and platform window
// (not shown yet), gives the keyboard focus to its key handler.
std::variant<MainWindow, tk::platform::PlatformError> main_window_new(WindowSetup setup = {});

// Shows the window, runs the event loop until it is closed, hides it.
std::optional<tk::platform::PlatformError> main_window_run(const MainWindow& window);

// The window held weakly, as the key-input handler holds it: upgraded for
// each key, it gives nothing once the window is gone.
WeakWindow weak_window(const MainWindow& window);

}  // namespace calc::ui
