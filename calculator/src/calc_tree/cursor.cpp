/*
 * Moves the cursor through the tree and writes each attempted step to a trace. A step tries a
 * child, then the sibling, then the parent, and the walk goes on from a filled container until it
 * finds a place to rest. The stored side decides whether a child is tried at all, and the side set
 * after each step records whether the node was entered or left behind.
 */
#include <iostream>
#include <string_view>

#include "calc_tree/calc_tree.hpp"
#include "calc_tree/tree_access.hpp"

namespace calc_tree {

namespace {

std::string_view trace_name(Direction direction) { return direction == Direction::Prev ? "PREV" : "NEXT"; }

std::string_view trace_name(CursorSide side) {
    switch (side) {
        case CursorSide::Right: return "RIGHT";
        case CursorSide::Left: return "LEFT";
        case CursorSide::None: break;
    }
    return "...";
}

// The side whose number equals the direction's: the cursor stands past a node.
CursorSide matching(Direction direction) { return direction == Direction::Prev ? CursorSide::Right : CursorSide::Left; }

// The other side: the cursor stands at a node's near edge.
CursorSide not_matching(Direction direction) {
    return direction == Direction::Prev ? CursorSide::Left : CursorSide::Right;
}

}  // namespace

void move_cursor(ExpressionTree& tree, Direction direction, std::ostream& trace) {
    using detail::node_at;
    const bool forward = direction == Direction::Next;
    // The walk uses a local id, so tree.current changes only when a resting place is found.
    NodeId at = tree.current;
    CursorSide side = tree.cursor_side;
    for (;;) {
        const TreeNode& node = node_at(tree, at);
        trace << "moving to " << trace_name(direction) << ", from node id: " << at
              << ", selected side: " << trace_name(side) << ", ";

        const CursorSide effective = side == CursorSide::None ? not_matching(direction) : side;
        NodeId landing = 0;
        bool entered = true;
        if (effective != matching(direction)) {
            trace << "trying deeper, ";
            if (!node.children.empty()) landing = forward ? node.children.front() : node.children.back();
        }
        if (landing == 0) {
            trace << "trying straight, ";
            landing = forward ? node.next : node.prev;
        }
        if (landing == 0) {
            trace << "trying up, ";
            // The side may already have changed on the way: Next on a lone 5 with side Right
            // climbs to the root, stores Left, then stops here with 5 still current.
            if (node.parent == 0) return;  // past the root's edge: the cursor stays
            landing = node.parent;
            entered = false;
        }

        const TreeNode& target = node_at(tree, landing);
        // Going up from the 4 in cos(4) with Next gives cos the side Left, so another Next moves
        // past it and not back inside.
        side = entered ? not_matching(direction) : matching(direction);
        tree.cursor_side = side;
        if (target.kind != NodeKind::Container || target.children.empty()) {
            tree.current = landing;
            return;
        }
        at = landing;  // containers holding nodes are passed through
    }
}

void move_cursor(ExpressionTree& tree, Direction direction) { move_cursor(tree, direction, std::cout); }

}  // namespace calc_tree
