// Small helpers shared by the window's components: animation parameters,
// text measurement as the window draws, and binding wrappers that hold their
// tree weakly.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "globals.hpp"
#include "toolkit/core/animation.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/items/behaviour.hpp"
#include "toolkit/layout/layout_info.hpp"
#include "toolkit/tree/item_tree.hpp"

namespace calc::ui {

inline constexpr tk::AnimationParams kAnimation100ms{
    .delay_ms = 0, .duration_ms = 100, .iterations = 1.0f, .direction = tk::AnimationDirection::Normal};
inline constexpr tk::AnimationParams kAnimation200ms{
    .delay_ms = 0, .duration_ms = 200, .iterations = 1.0f, .direction = tk::AnimationDirection::Normal};

// A text item's own layout info along one axis, measured as the window draws
// it. It reads the text's width only to wrap at it, so a text that does not
// wrap may bind its size to this.
template <class TextItem>
tk::LayoutInfo text_info(TextItem& item, tk::Orientation orientation, Globals& globals) {
    return tk::item_layout_info(tk::ItemRef{TextItem::kind, &item}, orientation, text_measurer(globals));
}

// A binding that runs only while the tree `tree` lives; once it is gone (or
// while it is being destroyed) the property gets its kind's empty value.
template <class T, class F>
std::function<T()> while_alive(const tk::ItemTreeWeak* tree, F compute) {
    return [tree, compute = std::move(compute)]() -> T {
        const tk::ItemTreeRc alive = tree->upgrade();
        if (!alive) return tk::PropertyTraits<T>::empty();
        return compute();
    };
}

// Integers compared as numbers, the way the window's conditions compare them.
inline bool int_is(std::int32_t value, double target) { return std::abs(static_cast<double>(value) - target) < 1e-6; }

}  // namespace calc::ui
