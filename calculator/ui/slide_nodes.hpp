// Where a slide's elements stand in the window's tree, as the slide's
// item-geometry and accessibility answers number them: local number k is
// the k-th node below the slide's root. Derived from the tree's declaration,
// so a slide never numbers its elements by hand. Internal to the slides.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "window_tree.hpp"

namespace calc::ui::slide_nodes {

// The local number of the declared element `name` (copy `instance`) on the
// slide declared as `slide`.
consteval std::uint32_t local(std::string_view slide, std::string_view name, std::uint32_t instance = 0) {
    return WindowTree::interior(slide).local(WindowTree::node(name, instance));
}

// The local numbers of copies 0 to N − 1 of a family.
template <std::size_t N>
consteval std::array<std::uint32_t, N> locals(std::string_view slide, std::string_view name) {
    std::array<std::uint32_t, N> out{};
    for (std::uint32_t k = 0; k < N; ++k) out[k] = local(slide, name, k);
    return out;
}

// The cell of local node `node` of `slide` in its parent's box: the
// declaration's rule, its place among its parent's children.
constexpr std::uint32_t cell_of(const tk::NodeRange& slide, std::uint32_t node) {
    return WindowTree::cell_of(slide.local_base + node);
}

// Which copy of `family` the local number `node` is, if any.
template <std::size_t N>
constexpr std::optional<std::size_t> copy_of(const std::array<std::uint32_t, N>& family, std::uint32_t node) {
    for (std::size_t k = 0; k < N; ++k) {
        if (family[k] == node) return k;
    }
    return std::nullopt;
}

}  // namespace calc::ui::slide_nodes
