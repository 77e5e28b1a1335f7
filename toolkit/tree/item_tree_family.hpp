// One operation table per family of alike trees, generated from a descriptor.
//
// A descriptor `D` gives:
//   using Record = ...;                        the instance's record
//   static constexpr std::array<ItemTreeNode, N> nodes;
//   static constexpr std::array<ItemArrayEntry, M> items;
//   static WindowAdapterSlot* adapter_slot(Record&);   nullptr: not set
//     The slot must outlive the record: parts are released while their root's
//     record is destroyed, so records reach it through a counted reference.
// and, where the tree answers more than a one-item part does, any of:
//   static LayoutInfo layout_info(Record&, Orientation);
//   static Rect item_geometry(Record&, std::uint32_t index);
//   static AccessibleRole accessible_role(Record&, std::uint32_t index);
//   static bool accessible_label(Record&, std::uint32_t index,
//                                AccessibleStringProperty, std::string&);
//   static void parent_node(Record&, ItemWeak&);
//   static std::size_t subtree_index(Record&);
//   static DynamicNode* dynamic_node(Record&, std::uint32_t dyn_index);  nullptr: no such node
//   static bool embed_in_parent(Record&, const ItemTreeWeak&, std::uint32_t);
//   static void init(Record&, const ItemTreeRc& self);   before registration
// Without `dynamic_node` every dynamic index is invalid; without
// `embed_in_parent` embedding is not implemented.
#pragma once

#include <cstddef>
#include <new>
#include <string>

#include "toolkit/core/fatal.hpp"
#include "toolkit/tree/fatal_texts.hpp"
#include "toolkit/tree/item_tree.hpp"

namespace tk {

template <class D>
class ItemTreeFamily {
public:
    using Record = typename D::Record;

    static constexpr std::size_t kRecordOffset =
        (sizeof(detail::ItemTreeHeader) + alignof(Record) - 1) / alignof(Record) * alignof(Record);
    static constexpr std::size_t kAlign = alignof(Record) > alignof(detail::ItemTreeHeader)
                                              ? alignof(Record)
                                              : alignof(detail::ItemTreeHeader);
    static constexpr AllocLayout kLayout{kRecordOffset + sizeof(Record), kAlign};

    static Record& record(ItemTreeRef tree) { return *static_cast<Record*>(tree.instance); }

    static detail::ItemTreeHeader* header(ItemTreeRef tree) {
        return reinterpret_cast<detail::ItemTreeHeader*>(static_cast<std::byte*>(tree.instance) - kRecordOffset);
    }

    static VisitResult visit_children(ItemTreeRef tree, std::int64_t index, TraversalOrder order,
                                      ItemVisitor& visitor) {
        // The visitor gets a strong handle; a tree being destroyed has none.
        const ItemTreeRc self = ItemTreeRc::upgrade(header(tree));
        if (!self) fatal_missing_value();
        return visit_item_tree(self, D::nodes, index, order, visitor, &visit_dynamic_children);
    }

    static ItemRef get_item_ref(ItemTreeRef tree, std::uint32_t index) {
        if (index >= D::nodes.size()) fatal_index_out_of_bounds(D::nodes.size(), index);
        const ItemTreeNode& node = D::nodes[index];
        if (node.is_dynamic()) fatal(kDynamicTreeItemRefText);
        if (node.index >= D::items.size()) fatal_index_out_of_bounds(D::items.size(), node.index);
        return D::items[node.index].in(tree.instance);
    }

    static DynamicNode& dynamic(ItemTreeRef tree, std::uint32_t dyn_index) {
        DynamicNode* node = nullptr;
        if constexpr (requires { D::dynamic_node(record(tree), dyn_index); }) {
            node = D::dynamic_node(record(tree), dyn_index);
        }
        if (!node) fatal_invalid_dyn_index(dyn_index);
        node->ensure_updated();
        return *node;
    }

    static IndexRange subtree_range(ItemTreeRef tree, std::uint32_t dyn_index) {
        return dynamic(tree, dyn_index).range();
    }

    static void subtree_component(ItemTreeRef tree, std::uint32_t dyn_index, std::size_t position,
                                  ItemTreeWeak& result) {
        const DynamicNode& node = dynamic(tree, dyn_index);
        if (position < node.size()) result = node.instance(position).downgrade();
    }

    static VisitResult visit_dynamic_children(ItemTreeRef tree, std::uint32_t dyn_index, TraversalOrder order,
                                              ItemVisitor& visitor) {
        return dynamic(tree, dyn_index).visit(order, visitor);
    }

    static std::span<const ItemTreeNode> item_tree_nodes(ItemTreeRef) { return D::nodes; }

    static void parent_node(ItemTreeRef tree, ItemWeak& result) {
        if constexpr (requires { D::parent_node(record(tree), result); }) {
            D::parent_node(record(tree), result);
        }
    }

    static bool embed_in_parent(ItemTreeRef tree, const ItemTreeWeak& parent, std::uint32_t parent_node) {
        if constexpr (requires { D::embed_in_parent(record(tree), parent, parent_node); }) {
            return D::embed_in_parent(record(tree), parent, parent_node);
        } else {
            fatal_embedding_not_implemented();
        }
    }

    static std::size_t subtree_index(ItemTreeRef tree) {
        if constexpr (requires { D::subtree_index(record(tree)); }) {
            return D::subtree_index(record(tree));
        } else {
            return ~std::size_t{0};
        }
    }

    static LayoutInfo layout_info(ItemTreeRef tree, Orientation orientation) {
        if constexpr (requires { D::layout_info(record(tree), orientation); }) {
            return D::layout_info(record(tree), orientation);
        } else {
            return kTypeDefaultLayoutInfo;
        }
    }

    static Rect item_geometry(ItemTreeRef tree, std::uint32_t index) {
        if constexpr (requires { D::item_geometry(record(tree), index); }) {
            return D::item_geometry(record(tree), index);
        } else {
            return {};
        }
    }

    static AccessibleRole accessible_role(ItemTreeRef tree, std::uint32_t index) {
        if constexpr (requires { D::accessible_role(record(tree), index); }) {
            return D::accessible_role(record(tree), index);
        } else {
            return AccessibleRole::None;
        }
    }

    static bool accessible_label(ItemTreeRef tree, std::uint32_t index, AccessibleStringProperty what,
                                 std::string& result) {
        if constexpr (requires { D::accessible_label(record(tree), index, what, result); }) {
            return D::accessible_label(record(tree), index, what, result);
        } else {
            return false;
        }
    }

    static void perform_accessibility_action(ItemTreeRef, std::uint32_t, AccessibilityAction) {}
    static SupportedAccessibilityActions supported_actions(ItemTreeRef, std::uint32_t) { return 0; }
    static bool element_infos(ItemTreeRef, std::uint32_t, std::string&) { return false; }

    static void window_adapter(ItemTreeRef tree, bool create_if_missing, WindowAdapterRc& result) {
        WindowAdapterSlot* slot = D::adapter_slot(record(tree));
        if (!slot) fatal_missing_value();
        // The new reference is taken before the slot's old one is let go.
        WindowAdapterRc answer = create_if_missing ? slot->get_or_init() : slot->get();
        result = std::move(answer);
    }

    static AllocLayout drop_in_place(ItemTreeRef tree) {
        Record& rec = record(tree);
        WindowAdapterSlot* slot = D::adapter_slot(rec);
        if (!slot) fatal_missing_value();
        // Unregistered first, while the items still exist.
        if (const WindowAdapterRc adapter = slot->get()) adapter->unregister_item_tree(tree, D::items);
        rec.~Record();
        return kLayout;
    }

    static void dealloc(const ItemTreeVTable*, void* storage, AllocLayout layout) {
        const std::uint64_t align = layout.align;
        const bool power_of_two = (align ^ (align - 1)) > align - 1;
        if (!power_of_two || layout.size > (std::uint64_t{1} << 63) - align) {
            fatal_error_result("invalid allocation layout (size " + std::to_string(layout.size) + ", alignment " +
                               std::to_string(align) + ")");
        }
        ::operator delete (storage, static_cast<std::size_t>(layout.size),
                           std::align_val_t{static_cast<std::size_t>(align)});
    }

    static constexpr ItemTreeVTable vtable{
        &visit_children,
        &get_item_ref,
        &subtree_range,
        &subtree_component,
        &item_tree_nodes,
        &parent_node,
        &embed_in_parent,
        &subtree_index,
        &layout_info,
        &item_geometry,
        &accessible_role,
        &accessible_label,
        &perform_accessibility_action,
        &supported_actions,
        &element_infos,
        &window_adapter,
        &drop_in_place,
        &dealloc,
    };
};

// The static operation table of descriptor D's trees.
template <class D>
constexpr const ItemTreeVTable& item_tree_vtable() {
    return ItemTreeFamily<D>::vtable;
}

// The record of `tree` when it is one of D's trees, else nullptr.
template <class D>
typename D::Record* record_of(ItemTreeRef tree) {
    if (tree.vtable != &ItemTreeFamily<D>::vtable) return nullptr;
    return &ItemTreeFamily<D>::record(tree);
}

// Creates an instance of one of D's trees with a strong count of 1 and the
// strong handles' weak count, runs D::init if there is one, then registers
// the tree with the window's adapter if the window has one by now.
template <class D, class... Args>
ItemTreeRc make_item_tree(Args&&... args) {
    using Family = ItemTreeFamily<D>;
    using Record = typename D::Record;
    void* storage = ::operator new (Family::kLayout.size, std::align_val_t{Family::kLayout.align});
    auto* header = ::new (storage) detail::ItemTreeHeader{
        &Family::vtable, {1}, {1}, static_cast<std::uint32_t>(Family::kRecordOffset), Family::kLayout};
    try {
        ::new (header->record()) Record(std::forward<Args>(args)...);
    } catch (...) {
        ::operator delete (storage, Family::kLayout.size, std::align_val_t{Family::kLayout.align});
        throw;
    }
    ItemTreeRc tree = ItemTreeRc::adopt(header);
    Record& rec = *static_cast<Record*>(header->record());
    if constexpr (requires { D::init(rec, tree); }) D::init(rec, tree);
    if (WindowAdapterSlot* slot = D::adapter_slot(rec)) {
        if (const WindowAdapterRc adapter = slot->get()) adapter->register_item_tree(tree, D::items);
    }
    return tree;
}

}  // namespace tk
