// `KeyButton`: the one key of the user interface, written once and embedded
// in every component that shows keys. A key is a border rectangle with a
// touch area and three conditional parts (icon, label, key-bind text), each
// part an item tree of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "component_place.hpp"
#include "globals.hpp"
#include "toolkit/core/callback.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/items/image.hpp"
#include "toolkit/items/items.hpp"
#include "toolkit/layout/layout_cache.hpp"
#include "toolkit/layout/layout_info.hpp"
#include "toolkit/tree/dynamic_nodes.hpp"
#include "toolkit/tree/item_tree.hpp"
#include "toolkit/tree/tree_declaration.hpp"

namespace calc::ui {

// The key's constants: what every user sets once.
struct KeyButtonSetup {
    std::string label{};
    tk::Image icon{};
    float content_padding = 10.0f;
    // A key outside the keypad is as large as it is declared here, once;
    // a keypad key takes the size of its grid cell.
    std::optional<tk::Size> size{};
};

struct KeyButton {
    KeyButton(const ComponentPlace& place, KeyButtonSetup setup);
    KeyButton(const KeyButton&) = delete;
    KeyButton& operator=(const KeyButton&) = delete;

    // Set or bound by the user.
    tk::Property<float> width;
    tk::Property<float> height;
    tk::Property<std::string> key_bind;
    tk::Property<bool> active;
    tk::Callback<> clicked;

    // Items of the user's tree: the key itself and the touch area on it.
    tk::BorderRectangle rect;
    tk::TouchArea touch;

    // The content row: icon and label side by side, centred (solved along x),
    // and the row's own constraints.
    tk::Property<tk::LayoutCache> content_layout;
    tk::Property<tk::LayoutInfo> content_info_horizontal;
    tk::Property<tk::LayoutInfo> content_info_vertical;

    tk::Conditional icon_part;
    tk::Conditional label_part;
    tk::Conditional key_bind_part;

    const PartHost& host;
    const std::uint32_t base;  // its parts hang at their own numbers + base in the owner's tree
    const KeyButtonSetup setup;

    // The key's elements: its rectangle, the touch area on it and the
    // places of its icon, label and key-bind parts. `Self` finds the key in
    // the record that holds it.
    template <auto Self>
    static constexpr auto declaration(std::string_view name = "key");
};

template <auto Self>
constexpr auto KeyButton::declaration(std::string_view name) {
    using R = tk::LocatedRecord<Self>;
    return tk::element<[](R& r) { return &Self(r)->rect; }>(
        name, tk::element<[](R& r) { return &Self(r)->touch; }>("touch"),
        tk::dynamic<[](R& r) { return &Self(r)->icon_part; }>("icon"),
        tk::dynamic<[](R& r) { return &Self(r)->label_part; }>("label"),
        tk::dynamic<[](R& r) { return &Self(r)->key_bind_part; }>("bind"));
}

// Installs the key's look (background with hover and press shading animated
// over 100 ms, hover border, radius 4, width 1), its touch area, the
// conditions of its parts and its content row; a key of a declared size gets
// that size. Bindings are attached, not evaluated.
void init_key_button(KeyButton& key);

// The key's rectangle at (x, y) in the item that holds it.
tk::Rect key_rect(const KeyButton& key, float x, float y);

// The touch area: the whole key.
tk::Rect key_touch_rect(const KeyButton& key);

// The cell that a key of a declared size asks of its row or column along
// `orientation`: exactly its size.
tk::LayoutInfo fixed_key_cell(const KeyButton& key, tk::Orientation orientation);

// The content colour of the key's icon, label and key-bind text.
tk::Color key_content_color(const KeyButton& key);

}  // namespace calc::ui
