// Where a component stands in its owner's tree, and what the owner gives it.
#pragma once

#include <cstdint>
#include <memory>

#include "globals.hpp"
#include "toolkit/tree/item_tree.hpp"

namespace calc::ui {

// What a component that embeds keys gives its parts: its own tree (held
// weakly; set once the tree exists) and the window's globals.
struct PartHost {
    tk::ItemTreeWeak self;
    std::shared_ptr<Globals> globals;
};

// Where a component stands in its owner's tree: the owner's host, and the
// base that turns the numbers of the component's own declaration into the
// owner's (its node k is the owner's node k + base).
struct ComponentPlace {
    const PartHost& host;
    std::uint32_t base = 0;

    // The place of a component that this one embeds with `local_base`.
    ComponentPlace inner(std::uint32_t local_base) const { return {host, base + local_base}; }
};

}  // namespace calc::ui
