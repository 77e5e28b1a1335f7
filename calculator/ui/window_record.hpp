// The record of `MainWindow`: its items, root properties and callbacks, and
// the components it embeds. Internal to the window and its tests; where each
// item hangs in the window's tree is `window_tree.hpp`.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "component_place.hpp"
#include "expression_view.hpp"
#include "globals.hpp"
#include "key_button.hpp"
#include "keypad.hpp"
#include "slides.hpp"
#include "toolkit/core/callback.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/items/items.hpp"
#include "toolkit/layout/layout_cache.hpp"
#include "toolkit/layout/layout_info.hpp"
#include "toolkit/tree/dynamic_nodes.hpp"

namespace calc::ui {

inline constexpr float kHelpPanelOpenHeight = 460.0f;

using StringModel = std::shared_ptr<const std::vector<std::string>>;

struct MainWindowRecord {
    explicit MainWindowRecord(std::shared_ptr<Globals> globals);
    MainWindowRecord(const MainWindowRecord&) = delete;
    MainWindowRecord& operator=(const MainWindowRecord&) = delete;

    PartHost host;  // the window's own tree and globals, for its parts

    // --- Contract with the application.
    tk::Callback<std::string> key_input;
    tk::Property<std::string> result_text;
    tk::Property<std::string> error_text;
    tk::Property<bool> help_visible;
    tk::Property<std::int32_t> help_slide;
    tk::Property<std::int32_t> selected_id;
    tk::Property<std::int32_t> scroll_offset;
    tk::Property<PiecesModel> expression_pieces;

    // --- Callbacks used only inside the window.
    tk::Callback<> cycle_theme;
    tk::Callback<> toggle_help;
    tk::Callback<> move_left;
    tk::Callback<> move_right;
    tk::Callback<> left_clicked;
    tk::Callback<> right_clicked;

    // --- Internal root properties.
    tk::Property<std::string> theme_name;
    tk::Property<StringModel> slide_titles;
    tk::Property<float> help_panel_height;   // 0 or 460, animated over 200 ms
    tk::Property<float> error_field_height;  // follows the error text's height over 100 ms
    tk::Property<float> error_text_y;

    tk::Property<tk::LayoutCache> outer_layout;
    tk::Property<tk::LayoutInfo> outer_info_horizontal, outer_info_vertical;
    tk::Property<tk::LayoutInfo> window_info_horizontal, window_info_vertical;
    tk::Property<float> top_row_width;
    tk::Property<tk::LayoutCache> top_row_layout;
    tk::Property<tk::LayoutInfo> top_row_info_horizontal, top_row_info_vertical;
    tk::Property<tk::LayoutCache> main_layout;
    tk::Property<tk::LayoutInfo> main_info_horizontal, main_info_vertical;
    tk::Property<float> help_panel_width;
    tk::Property<tk::LayoutCache> help_column_layout;
    tk::Property<tk::LayoutInfo> help_column_info_horizontal, help_column_info_vertical;
    tk::Property<float> header_row_width;
    tk::Property<tk::LayoutCache> header_layout;
    tk::Property<tk::LayoutInfo> header_info_horizontal, header_info_vertical;
    tk::Property<tk::LayoutCache> strip_layout;
    tk::Property<tk::LayoutInfo> strip_info;
    tk::Property<float> strip_width;
    tk::Property<float> strip_x;
    tk::Property<tk::LayoutCache> result_layout;
    tk::Property<tk::LayoutInfo> result_info_horizontal, result_info_vertical;
    tk::Property<tk::LayoutInfo> error_info_horizontal, error_info_vertical;

    // --- Items, in tree order.
    tk::WindowItem window;
    tk::FocusScope focus_scope;
    tk::EmptyItem top_row;
    tk::EmptyItem main_column;
    KeyButton theme_key;
    KeyButton help_key;
    tk::Rectangle help_panel;
    tk::Clip help_clip;
    tk::EmptyItem header_row;
    tk::EmptyItem slides_area;
    KeyButton left_key;
    tk::SimpleText slide_title;
    KeyButton right_key;
    tk::EmptyItem slide_strip;
    HelpSlidesRecord slides;
    ExpressionView input_field;
    tk::EmptyItem result_field;
    tk::TextInput result_text_input;
    tk::Rectangle error_field;
    tk::Clip error_clip;
    tk::Text error_text_item;
    tk::BorderRectangle closing_line;

    Keypad keypad;

    // Separator lines above and below the help panel and above the error field.
    std::array<tk::Conditional, 3> separators;
};

}  // namespace calc::ui
