/*
 * Builds the calculator's window and gives other code two ways to reach its state, both of which
 * look up one record through a reference-counted item tree. `main_window_new` makes the globals
 * and the tree, initialises the record, then obtains the platform adapter and hands it the tree;
 * `main_window_run` shows the result and runs the event loop. `MainWindow` is the handle that owns
 * the tree and forwards to the record's properties. Key handling goes through `weak_window`
 * instead, whose closure turns a weak reference into a short-lived `WindowContract` for as long as
 * the window exists.
 */
#include "main_window.hpp"

#include <utility>

#include "toolkit/core/fatal.hpp"
#include "toolkit/platform/fonts.hpp"
#include "toolkit/platform/window_adapter.hpp"
#include "window_internal.hpp"
#include "window_tree.hpp"

namespace calc::ui {
namespace {

using R = MainWindowRecord;

// The platform window that shows the record.
tk::platform::PlatformWindowAdapter& adapter_of(const R& r) {
    // `get_or_init` creates the platform window if the slot is still empty, and its result is
    // dereferenced unchecked. `main_window_new` therefore goes through `try_get_or_init` itself,
    // where a failed creation can be returned as an error.
    return tk::platform::platform_adapter(*r.host.globals->adapter_slot.get_or_init());
}

// The window as the key-input handler sees it for one key: holds the window
// strongly, so it stays for the duration of the key.
class WindowContractAdapter final : public WindowContract {
public:
    explicit WindowContractAdapter(tk::ItemTreeRc window) : window_(std::move(window)) {}

    bool help_visible() const override {
        return read<bool>([](R& r) { return r.help_visible.get(); });
    }
    void set_help_visible(bool visible) override {
        write([&](R& r) { r.help_visible.set(visible); });
    }
    std::int32_t help_slide() const override {
        return read<std::int32_t>([](R& r) { return r.help_slide.get(); });
    }
    void set_help_slide(std::int32_t slide) override {
        write([&](R& r) { r.help_slide.set(slide); });
    }
    std::int32_t slide_count() const override {
        return read<std::int32_t>([](R& r) { return r.host.globals->help_slides->slide_count.get(); });
    }
    std::vector<calc_tree::ExpressionPiece> expression_pieces() const override {
        return read<std::vector<calc_tree::ExpressionPiece>>([](R& r) {
            // The local shared pointer keeps the vector alive while it is copied; a null model
            // reads as an empty list.
            const PiecesModel model = r.expression_pieces.get();
            return model ? *model : std::vector<calc_tree::ExpressionPiece>();
        });
    }
    void set_expression_pieces(std::vector<calc_tree::ExpressionPiece> pieces) override {
        write([&](R& r) {
            // Each call publishes a new immutable vector, so a holder of the previous model keeps
            // its old pieces unchanged.
            r.expression_pieces.set(std::make_shared<const std::vector<calc_tree::ExpressionPiece>>(std::move(pieces)));
        });
    }
    void set_selected_id(std::int32_t id) override {
        write([&](R& r) { r.selected_id.set(id); });
    }
    void set_scroll_offset(std::int32_t offset) override {
        write([&](R& r) { r.scroll_offset.set(offset); });
    }
    // Result and error are independent properties: setting one does not clear the other, so the
    // caller has to empty the one that no longer applies.
    void set_result_text(std::string text) override {
        write_outcome(&R::result_text, node::kResultText, std::move(text));
    }
    void set_error_text(std::string text) override { write_outcome(&R::error_text, node::kErrorText, std::move(text)); }

private:
    template <class T, class F>
    T read(F f) const {
        // The value is returned as `T`, not as a reference, so nothing handed out points into the
        // record.
        return f(record_of_tree(window_));
    }
    template <class F>
    void write(F f) {
        f(record_of_tree(window_));
    }

    // An outcome's text, or none: a screen reader is told of an outcome
    // also when it repeats the last.
    void write_outcome(tk::Property<std::string> R::*field, std::uint32_t node, std::string text) {
        // Must be read before the move below, which leaves `text` unspecified. Setting "4" twice
        // notifies the adapter twice; setting "" clears the text and notifies nobody.
        const bool outcome = !text.empty();
        R& r = record_of_tree(window_);
        (r.*field).set(std::move(text));
        if (outcome) adapter_of(r).outcome_written(window_, node);
    }

    tk::ItemTreeRc window_;
};

}  // namespace

MainWindow::MainWindow(tk::ItemTreeRc tree) : tree_(std::move(tree)) { record_of_tree(tree_); }

MainWindowRecord& MainWindow::record() const { return record_of_tree(tree_); }

std::string MainWindow::result_text() const { return record().result_text.get(); }
// Sets the property alone; unlike the contract's `set_result_text`, it does not call
// `outcome_written`, so a repeated text is not reported that way.
void MainWindow::set_result_text(std::string text) const { record().result_text.set(std::move(text)); }
std::string MainWindow::error_text() const { return record().error_text.get(); }
void MainWindow::set_error_text(std::string text) const { record().error_text.set(std::move(text)); }
bool MainWindow::help_visible() const { return record().help_visible.get(); }
void MainWindow::set_help_visible(bool visible) const { record().help_visible.set(visible); }
std::int32_t MainWindow::help_slide() const { return record().help_slide.get(); }
void MainWindow::set_help_slide(std::int32_t slide) const { record().help_slide.set(slide); }
std::int32_t MainWindow::selected_id() const { return record().selected_id.get(); }
void MainWindow::set_selected_id(std::int32_t id) const { record().selected_id.set(id); }
std::int32_t MainWindow::scroll_offset() const { return record().scroll_offset.get(); }
void MainWindow::set_scroll_offset(std::int32_t offset) const { record().scroll_offset.set(offset); }
PiecesModel MainWindow::expression_pieces() const { return record().expression_pieces.get(); }
void MainWindow::set_expression_pieces(PiecesModel pieces) const { record().expression_pieces.set(std::move(pieces)); }

void MainWindow::on_key_input(std::function<void(std::string_view)> handler) const {
    // The handler gets a view of this lambda's own `key`, valid only during the call; it must copy
    // what it wants to keep. It is called unchecked, so it must not be empty.
    record().key_input.set_handler([handler = std::move(handler)](std::string key) { handler(key); });
}
void MainWindow::invoke_key_input(std::string key) const { record().key_input.call(std::move(key)); }

Theme& MainWindow::theme() const { return *record().host.globals->theme; }
HelpSlides& MainWindow::help_slides() const { return *record().host.globals->help_slides; }

tk::platform::PlatformWindowAdapter& MainWindow::adapter() const { return adapter_of(record()); }

std::variant<MainWindow, tk::platform::PlatformError> main_window_new(WindowSetup setup) {
    if (std::optional<tk::platform::PlatformError> error = tk::platform::ensure_backend()) return *error;
    // Shared ownership lets the factory lambda outlive this function's parameter and stay cheap to
    // copy.
    auto options = std::make_shared<WindowSetup>(std::move(setup));
    std::shared_ptr<Globals> globals = make_globals(static_cast<std::int32_t>(kSlideCount), [options] {
        tk::platform::WindowOptions window_options;
        // Moves the scheme out of the shared options, so the factory can deliver it only once.
        window_options.color_scheme = std::move(options->color_scheme);
        window_options.drive_clock = options->drive_clock;
        return tk::platform::PlatformWindowAdapter::create(std::move(window_options));
    });
    tk::ItemTreeRc tree = make_main_window_tree(globals);
    MainWindowRecord& record = record_of_tree(tree);
    main_window_init(record);

    const tk::WindowAdapterSlot::Created created = globals->adapter_slot.try_get_or_init();
    // On failure the local tree and globals references are simply released by the return.
    if (!created.adapter) return tk::platform::PlatformError{created.error};
    tk::platform::PlatformWindowAdapter& adapter = tk::platform::platform_adapter(*created.adapter);
    adapter.set_component(tree);

    start_expression_view(record.input_field);
    if (const auto error = adapter.register_font_from_memory(tk::fonts::space_mono_regular())) {
        // Ends the program instead of returning an error: the font is built in, so a refusal is
        // not treated as something the caller can handle.
        tk::fatal("the renderer refused the embedded font: " + error->description);
    }
    adapter.set_focus_item(tree, node::kFocusScope);
    // A screen reader speaks the outcome of an evaluation: the result, or
    // the error while it is shown; and the help's title as the help opens
    // and pages.
    adapter.announce_changes_of(tree, node::kResultText);
    adapter.announce_changes_of(tree, node::kErrorText);
    adapter.announce_changes_of(tree, node::kSlideTitle);
    // The tree is moved last because the calls above still need it.
    return MainWindow(std::move(tree));
}

std::optional<tk::platform::PlatformError> main_window_run(const MainWindow& window) {
    tk::platform::PlatformWindowAdapter& adapter = window.adapter();
    // The first failing step ends the run with its error and skips the later ones; hiding is
    // reached only after the event loop has ended without error.
    if (auto error = adapter.show()) return error;
    if (auto error = adapter.run_event_loop()) return error;
    return adapter.hide();
}

WeakWindow weak_window(const MainWindow& window) {
    // Capturing a weak reference keeps a stored closure from prolonging the window's life. Every
    // call tries the upgrade anew and gives null once the tree is gone, so callers must test the
    // result, and should drop it after use because it holds the window strongly.
    return [weak = window.tree().downgrade()]() -> std::shared_ptr<WindowContract> {
        tk::ItemTreeRc tree = weak.upgrade();
        if (!tree) return nullptr;
        return std::make_shared<WindowContractAdapter>(std::move(tree));
    };
}

}  // namespace calc::ui
