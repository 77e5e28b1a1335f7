// The calculator's start-up: the window joined with the expression tree, the
// key-input handler and the theme setting.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <variant>

#include "calc_tree/calc_tree.hpp"
#include "main/window_contract.hpp"
#include "main_window.hpp"

namespace calc::ui {

// Where the theme comes from and goes to; the defaults are the settings file.
// `load` runs before the first frame; `settle` (creating a missing file, say)
// and every `save` only after it.
struct ThemeStore {
    std::function<std::int32_t()> load;
    std::function<void(std::int32_t)> save;
    std::function<void()> settle;
};

ThemeStore settings_file_theme_store();

// Everything that lives for one run. The window handle keeps the window.
struct Calculator {
    MainWindow window;
    std::shared_ptr<calc_tree::ExpressionTree> tree;
};

// Creates the window, empties its fields, restores the theme and installs the
// key-input and theme-changed handlers. The window is not shown yet.
std::variant<Calculator, tk::platform::PlatformError> start_calculator(WindowSetup setup, ThemeStore store,
                                                                       std::ostream& trace);

// The whole program: 0 after the window was closed, 1 with "Error: " and the
// failure on `errors` when the window cannot be made or the loop fails.
int run_calculator(std::ostream& trace, std::ostream& errors);

}  // namespace calc::ui
