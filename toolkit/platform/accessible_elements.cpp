#include "toolkit/platform/accessible_elements.hpp"

#include "toolkit/platform/window_walk.hpp"

#include <algorithm>
#include <utility>

namespace tk::platform {
namespace {

// Goes through the id because Qt's cache owns registered interfaces: a plain delete would leave
// the cache a dangling entry.
void delete_element(ItemAccessible* element) { QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(element)); }

}  // namespace

AccessibleElements::Changes AccessibleElements::sync(
    const std::vector<PlatformWindowAdapter::Impl::AccessibleItem>& found) {
    Changes changes;
    // Addresses are compared in order, so a mere reordering takes the long way below, which then
    // reports nothing added or gone.
    const bool same = found.size() == list_.size() &&
                      std::equal(found.begin(), found.end(), list_.begin(), [](const auto& f, const auto* element) {
                          return f.address == element->address() && same_item(f.place.item, element->item());
                      });
    if (same) {
        for (std::size_t i = 0; i < found.size(); ++i) list_[i]->set_place(found[i].place);
        place_stand_in();
        return changes;
    }
    std::vector<ItemAccessible*> next;
    std::unordered_map<const void*, ItemAccessible*> next_by_address;
    next.reserve(found.size());
    next_by_address.reserve(found.size());
    for (const auto& [place, address] : found) {
        auto existing = by_address_.find(address);
        ItemAccessible* element = nullptr;
        // A new item may sit at a dead one's address; the old element then stays in by_address_
        // and ends up among the gone.
        if (existing != by_address_.end() && same_item(existing->second->item(), place.item)) {
            element = existing->second;
            // With A, B, C listed and A, C, D found, A and C are taken out here, D is added and B
            // is left over.
            by_address_.erase(existing);
        } else {
            element = new ItemAccessible(host_, place.item, address);
            QAccessible::registerAccessibleInterface(element);
            changes.added.push_back(element);
        }
        element->set_place(place);
        next.push_back(element);
        next_by_address.emplace(address, element);
    }
    // What is left of the old ones is gone.
    for (const auto& [address, gone] : by_address_) changes.gone.push_back(gone);
    list_ = std::move(next);
    by_address_ = std::move(next_by_address);
    // Needs the new by_address_, which find() reads.
    place_stand_in();
    return changes;
}

void AccessibleElements::release(const std::vector<ItemAccessible*>& gone) {
    for (ItemAccessible* element : gone) delete_element(element);
}

void AccessibleElements::clear() {
    drop_stand_in();
    release(list_);
    list_.clear();
    by_address_.clear();
}

ItemAccessible* AccessibleElements::find(const ItemWeak& item) const {
    const auto resolved = resolve(item);
    if (!resolved) return nullptr;
    const auto found = by_address_.find(resolved->item.item);
    return found != by_address_.end() && same_item(found->second->item(), item) ? found->second : nullptr;
}

int AccessibleElements::index_of(const QAccessibleInterface* element) const {
    // When its element is gone, find() gives null, which matches no entry, so the answer is -1.
    if (element != nullptr && element == stand_in_) element = find(stand_in_->item());
    const auto found = std::find(list_.begin(), list_.end(), element);
    return found == list_.end() ? -1 : static_cast<int>(found - list_.begin());
}

ItemAccessible& AccessibleElements::stand_in_for(const ItemAccessible& element) {
    auto* stand_in = new ItemAccessible(host_, element.item(), element.address());
    stand_in->set_place(element.place());
    stand_in->make_stand_in();
    QAccessible::registerAccessibleInterface(stand_in);
    drop_stand_in();
    stand_in_ = stand_in;
    return *stand_in;
}

void AccessibleElements::drop_stand_in() {
    if (stand_in_) delete_element(std::exchange(stand_in_, nullptr));
}

void AccessibleElements::place_stand_in() {
    if (!stand_in_) return;
    // Where its element is; not drawn once the element is gone.
    if (const ItemAccessible* element = find(stand_in_->item())) {
        stand_in_->set_place(element->place());
        return;
    }
    PlatformWindowAdapter::Impl::Located place = stand_in_->place();
    place.drawn = false;
    stand_in_->set_place(place);
}

}  // namespace tk::platform
