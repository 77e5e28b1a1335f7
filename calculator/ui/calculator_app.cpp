#include "calculator_app.hpp"

#include <ostream>

#include "main/key_input.hpp"
#include "main/settings.hpp"
#include "toolkit/platform/window_adapter.hpp"

namespace calc::ui {

ThemeStore settings_file_theme_store() {
    return {[] { return read_theme_setting(); }, [](std::int32_t mode) { save_theme_setting(mode); },
            [] { load_theme_setting(); }};
}

std::variant<Calculator, tk::platform::PlatformError> start_calculator(WindowSetup setup, ThemeStore store,
                                                                       std::ostream& trace) {
    auto created = main_window_new(std::move(setup));
    if (auto* error = std::get_if<tk::platform::PlatformError>(&created)) return *error;
    MainWindow window = std::get<MainWindow>(std::move(created));

    // The input field stays empty until the first editing key renders the tree.
    window.set_expression_pieces(std::make_shared<const std::vector<calc_tree::ExpressionPiece>>());
    window.set_error_text("");
    window.set_result_text("");
    auto tree = std::make_shared<calc_tree::ExpressionTree>(calc_tree::new_tree());

    // A saved theme other than 0 is reported (and saved again) once the
    // event loop runs: the theme's change tracker sees it after the fact.
    window.theme().theme_mode.set(store.load());
    window.on_key_input(KeyInputHandler(weak_window(window), tree, trace));
    // Writing the file is work the first frame does not wait for.
    tk::platform::PlatformWindowAdapter& adapter = window.adapter();
    if (store.settle) adapter.after_first_frame(std::move(store.settle));
    window.theme().theme_changed.set_handler([&adapter, save = std::move(store.save)](std::int32_t mode) {
        adapter.after_first_frame([save, mode] { save(mode); });
    });
    return Calculator{std::move(window), std::move(tree)};
}

int run_calculator(std::ostream& trace, std::ostream& errors) {
    auto started = start_calculator({}, settings_file_theme_store(), trace);
    if (auto* error = std::get_if<tk::platform::PlatformError>(&started)) {
        errors << "Error: " << error->description << '\n';
        return 1;
    }
    const Calculator& calculator = std::get<Calculator>(started);
    if (auto error = main_window_run(calculator.window)) {
        errors << "Error: " << error->description << '\n';
        return 1;
    }
    return 0;
}

}  // namespace calc::ui
