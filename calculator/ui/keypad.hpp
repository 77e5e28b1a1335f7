// `Keypad`: the 29 keys below the result, in a grid of six rows. One table
// describes every key; everything per key (its cell, look, parts, click and
// code) is made from it in one loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "component_place.hpp"
#include "icons.hpp"
#include "key_button.hpp"
#include "toolkit/core/callback.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/items/items.hpp"
#include "toolkit/layout/grid_layout.hpp"
#include "toolkit/layout/layout_cache.hpp"
#include "toolkit/layout/layout_info.hpp"

namespace calc::ui {

// One key: what it shows, what it sends, and where it sits. A key that
// starts a row says so; its column is the next free one unless given.
struct KeypadKey {
    std::string_view label{};
    std::string_view key_bind{};
    std::string_view code{};
    bool accent = false;
    std::optional<Icon> icon{};
    bool new_row = false;
    float column = tk::kGridAuto;
    float column_span = 1.0f;
};

// The keys in grid order, row by row. The codes are what the key-input
// handler reads: letters in lower case, Backspace, Delete, a line feed, and
// the program's own left and right.
inline constexpr auto kKeypadKeys = std::to_array<KeypadKey>({
    {.label = "x!", .key_bind = "T", .code = "t", .new_row = true},
    {.key_bind = "\u21E6", .code = "\uFAD0", .icon = Icon::ChevronLeft},
    {.key_bind = "\u21E8", .code = "\uFAD1", .icon = Icon::ChevronRight},
    {.label = "DEL", .key_bind = "\u232B", .code = "\b", .accent = true},
    {.label = "CLR", .key_bind = "Del", .code = "\x7F", .accent = true},
    {.label = "(  )", .key_bind = "E", .code = "e", .new_row = true},
    {.label = "Deg", .key_bind = "D", .code = "d"},
    {.label = "Rad", .key_bind = "R", .code = "r"},
    {.label = "Cos", .key_bind = "C", .code = "c"},
    {.label = "Sin", .key_bind = "S", .code = "s"},
    {.label = "7", .key_bind = "7", .code = "7", .new_row = true},
    {.label = "8", .key_bind = "8", .code = "8"},
    {.label = "9", .key_bind = "9", .code = "9"},
    {.label = "x\u207F", .key_bind = "F", .code = "f"},
    {.label = "\u207F\u221Ax", .key_bind = "G", .code = "g"},
    {.label = "4", .key_bind = "4", .code = "4", .new_row = true},
    {.label = "5", .key_bind = "5", .code = "5"},
    {.label = "6", .key_bind = "6", .code = "6"},
    {.label = "\u00D7", .key_bind = "*", .code = "*"},
    {.label = "\u00F7", .key_bind = "/", .code = "/"},
    {.label = "1", .key_bind = "1", .code = "1", .new_row = true},
    {.label = "2", .key_bind = "2", .code = "2"},
    {.label = "3", .key_bind = "3", .code = "3"},
    {.label = "+", .key_bind = "+", .code = "+"},
    {.label = "-", .key_bind = "-", .code = "-"},
    {.label = ".", .key_bind = ".", .code = ".", .new_row = true},
    {.label = "0", .key_bind = "0", .code = "0"},
    {.label = "\u03C0", .key_bind = "P", .code = "p"},
    {.label = "=", .key_bind = "\u21B5", .code = "\n", .accent = true, .column = 3.0f, .column_span = 2.0f},
});
inline constexpr std::size_t kKeypadKeyCount = kKeypadKeys.size();
static_assert(kKeypadKeyCount == 29, "the keypad's grid has 29 keys");

using GridCells = std::shared_ptr<const std::vector<tk::GridCell>>;

struct Keypad {
    explicit Keypad(const ComponentPlace& place);
    Keypad(const Keypad&) = delete;
    Keypad& operator=(const Keypad&) = delete;

    // The window's handler takes the code of every clicked key.
    tk::Callback<std::string> key_pressed;

    // Bound by the window: the room its column gives the keypad.
    tk::Property<float> width;
    tk::Property<float> height;

    // The grid: cells placed from the key table, a (position, size) pair per
    // key along each axis, and what the whole grid needs along each axis.
    tk::Property<GridCells> cells;
    tk::Property<tk::LayoutCache> horizontal_layout;
    tk::Property<tk::LayoutCache> vertical_layout;
    tk::Property<tk::LayoutInfo> info_horizontal;
    tk::Property<tk::LayoutInfo> info_vertical;

    tk::EmptyItem root;
    std::array<KeyButton, kKeypadKeyCount> keys;

    const PartHost& host;

    // The keypad's elements: its root and the keys in table order. `Self`
    // finds the keypad in the record that holds it.
    template <auto Self>
    static constexpr auto declaration();
};

template <auto Self>
constexpr auto Keypad::declaration() {
    using R = tk::LocatedRecord<Self>;
    return tk::component<[](R& r) { return &Self(r)->root; }>(
        "keypad", tk::each<kKeypadKeyCount>([]<std::size_t K>() {
            return KeyButton::declaration<[](R& r) { return &Self(r)->keys[K]; }>("keypad_key");
        }));
}

// Attaches the grid's and every key's bindings and handlers; evaluates none.
void init_keypad(Keypad& keypad);

// Geometry below the keypad's root, by local node number: 1 to 29 the keys,
// then four nodes per key (touch area, icon, label and key-bind part).
tk::Rect keypad_item_geometry(Keypad& keypad, std::uint32_t local_node);

}  // namespace calc::ui
