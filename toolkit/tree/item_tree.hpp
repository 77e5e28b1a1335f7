// Item trees: how the toolkit sees the user interface. A tree is a static node
// array, a static item array and a static table of 18 operations; instances
// live in counted storage reached through strong and weak component handles.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "toolkit/core/color.hpp"
#include "toolkit/items/geometry.hpp"
#include "toolkit/items/item_ref.hpp"
#include "toolkit/layout/layout_info.hpp"

namespace tk {

// ---------------------------------------------------------------------------
// Node arrays

// One node of a tree's static node array: an item node, whose children are the
// `children_count` consecutive nodes from `first_child`, or a dynamic node that
// stands for a conditional or repeated element (its instances are trees).
struct ItemTreeNode {
    enum class Kind : std::uint8_t { Item = 0, Dynamic = 1 };

    Kind kind = Kind::Item;
    bool accessible = false;
    std::uint32_t children_count = 0;
    std::uint32_t first_child = 0;
    std::uint32_t parent = 0;
    // Item nodes: position in the item array; dynamic nodes: the dynamic index.
    std::uint32_t index = 0;

    static constexpr ItemTreeNode item(bool accessible, std::uint32_t children_count, std::uint32_t first_child,
                                       std::uint32_t parent, std::uint32_t item_array_index) {
        return {Kind::Item, accessible, children_count, first_child, parent, item_array_index};
    }
    static constexpr ItemTreeNode dynamic(std::uint32_t dyn_index, std::uint32_t parent) {
        return {Kind::Dynamic, false, 0, 0, parent, dyn_index};
    }
    constexpr bool is_dynamic() const { return kind == Kind::Dynamic; }
};

// The node array of every tree made of a single childless item.
inline constexpr std::array<ItemTreeNode, 1> kAccessibleOneNode{ItemTreeNode::item(true, 0, 1, 0, 0)};
inline constexpr std::array<ItemTreeNode, 1> kPlainOneNode{ItemTreeNode::item(false, 0, 1, 0, 0)};

// ---------------------------------------------------------------------------
// Item arrays

// One entry per item of a tree: the built-in item's kind and how to find the
// item in an instance's record.
struct ItemArrayEntry {
    ItemKind kind = ItemKind::Empty;
    void* (*locate)(void* record) = nullptr;

    ItemRef in(void* record) const { return {kind, locate(record)}; }
};

namespace detail {
template <class T>
struct LocateTraits;
template <class Item, class Record>
struct LocateTraits<Item Record::*> {
    using RecordType = Record;
    using ItemType = Item;
};
template <class Closure, class Item, class Record>
struct LocateTraits<Item* (Closure::*)(Record&) const> {
    using RecordType = Record;
    using ItemType = Item;
};
template <auto Locate, class = void>
struct LocateOf : LocateTraits<decltype(Locate)> {};
template <auto Locate>
struct LocateOf<Locate, std::void_t<decltype(&decltype(Locate)::operator())>>
    : LocateTraits<decltype(&decltype(Locate)::operator())> {};
}  // namespace detail

// The record that a member pointer or locating lambda reaches into.
template <auto Locate>
using LocatedRecord = typename detail::LocateOf<Locate>::RecordType;

// An item-array entry from a data member pointer (`&Record::title`) or from a
// captureless lambda that returns the item's address,
// `[](Record& r) { return &r.keys[3].rect; }`. The kind comes from the item
// type, so an entry cannot name the wrong kind.
template <auto Locate>
constexpr ItemArrayEntry item_entry() {
    using Traits = detail::LocateOf<Locate>;
    using Record = typename Traits::RecordType;
    using Item = typename Traits::ItemType;
    return {Item::kind, [](void* record) -> void* {
                Record& r = *static_cast<Record*>(record);
                if constexpr (std::is_member_object_pointer_v<decltype(Locate)>) {
                    return &(r.*Locate);
                } else {
                    return Locate(r);
                }
            }};
}

// ---------------------------------------------------------------------------
// The operation table and its value types

struct ItemTreeVTable;
class ItemTreeRc;
class ItemTreeWeak;
class WindowAdapter;
class TextMeasurer;

// What every operation receives first: the table and the instance's record.
struct ItemTreeRef {
    const ItemTreeVTable* vtable = nullptr;
    void* instance = nullptr;
};

// All ones: the visit went through. Any other value is what an item visitor
// stopped the visit with, handed back unchanged.
using VisitResult = std::uint64_t;
inline constexpr VisitResult kVisitContinue = ~VisitResult{0};

enum class TraversalOrder : std::uint8_t { FrontToBack = 0, BackToFront = 1 };

// Position under a dynamic node, [start, end).
struct IndexRange {
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const IndexRange&, const IndexRange&) = default;
};

// Storage of one instance: record plus handle counts.
struct AllocLayout {
    std::uint64_t size = 0;
    std::uint64_t align = 0;
};

enum class AccessibleRole : std::uint8_t { None = 0, Image = 5, Text = 12, TextInput = 16 };

// The kinds of accessible text asked of a tree; Enabled and ReadOnly are
// yes/no kinds answered with "true".
enum class AccessibleStringProperty : std::uint32_t {
    Enabled = 4,
    Label = 12,
    ReadOnly = 14,
    Value = 15,
};

enum class AccessibilityAction : std::uint8_t { Default = 0 };
// A set of AccessibilityAction bits; no tree here supports any.
using SupportedAccessibilityActions = std::uint32_t;

// How the toolkit reaches one item of one tree without keeping it alive.
struct ItemWeak;

// One visit step: called for every item node a visit reaches.
class ItemVisitor {
public:
    virtual VisitResult visit_item(const ItemTreeRc& tree, std::uint32_t index, ItemRef item) = 0;

protected:
    ~ItemVisitor() = default;
};

// An ItemVisitor made of a callable with the same arguments.
template <class F>
class FnItemVisitor final : public ItemVisitor {
public:
    explicit FnItemVisitor(F f) : f_(std::move(f)) {}
    VisitResult visit_item(const ItemTreeRc& tree, std::uint32_t index, ItemRef item) override {
        return f_(tree, index, item);
    }

private:
    F f_;
};

using WindowAdapterRc = std::shared_ptr<WindowAdapter>;

// The 18 operations, in this order. Only `dealloc` runs after the record is
// gone, so it receives the table and the storage instead of a tree.
struct ItemTreeVTable {
    VisitResult (*visit_children)(ItemTreeRef tree, std::int64_t index, TraversalOrder order, ItemVisitor& visitor);
    ItemRef (*get_item_ref)(ItemTreeRef tree, std::uint32_t index);
    IndexRange (*subtree_range)(ItemTreeRef tree, std::uint32_t dyn_index);
    void (*subtree_component)(ItemTreeRef tree, std::uint32_t dyn_index, std::size_t position, ItemTreeWeak& result);
    std::span<const ItemTreeNode> (*item_tree_nodes)(ItemTreeRef tree);
    void (*parent_node)(ItemTreeRef tree, ItemWeak& result);
    bool (*embed_in_parent)(ItemTreeRef tree, const ItemTreeWeak& parent, std::uint32_t parent_node);
    std::size_t (*subtree_index)(ItemTreeRef tree);
    LayoutInfo (*layout_info)(ItemTreeRef tree, Orientation orientation);
    Rect (*item_geometry)(ItemTreeRef tree, std::uint32_t index);
    AccessibleRole (*accessible_role)(ItemTreeRef tree, std::uint32_t index);
    bool (*accessible_label)(ItemTreeRef tree, std::uint32_t index, AccessibleStringProperty what, std::string& result);
    void (*perform_accessibility_action)(ItemTreeRef tree, std::uint32_t index, AccessibilityAction action);
    SupportedAccessibilityActions (*supported_actions)(ItemTreeRef tree, std::uint32_t index);
    bool (*element_infos)(ItemTreeRef tree, std::uint32_t index, std::string& result);
    void (*window_adapter)(ItemTreeRef tree, bool create_if_missing, WindowAdapterRc& result);
    AllocLayout (*drop_in_place)(ItemTreeRef tree);
    void (*dealloc)(const ItemTreeVTable* vtable, void* storage, AllocLayout layout);
};

// ---------------------------------------------------------------------------
// Component handles

namespace detail {
// Sits at the start of every instance's storage, before the record. The
// strong handles together hold one weak count until drop_in_place returned.
struct ItemTreeHeader {
    const ItemTreeVTable* vtable;
    std::atomic<std::uint32_t> strong;
    std::atomic<std::uint32_t> weak;
    std::uint32_t record_offset;
    AllocLayout layout;

    void* record() { return reinterpret_cast<std::byte*>(this) + record_offset; }
};
void release_strong(ItemTreeHeader* header);
void release_weak(ItemTreeHeader* header);
}  // namespace detail

class ItemTreeRc {
public:
    ItemTreeRc() = default;
    ItemTreeRc(const ItemTreeRc& other);
    ItemTreeRc(ItemTreeRc&& other) noexcept : header_(std::exchange(other.header_, nullptr)) {}
    ItemTreeRc& operator=(const ItemTreeRc& other);
    ItemTreeRc& operator=(ItemTreeRc&& other) noexcept;
    ~ItemTreeRc() { reset(); }

    // Takes over one strong count already counted for `header`.
    static ItemTreeRc adopt(detail::ItemTreeHeader* header) { return ItemTreeRc(header); }
    // A new strong handle of a live instance; empty once its last strong handle went.
    static ItemTreeRc upgrade(detail::ItemTreeHeader* header);

    void reset();
    explicit operator bool() const { return header_ != nullptr; }
    ItemTreeRef borrow() const;
    const ItemTreeVTable& vtable() const { return *header_->vtable; }
    void* instance() const { return header_->record(); }
    ItemTreeWeak downgrade() const;

    std::uint32_t strong_count() const;
    std::uint32_t weak_count() const;

    friend bool operator==(const ItemTreeRc& a, const ItemTreeRc& b) { return a.header_ == b.header_; }

private:
    explicit ItemTreeRc(detail::ItemTreeHeader* header) : header_(header) {}
    detail::ItemTreeHeader* header_ = nullptr;
};

class ItemTreeWeak {
public:
    ItemTreeWeak() = default;
    explicit ItemTreeWeak(detail::ItemTreeHeader* header);  // counts one more weak
    ItemTreeWeak(const ItemTreeWeak& other) : ItemTreeWeak(other.header_) {}
    ItemTreeWeak(ItemTreeWeak&& other) noexcept : header_(std::exchange(other.header_, nullptr)) {}
    ItemTreeWeak& operator=(const ItemTreeWeak& other);
    ItemTreeWeak& operator=(ItemTreeWeak&& other) noexcept;
    ~ItemTreeWeak() { reset(); }

    void reset();
    bool empty() const { return header_ == nullptr; }
    // A strong handle while the instance lives; empty otherwise.
    ItemTreeRc upgrade() const;
    // The same, under the name weak_binding (core/property.hpp) expects, so a
    // binding can hold its window weakly.
    ItemTreeRc lock() const { return upgrade(); }
    std::uint32_t strong_count() const;
    std::uint32_t weak_count() const;

    friend bool operator==(const ItemTreeWeak& a, const ItemTreeWeak& b) { return a.header_ == b.header_; }

private:
    detail::ItemTreeHeader* header_ = nullptr;
};

struct ItemWeak {
    ItemTreeWeak tree;
    std::uint32_t index = 0;
};

// ---------------------------------------------------------------------------
// Visiting

// The walk behind every `visit_children`. Index -1 visits node 0 itself; an
// index n >= 0 visits the children of item node n in the given order. Item
// nodes go to the visitor, dynamic nodes to `visit_dynamic`; the first result
// other than kVisitContinue ends the walk and is returned.
using VisitDynamicFn = VisitResult (*)(ItemTreeRef tree, std::uint32_t dyn_index, TraversalOrder order,
                                       ItemVisitor& visitor);
VisitResult visit_item_tree(const ItemTreeRc& tree, std::span<const ItemTreeNode> nodes, std::int64_t index,
                            TraversalOrder order, ItemVisitor& visitor, VisitDynamicFn visit_dynamic);

// ---------------------------------------------------------------------------
// Dynamic nodes

// The instances under one dynamic node, kept in step with a condition or a
// model by `ensure_updated`. The generic tree operations bring the node up to
// date before every answer.
class DynamicNode {
public:
    DynamicNode() = default;
    DynamicNode(const DynamicNode&) = delete;
    DynamicNode& operator=(const DynamicNode&) = delete;
    virtual ~DynamicNode();

    virtual void ensure_updated() = 0;

    IndexRange range() const { return {0, instances_.size()}; }
    std::size_t size() const { return instances_.size(); }
    const ItemTreeRc& instance(std::size_t position) const { return instances_[position]; }
    // Visits each instance's tree from its root, in the given order.
    VisitResult visit(TraversalOrder order, ItemVisitor& visitor) const;

protected:
    // Removes the instances from `count` on; they are released after the
    // vector is consistent again, so their destruction may look at this node.
    void truncate(std::size_t count);
    std::vector<ItemTreeRc> instances_;
};

// ---------------------------------------------------------------------------
// Window adapter

// The platform window behind a window's item trees; the backend implements it.
class WindowAdapter {
public:
    virtual ~WindowAdapter() = default;
    // A tree was created while the window has its adapter.
    virtual void register_item_tree(const ItemTreeRc& tree, std::span<const ItemArrayEntry> items) = 0;
    // A tree is being destroyed (no strong handle is left): free what the
    // renderer keeps for its items and forget it.
    virtual void unregister_item_tree(ItemTreeRef tree, std::span<const ItemArrayEntry> items) = 0;
    // Measures texts as this window draws them, for the trees' layout
    // questions (item_layout_info).
    virtual TextMeasurer& text_measurer() = 0;
    // The colour scheme the platform reports for this window; a binding that
    // reads it follows its changes.
    virtual ColorScheme color_scheme() const = 0;
};

// The one adapter cell of a window, shared by all its item trees. Filled at
// most once, on the first request that may create.
class WindowAdapterSlot {
public:
    // What the factory gives: an adapter, or the platform's error text.
    struct Created {
        WindowAdapterRc adapter;
        std::string error;
    };
    using Factory = std::function<Created()>;

    explicit WindowAdapterSlot(Factory factory = {}) : factory_(std::move(factory)) {}

    const WindowAdapterRc& get() const { return adapter_; }
    // The adapter, created first if the slot is empty. A failure leaves the
    // slot empty (a later call tries again) and comes back as the error.
    Created try_get_or_init();
    // The same where the adapter is required: a failure ends the program.
    const WindowAdapterRc& get_or_init();

private:
    Factory factory_;
    WindowAdapterRc adapter_;
    bool creating_ = false;
};

}  // namespace tk
