// Small helpers shared by the window's components: animation parameters,
// text measurement through the window's adapter, and binding wrappers that
// hold their tree weakly.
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

inline constexpr tk::AnimationParams kAnimation100ms{0, 100, 1.0f, tk::AnimationDirection::Normal};
inline constexpr tk::AnimationParams kAnimation200ms{0, 200, 1.0f, tk::AnimationDirection::Normal};

// Measures texts as the window draws them; creates the adapter if needed.
tk::TextMeasurer& text_measurer(Globals& globals);

// What a text's size depends on: its font, not its colour or alignment, so
// that a highlight does not make the text be measured again.
template <class TextItem>
tk::TextStyle measuring_style(const TextItem& item) {
    tk::TextStyle style;
    style.font_size = item.font_size.get();
    style.font_weight = item.font_weight.get();
    if constexpr (requires { item.font_family; }) {
        style.font_family = item.font_family.get();
        style.italic = item.font_italic.get();
        style.letter_spacing = item.letter_spacing.get();
    }
    return style;
}

// A one-line text's own size, rounded up to whole pixels, as the toolkit's
// text layout info gives it. Reads the text and its font, never its width, so
// a text may bind its width to its own size.
template <class TextItem>
tk::Size own_text_size(const TextItem& item, Globals& globals) {
    const tk::Size size = text_measurer(globals).measure_text(item.text.get(), measuring_style(item), std::nullopt);
    return {std::ceil(size.width), std::ceil(size.height)};
}

// The layout info of a one-line text of that size along one axis.
inline tk::LayoutInfo fixed_text_info(tk::Size size, tk::Orientation orientation) {
    const float extent = orientation == tk::Orientation::Horizontal ? size.width : size.height;
    return {tk::kUnboundedMax, 100.0f, extent, 0.0f, extent, 0.0f};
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
inline bool int_is(std::int32_t value, double target) {
    return std::abs(static_cast<double>(value) - target) < 1e-6;
}

}  // namespace calc::ui
