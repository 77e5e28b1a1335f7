// What every one-item part tree of the window answers alike: its one item,
// its role, its adapter through the window's globals, its own handle, and
// the node of the tree it hangs in as its parent. Internal to the window.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "globals.hpp"
#include "toolkit/tree/item_tree.hpp"
#include "toolkit/tree/item_tree_family.hpp"

namespace calc::ui {

// Where a part hangs: the owner's tree (held weakly), the owner's dynamic
// node that holds the part, and the window's globals.
struct PartPlace {
    tk::ItemTreeWeak owner;
    std::uint32_t node = 0;
    std::shared_ptr<Globals> globals;
};

// The base of a part's descriptor. `Item` is the record's one item; the
// record keeps its place as `link` (a PartPlace or one derived from it) and
// its own handle as `self`. A part with no role is not accessible.
template <class RecordT, auto Item, tk::AccessibleRole Role>
struct PartTree {
    using Record = RecordT;
    static constexpr auto& nodes = Role == tk::AccessibleRole::None ? tk::kPlainOneNode : tk::kAccessibleOneNode;
    static constexpr std::array<tk::ItemArrayEntry, 1> items{tk::item_entry<Item>()};

    static tk::WindowAdapterSlot* adapter_slot(Record& r) { return &r.link.globals->adapter_slot; }
    static void init(Record& r, const tk::ItemTreeRc& self) { r.self = self.downgrade(); }
    static void parent_node(Record& r, tk::ItemWeak& result) {
        if (r.link.owner.strong_count() == 0) return;
        result = tk::ItemWeak{r.link.owner, r.link.node};
    }
    static tk::AccessibleRole accessible_role(Record&, std::uint32_t index) {
        return index == 0 ? Role : tk::AccessibleRole::None;
    }
};

}  // namespace calc::ui
