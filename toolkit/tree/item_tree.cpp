/*
 * Counts the handles of item-tree instances, walks their nodes and fills a window's adapter cell.
 * Strong and weak handles share one header: the last strong release destroys the record, the last
 * weak release frees the storage. visit_item_tree hands item nodes to the visitor and dynamic
 * nodes to a callback, while DynamicNode::visit enters each instance through that instance's own
 * table. A result other than kVisitContinue ends either loop and goes back unchanged.
 */
#include "toolkit/tree/item_tree.hpp"

#include "toolkit/core/fatal.hpp"
#include "toolkit/tree/fatal_texts.hpp"

namespace tk {

namespace detail {

// fetch_sub returns the old count, so 1 means this was the last one. The acquire-release order
// lets the freeing thread see what others wrote before letting go, including the layout that
// release_strong stored.
void release_weak(ItemTreeHeader* header) {
    if (header->weak.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        header->vtable->dealloc(header->vtable, header, header->layout);
    }
}

void release_strong(ItemTreeHeader* header) {
    if (header->strong.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // The strong handles' shared weak count keeps the storage while the
        // record is destroyed, so parts released from inside stay safe.
        header->layout = header->vtable->drop_in_place({header->vtable, header->record()});
        // May free the storage, so the header must not be touched after this.
        release_weak(header);
    }
}

}  // namespace detail

// --- ItemTreeRc ------------------------------------------------------------

ItemTreeRc::ItemTreeRc(const ItemTreeRc& other) : header_(other.header_) {
    // Relaxed is enough, since the handle being copied already keeps the count above zero.
    if (header_) header_->strong.fetch_add(1, std::memory_order_relaxed);
}

// The old instance is released only when the local copy goes, after this handle holds its new
// value; self-assignment therefore ends with the count unchanged.
ItemTreeRc& ItemTreeRc::operator=(const ItemTreeRc& other) {
    ItemTreeRc copy(other);
    std::swap(header_, copy.header_);
    return *this;
}

// Moving into a local first lets a self-move keep its instance.
ItemTreeRc& ItemTreeRc::operator=(ItemTreeRc&& other) noexcept {
    ItemTreeRc taken(std::move(other));
    std::swap(header_, taken.header_);
    return *this;
}

ItemTreeRc ItemTreeRc::upgrade(detail::ItemTreeHeader* header) {
    if (!header) return {};
    std::uint32_t count = header->strong.load(std::memory_order_relaxed);
    while (count != 0) {
        // Raises the count only from a non-zero value; a plain increment could turn 0 into 1 while
        // the record is being destroyed. A failed exchange reloads the count, so the loop tests
        // the fresh value.
        if (header->strong.compare_exchange_weak(count, count + 1, std::memory_order_acquire,
                                                 std::memory_order_relaxed)) {
            return ItemTreeRc(header);
        }
    }
    return {};
}

void ItemTreeRc::reset() {
    // The handle is emptied before the release, so destruction code that reaches it again finds
    // nothing to release twice.
    if (auto* header = std::exchange(header_, nullptr)) detail::release_strong(header);
}

ItemTreeRef ItemTreeRc::borrow() const {
    if (!header_) return {};
    return {header_->vtable, header_->record()};
}

ItemTreeWeak ItemTreeRc::downgrade() const { return ItemTreeWeak(header_); }

std::uint32_t ItemTreeRc::strong_count() const { return header_ ? header_->strong.load(std::memory_order_relaxed) : 0; }

// Includes the one count the strong handles hold together, so it can be 1 with no ItemTreeWeak
// around.
std::uint32_t ItemTreeRc::weak_count() const { return header_ ? header_->weak.load(std::memory_order_relaxed) : 0; }

// --- ItemTreeWeak ------------------------------------------------------------

ItemTreeWeak::ItemTreeWeak(detail::ItemTreeHeader* header) : header_(header) {
    if (header_) header_->weak.fetch_add(1, std::memory_order_relaxed);
}

ItemTreeWeak& ItemTreeWeak::operator=(const ItemTreeWeak& other) {
    ItemTreeWeak copy(other);
    std::swap(header_, copy.header_);
    return *this;
}

ItemTreeWeak& ItemTreeWeak::operator=(ItemTreeWeak&& other) noexcept {
    ItemTreeWeak taken(std::move(other));
    std::swap(header_, taken.header_);
    return *this;
}

void ItemTreeWeak::reset() {
    if (auto* header = std::exchange(header_, nullptr)) detail::release_weak(header);
}

ItemTreeRc ItemTreeWeak::upgrade() const { return ItemTreeRc::upgrade(header_); }

std::uint32_t ItemTreeWeak::strong_count() const {
    return header_ ? header_->strong.load(std::memory_order_relaxed) : 0;
}

std::uint32_t ItemTreeWeak::weak_count() const { return header_ ? header_->weak.load(std::memory_order_relaxed) : 0; }

// --- Visiting ----------------------------------------------------------------

VisitResult visit_item_tree(const ItemTreeRc& tree, std::span<const ItemTreeNode> nodes, std::int64_t index,
                            TraversalOrder order, ItemVisitor& visitor, VisitDynamicFn visit_dynamic) {
    const ItemTreeRef ref = tree.borrow();
    auto visit_node = [&](std::uint32_t at) -> VisitResult {
        const ItemTreeNode& node = nodes[at];
        if (node.is_dynamic()) return visit_dynamic(ref, node.index, order, visitor);
        return visitor.visit_item(tree, at, ref.vtable->get_item_ref(ref, at));
    };

    if (index == -1) {
        if (nodes.empty()) fatal_index_out_of_bounds(0, 0);
        return visit_node(0);
    }
    const auto at = static_cast<std::uint64_t>(index);
    // Negative indices other than -1 also stop here, and the message shows them wrapped to
    // unsigned: -2 appears as 18446744073709551614.
    if (index < 0 || at >= nodes.size()) fatal_index_out_of_bounds(nodes.size(), at);
    const ItemTreeNode& parent = nodes[at];
    if (parent.is_dynamic()) fatal(kDynamicItemsVisitText);

    const std::uint32_t count = parent.children_count;
    for (std::uint32_t i = 0; i < count; ++i) {
        // With first_child 4 and three children, front to back gives 4, 5, 6 and back to front
        // gives 6, 5, 4.
        const std::uint32_t child =
            order == TraversalOrder::FrontToBack ? parent.first_child + i : parent.first_child + (count - 1 - i);
        if (child >= nodes.size()) fatal_index_out_of_bounds(nodes.size(), child);
        const VisitResult result = visit_node(child);
        if (result != kVisitContinue) return result;
    }
    return kVisitContinue;
}

// --- Dynamic nodes -----------------------------------------------------------

DynamicNode::~DynamicNode() { truncate(0); }

VisitResult DynamicNode::visit(TraversalOrder order, ItemVisitor& visitor) const {
    const std::size_t count = instances_.size();
    // The count is taken once, so instances appended during the visit are left out; the size is
    // read again each round because the visitor may remove some.
    for (std::size_t i = 0; i < count && i < instances_.size(); ++i) {
        const std::size_t at = order == TraversalOrder::FrontToBack ? i : count - 1 - i;
        if (at >= instances_.size()) continue;
        // A handle of our own: the visitor may change this node's instances.
        const ItemTreeRc instance = instances_[at];
        const VisitResult result = instance.vtable().visit_children(instance.borrow(), -1, order, visitor);
        if (result != kVisitContinue) return result;
    }
    return kVisitContinue;
}

void DynamicNode::truncate(std::size_t count) {
    if (count >= instances_.size()) return;
    std::vector<ItemTreeRc> released(std::make_move_iterator(instances_.begin() + count),
                                     std::make_move_iterator(instances_.end()));
    // Drops only moved-from, empty handles, so no instance is destroyed while the vector changes.
    // For truncate(2) on five instances, 4, 3 and 2 are then released in that order.
    instances_.resize(count);
    // Released last first, so rows go in the reverse order of their creation.
    while (!released.empty()) released.pop_back();
}

// --- Window adapter slot -----------------------------------------------------

WindowAdapterSlot::Created WindowAdapterSlot::try_get_or_init() {
    if (adapter_) return {adapter_, {}};
    if (creating_) fatal("window adapter creation re-entered itself");
    if (!factory_) return {nullptr, "no platform backend to create a window adapter"};
    // Set only around the factory call, so a factory that asks this slot for its adapter stops in
    // fatal instead of recursing.
    creating_ = true;
    Created created = factory_();
    creating_ = false;
    if (!created.adapter) {
        // Gives callers a non-empty error whenever the adapter is null.
        if (created.error.empty()) created.error = "the platform gave no window adapter";
        return created;
    }
    adapter_ = created.adapter;
    return created;
}

const WindowAdapterRc& WindowAdapterSlot::get_or_init() {
    if (!adapter_) {
        Created created = try_get_or_init();
        if (!created.adapter) fatal_error_result(created.error);
    }
    // Returns the slot's own cell, which try_get_or_init has filled by now, so the reference
    // outlives the local result.
    return adapter_;
}

}  // namespace tk
