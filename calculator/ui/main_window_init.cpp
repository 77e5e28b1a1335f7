/*
 * Gives a `MainWindowRecord` its starting values, binds its items to the record's state and the
 * theme, and connects its keys. `main_window_init` does the whole job, calling `init_layouts` for
 * the geometry, then `init_callbacks` and `init_keys`. Typed keys, keypad presses and the two
 * slide keys all end in `key_input`, so its handler decides what they do, while the theme and help
 * keys change their properties directly. The lambdas hold raw pointers to the record, its theme
 * and its globals, so the record must stay at one address and those objects must live as long as
 * the bindings can run.
 */
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "slide_content.hpp"
#include "support.hpp"
#include "toolkit/core/numeric.hpp"
#include "window_internal.hpp"
#include "window_tree.hpp"

namespace calc::ui {
namespace {

// The key codes of the help panel's left and right keys.
constexpr std::string_view kLeftCode = "\uFAD0";
constexpr std::string_view kRightCode = "\uFAD1";

// Clicks pass through the record's named callbacks rather than acting on state at once: the left
// key calls `left_clicked`, that calls `move_left`, and that sends `kLeftCode` to `key_input`.
// Replacing the handler of one link changes everything that goes through it.
void init_callbacks(MainWindowRecord& r) {
    MainWindowRecord* p = &r;
    Theme* theme = r.host.globals->theme.get();
    r.focus_scope.key_pressed.set_handler([p](std::string text) { p->key_input.call(std::move(text)); });
    r.cycle_theme.set_handler([theme] { theme->theme_mode.set(next_theme_mode(theme->theme_mode.get())); });
    r.toggle_help.set_handler([p] { p->help_visible.set(!p->help_visible.get()); });
    // The slide is not moved here: the code goes to `key_input` as typed text does, so
    // `help_slide` changes only if the handler there changes it.
    r.move_left.set_handler([p] { p->key_input.call(std::string(kLeftCode)); });
    r.move_right.set_handler([p] { p->key_input.call(std::string(kRightCode)); });
    r.left_clicked.set_handler([p] { p->move_left.call(); });
    r.right_clicked.set_handler([p] { p->move_right.call(); });
    r.theme_key.clicked.set_handler([p] { p->cycle_theme.call(); });
    r.help_key.clicked.set_handler([p] { p->toggle_help.call(); });
    r.left_key.clicked.set_handler([p] { p->left_clicked.call(); });
    r.right_key.clicked.set_handler([p] { p->right_clicked.call(); });
}

// `active` follows the state each key stands for. On slide 0 the left key is inactive and the
// right key active, provided the last slide is not 0 too; the theme key is constantly inactive.
void init_keys(MainWindowRecord& r) {
    MainWindowRecord* p = &r;
    init_key_button(r.theme_key);
    r.theme_key.key_bind.set_binding([p] { return p->theme_name.get(); });
    r.theme_key.active.set_constant(false);

    init_key_button(r.help_key);
    r.help_key.key_bind.set_constant("I");
    r.help_key.active.set_binding([p] { return p->help_visible.get(); });

    init_key_button(r.left_key);
    r.left_key.key_bind.set_constant("\u21E6");
    r.left_key.active.set_binding([p] { return !int_is(p->help_slide.get(), 0); });

    init_key_button(r.right_key);
    r.right_key.key_bind.set_constant("\u21E8");
    // The last slide, whatever `slide-count` says.
    r.right_key.active.set_binding([p] { return !int_is(p->help_slide.get(), kLastSlide); });
}

}  // namespace

void main_window_init(MainWindowRecord& r) {
    MainWindowRecord* p = &r;
    Globals* g = r.host.globals.get();
    Theme* theme = g->theme.get();

    // The first two separators enclose the help panel in the main column and come and go with it;
    // the third stands before the error field and needs a non-empty error text.
    r.separators[0].condition.set_binding([p] { return p->help_visible.get(); });
    r.separators[1].condition.set_binding([p] { return p->help_visible.get(); });
    r.separators[2].condition.set_binding([p] { return !p->error_text.get().empty(); });

    init_expression_view(r.input_field);
    init_slides(r.slides, *g);

    tk::set_animated_binding<tk::Color>(
        r.window.background, [theme] { return theme->background.get(); }, kAnimation100ms);
    r.window.default_font_size.set_constant(20.0f);
    // Starts as a shared empty list, not a null pointer.
    r.expression_pieces.set_binding([] { return std::make_shared<const std::vector<calc_tree::ExpressionPiece>>(); });
    r.scroll_offset.set(0);
    r.error_text.set("testing an error that could occur");
    r.help_slide.set(0);
    r.result_text.set("156.358");
    r.theme_name.set_binding([theme] { return current_theme_name(*theme); });
    // The height runs between 0 and the open height instead of jumping, and the main column reads
    // it as the panel's cell size, so the items below move along with the panel.
    tk::set_animated_binding<float>(
        r.help_panel_height, [p] { return p->help_visible.get() ? kHelpPanelOpenHeight : 0.0f; }, kAnimation200ms);
    r.slide_titles.set_binding([] {
        return std::make_shared<const std::vector<std::string>>(slides::kTitles.begin(), slides::kTitles.end());
    });
    r.help_visible.set(false);
    init_layouts(r);
    init_callbacks(r);
    init_keys(r);

    r.keypad.width.set_binding([p] { return p->window.width.get(); });
    // The height comes from `outer_layout`, which is itself solved from the keypad's
    // `info_vertical`; that info must therefore not depend on this height, or the two would wait
    // on each other.
    r.keypad.height.set_binding([p] { return p->outer_layout.get().size(cell::kKeypad); });
    r.keypad.key_pressed.set_handler([p](std::string code) { p->key_input.call(std::move(code)); });
    init_keypad(r.keypad);

    r.window.title.set_constant("Orvel - calculator");
    r.focus_scope.enabled.set_constant(true);
    r.help_panel.background.set_binding([theme] { return theme->surface.get(); });
    r.help_clip.clip.set_constant(true);
    r.slide_title.color.set_binding([theme] { return theme->foreground.get(); });
    r.slide_title.font_size.set_constant(30.0f);
    r.slide_title.vertical_alignment.set_constant(tk::TextVerticalAlignment::Center);
    r.slide_title.font_weight.set_constant();  // the defaults, kept
    r.slide_title.horizontal_alignment.set_constant();
    r.slide_title.text.set_binding([p] {
        const StringModel titles = p->slide_titles.get();
        const std::int32_t slide = p->help_slide.get();
        // `help_slide` can be set to any integer through the window, so a negative slide, or one
        // equal to the number of titles, gives an empty title instead of an index out of range.
        if (!titles || slide < 0 || static_cast<std::size_t>(slide) >= titles->size()) return std::string();
        return (*titles)[static_cast<std::size_t>(slide)];
    });
    r.slide_title.width.set_binding([p] { return p->header_layout.get().size(cell::kSlideTitle); });
    // The title is as high as its row less 5 above and 5 below, matching the header box's padding:
    // a row of 50 leaves 40.
    r.slide_title.height.set_binding(
        [p] { return (tk::len(p->help_column_layout.get().size(cell::kHeaderRow)) - 5 - 5).to_float(); });

    r.input_field.scroll_offset.set_binding([p] { return p->scroll_offset.get(); });
    r.input_field.pieces.set_binding([p] { return p->expression_pieces.get(); });
    r.input_field.selected_id.set_binding([p] { return p->selected_id.get(); });
    r.input_field.width.set_binding([p] { return p->window.width.get(); });
    r.input_field.y.set_binding([p] { return p->main_layout.get().position(cell::kInputField); });

    tk::TextInput& result = r.result_text_input;
    result.text.set_binding([p] { return p->result_text.get(); });
    result.color.set_binding([theme] { return theme->foreground.get(); });
    result.font_size.set_constant(40.0f);
    result.height.set_constant(50.0f);
    result.horizontal_alignment.set_constant(tk::TextHorizontalAlignment::Right);
    result.enabled.set_constant(true);
    result.selection_background_color.set_constant(tk::Color::from_rgb(0x00, 0x78, 0xd4));
    result.text_cursor_width.set_constant(1.0f);
    result.font_family.set_constant();  // the defaults, kept
    result.font_weight.set_constant();
    result.vertical_alignment.set_constant();
    result.selection_foreground_color.set_binding([g] { return g->system_palette->scheme_color.get(); });
    // Leaves 15 free on each side: a window 350 wide gives a field of 320.
    result.width.set_binding([p] { return (tk::len(p->window.width.get()) - 15 - 15).to_float(); });

    r.error_field.background.set_binding([theme] { return error_background(theme->is_dark.get()); });
    r.error_clip.clip.set_constant(true);
    r.error_text_item.text.set_binding([p] { return p->error_text.get(); });
    r.error_text_item.color.set_binding([theme] { return error_foreground(theme->is_dark.get()); });
    r.error_text_item.font_size.set_constant(20.0f);
    r.error_text_item.wrap.set_constant(tk::TextWrap::WordWrap);
    r.error_text_item.font_family.set_constant();  // the defaults, kept
    r.error_text_item.font_italic.set_constant();
    r.error_text_item.width.set_binding([p] { return p->window.width.get(); });

    r.closing_line.border_color.set_binding([theme] { return theme->border.get(); });
    r.closing_line.border_width.set_constant(1.0f);
    r.closing_line.background.set_constant();  // the defaults, kept
    r.closing_line.border_radius.set_constant();
}

}  // namespace calc::ui
