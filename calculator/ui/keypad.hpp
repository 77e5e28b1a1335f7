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
    std::string_view label;
    std::string_view key_bind;
    std::string_view code;
    bool accent = false;
    std::optional<Icon> icon;
    bool new_row = false;
    float column = tk::kGridAuto;
    float column_span = 1.0f;
};

namespace keys {
constexpr KeypadKey first(std::string_view label, std::string_view key_bind, std::string_view code) {
    return {label, key_bind, code, false, std::nullopt, true};
}
constexpr KeypadKey key(std::string_view label, std::string_view key_bind, std::string_view code) {
    return {label, key_bind, code, false, std::nullopt};
}
constexpr KeypadKey accent(std::string_view label, std::string_view key_bind, std::string_view code) {
    return {label, key_bind, code, true, std::nullopt};
}
constexpr KeypadKey icon(Icon icon, std::string_view key_bind, std::string_view code) {
    return {"", key_bind, code, false, icon};
}
}  // namespace keys

// The keys in grid order, row by row. The codes are what the key-input
// handler reads: letters in lower case, Backspace, Delete, a line feed, and
// the program's own left and right.
inline constexpr auto kKeypadKeys = std::to_array<KeypadKey>({
    keys::first("x!", "T", "t"),
    keys::icon(Icon::ChevronLeft, "\u21E6", "\uFAD0"),
    keys::icon(Icon::ChevronRight, "\u21E8", "\uFAD1"),
    keys::accent("DEL", "\u232B", "\b"),
    keys::accent("CLR", "Del", "\x7F"),
    keys::first("(  )", "E", "e"),
    keys::key("Deg", "D", "d"),
    keys::key("Rad", "R", "r"),
    keys::key("Cos", "C", "c"),
    keys::key("Sin", "S", "s"),
    keys::first("7", "7", "7"),
    keys::key("8", "8", "8"),
    keys::key("9", "9", "9"),
    keys::key("x\u207F", "F", "f"),
    keys::key("\u207F\u221Ax", "G", "g"),
    keys::first("4", "4", "4"),
    keys::key("5", "5", "5"),
    keys::key("6", "6", "6"),
    keys::key("\u00D7", "*", "*"),
    keys::key("\u00F7", "/", "/"),
    keys::first("1", "1", "1"),
    keys::key("2", "2", "2"),
    keys::key("3", "3", "3"),
    keys::key("+", "+", "+"),
    keys::key("-", "-", "-"),
    keys::first(".", ".", "."),
    keys::key("0", "0", "0"),
    keys::key("\u03C0", "P", "p"),
    {"=", "\u21B5", "\n", true, std::nullopt, false, 3.0f, 2.0f},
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
