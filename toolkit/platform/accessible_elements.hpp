// The window's accessible elements and the one that stands in for an element
// when the accessibility focus is led to it. This is their one owner: it
// creates and registers them, places them and deletes them; it announces
// nothing. Included by the bridge's own sources only.
#pragma once

#include "toolkit/platform/accessible_item.hpp"

#include <unordered_map>
#include <vector>

namespace tk::platform {

class AccessibleElements {
public:
    explicit AccessibleElements(ElementHost& host) : host_(host) {}
    ~AccessibleElements() { clear(); }
    AccessibleElements(const AccessibleElements&) = delete;
    AccessibleElements& operator=(const AccessibleElements&) = delete;

    struct Changes {
        std::vector<ItemAccessible*> added;
        // No longer listed, but alive until release(): their going is
        // announced while the bus can still name them.
        std::vector<ItemAccessible*> gone;
    };
    // Brings the elements to what a walk of the window found, in its order.
    // An item still there keeps its element (and so its id on the bus); every
    // element, and the stand-in, takes its new place.
    Changes sync(const std::vector<PlatformWindowAdapter::Impl::AccessibleItem>& found);
    void release(const std::vector<ItemAccessible*>& gone);
    // Deletes every element and the stand-in.
    void clear();

    const std::vector<ItemAccessible*>& list() const { return list_; }
    // The listed element of an item, if it has one.
    ItemAccessible* find(const ItemWeak& item) const;
    // Where an element is listed, -1 when it is not; the stand-in is where
    // its element is.
    int index_of(const QAccessibleInterface* element) const;

    // A new stand-in for an element, placed where it is; the one before goes.
    ItemAccessible& stand_in_for(const ItemAccessible& element);
    ItemAccessible* stand_in() const { return stand_in_; }
    void drop_stand_in();

private:
    void place_stand_in();

    ElementHost& host_;
    std::vector<ItemAccessible*> list_;
    // The elements by the item each stands for.
    std::unordered_map<const void*, ItemAccessible*> by_address_;
    ItemAccessible* stand_in_ = nullptr;
};

}  // namespace tk::platform
