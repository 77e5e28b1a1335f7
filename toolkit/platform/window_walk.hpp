// Walking a window's items with their places in the window, shared by the
// window adapter's painting, input and accessibility. Included by the
// platform's own sources only.
#pragma once

#include "toolkit/platform/qt_window.hpp"

#include <QPointF>

#include <cmath>
#include <optional>

namespace tk::platform {

inline bool finite_point(const Rect& r) { return std::isfinite(r.x) && std::isfinite(r.y); }

// Stops a visit; any value other than kVisitContinue does.
constexpr VisitResult kVisitStop = 0;

template <class F>
VisitResult visit(const ItemTreeRc& tree, std::int64_t index, TraversalOrder order, F f) {
    FnItemVisitor<F> visitor(std::move(f));
    return tree.vtable().visit_children(tree.borrow(), index, order, visitor);
}

// One item met by walk_items(), with its place in the window.
struct WalkedItem {
    const ItemTreeRc& tree;
    std::uint32_t index;
    ItemRef item;
    Rect geometry;   // in its parent
    QPointF origin;  // its top-left corner in window coordinates

    bool contains(QPointF window_point) const {
        const QPointF local = window_point - origin;
        return tk::contains(geometry.size(), static_cast<float>(local.x()), static_cast<float>(local.y()));
    }
    PlatformWindowAdapter::Impl::Located located() const {
        return {ItemWeak{tree.downgrade(), index}, origin, geometry.size()};
    }
};

enum class Step { Enter, Skip, Stop };

// Walks the items of a tree and of the trees below its dynamic nodes, depth
// first. `before` decides whether an item's children are walked; `after` runs
// once they have been (also when skipped) and ends the walk by returning
// true. Items at a position that is not a number are left out with their
// children.
template <class Before, class After>
bool walk_items(const ItemTreeRc& tree, std::int64_t index, QPointF origin, TraversalOrder order, const Before& before,
                const After& after) {
    return visit(tree, index, order, [&](const ItemTreeRc& owner, std::uint32_t i, ItemRef item) -> VisitResult {
               const Rect g = owner.vtable().item_geometry(owner.borrow(), i);
               if (!finite_point(g)) return kVisitContinue;
               const WalkedItem walked{owner, i, item, g, origin + QPointF(g.x, g.y)};
               const Step step = before(walked);
               if (step == Step::Stop) return kVisitStop;
               if (step == Step::Enter && walk_items(owner, i, walked.origin, order, before, after)) return kVisitStop;
               return after(walked) ? kVisitStop : kVisitContinue;
           }) != kVisitContinue;
}

template <class Before, class After>
bool walk_items(const ItemTreeRc& root, TraversalOrder order, const Before& before, const After& after) {
    return walk_items(root, -1, QPointF(0, 0), order, before, after);
}

// The same from a weakly held root; a root that is gone has nothing to walk.
template <class Before, class After>
bool walk_items(const ItemTreeWeak& root, TraversalOrder order, const Before& before, const After& after) {
    const ItemTreeRc tree = root.upgrade();
    return tree && walk_items(tree, order, before, after);
}

// An `after` for walks that only look at items before their children.
inline constexpr auto kNothingAfter = [](const WalkedItem&) { return false; };

// A live item reached through a weak reference, kept alive while held.
struct Resolved {
    ItemTreeRc tree;
    ItemRef item;
};
inline std::optional<Resolved> resolve(const ItemWeak& weak) {
    ItemTreeRc tree = weak.tree.upgrade();
    if (!tree) return std::nullopt;
    const ItemRef item = tree.vtable().get_item_ref(tree.borrow(), weak.index);
    return Resolved{std::move(tree), item};
}

// The text properties of a wrapping or styled text item, if it is one.
inline const FullTextProperties* full_text(ItemRef item) {
    if (const Text* text = item.as<Text>()) return text;
    return item.as<StyledText>();
}

}  // namespace tk::platform
