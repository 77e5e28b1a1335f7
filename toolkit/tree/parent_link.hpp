// A part tree's way back to where it hangs: a weak handle of the root tree
// and the component (inside the root's record) that created the part.
#pragma once

#include <cstdint>
#include <utility>

#include "toolkit/tree/item_tree.hpp"

namespace tk {

// Where a component sits in the root tree's node array. Plain fields, set
// once when the component is placed, before any of its parts exist.
struct TreePlacement {
    std::uint32_t own_node = 0;
    std::uint32_t first_child = 0;
};

template <class Component>
class ParentLink {
public:
    ParentLink() = default;
    ParentLink(ItemTreeWeak root, Component* component) : root_(std::move(root)), component_(component) {}

    bool empty() const { return root_.empty(); }
    const ItemTreeWeak& root() const { return root_; }

    // f(component) while the root lives, so the component cannot go away
    // during the read; `gone` once it has (a dead link reads as empty values).
    template <class F, class T>
    T read(F&& f, T gone) const {
        const ItemTreeRc alive = root_.upgrade();
        if (!alive) return gone;
        return std::forward<F>(f)(*component_);
    }

    // The dynamic node that holds the part: node `placement.first_child +
    // node_offset` of the root. Leaves `result` alone when the link is empty
    // or the root is gone; otherwise replaces the weak handle it held.
    void parent_node(const TreePlacement Component::*placement, std::uint32_t node_offset, ItemWeak& result) const {
        const ItemTreeRc alive = root_.upgrade();
        if (!alive) return;
        const std::uint32_t first_child = ((*component_).*placement).first_child;
        result.tree = alive.downgrade();
        result.index = first_child + node_offset;
    }

private:
    ItemTreeWeak root_;
    Component* component_ = nullptr;
};

}  // namespace tk
