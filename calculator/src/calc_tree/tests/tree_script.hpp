// Test helpers: build trees from a short script of edits, and print a tree's
// shape so that a whole tree can be compared in one line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>

#include "calc_tree/calc_tree.hpp"

namespace calc_tree::testing {

// One character per edit: digits and '.' 'p' '*' '/' '+' '-' '^' insert
// leaves; 'c' 's' 'g' 't' 'd' 'r' 'e' insert cos, sin, root, factorial, deg,
// rad, bracket; '<' and '>' move the cursor; 'B' is Backspace; 'N' stores the
// side None. Cursor traces go to `trace`.
inline void apply(ExpressionTree& tree, std::string_view script, std::ostream& trace) {
    constexpr std::string_view operators = "*/+-^";
    constexpr std::string_view structures = "csgtdre";
    constexpr NodeKind structure_kinds[] = {NodeKind::Cos, NodeKind::Sin, NodeKind::SquareRoot, NodeKind::Factorial,
                                            NodeKind::Deg, NodeKind::Rad, NodeKind::Bracket};
    for (char c : script) {
        if (c >= '0' && c <= '9') {
            insert_leaf(tree, LeafKind::Digit, c - '0');
        } else if (c == '.') {
            insert_leaf(tree, LeafKind::Dot, 0);
        } else if (c == 'p') {
            insert_leaf(tree, LeafKind::Pi, 0);
        } else if (auto op = operators.find(c); op != std::string_view::npos) {
            insert_leaf(tree, static_cast<LeafKind>(static_cast<int>(LeafKind::Mul) + static_cast<int>(op)), 0);
        } else if (auto s = structures.find(c); s != std::string_view::npos) {
            insert_structure(tree, structure_kinds[s]);
        } else if (c == '<' || c == '>') {
            move_cursor(tree, c == '<' ? Direction::Prev : Direction::Next, trace);
        } else if (c == 'B') {
            if (NodeId next = remove_at(tree, tree.current); next != 0) tree.current = next;
        } else if (c == 'N') {
            tree.cursor_side = CursorSide::None;
        } else {
            ADD_FAILURE() << "unknown script character " << c;
        }
    }
}

inline ExpressionTree build(std::string_view script) {
    ExpressionTree tree = new_tree();
    std::ostringstream ignored;
    apply(tree, script, ignored);
    return tree;
}

// C1[Num2"12" Op3"+" Cos4[C5[]]]: kind, id, text, children.
inline std::string shape(const ExpressionTree& tree, NodeId id) {
    static constexpr const char* names[] = {"C", "Num", "Op", "Pi", "Cos", "Sin", "Root", "Fact", "Deg", "Rad", "Br"};
    auto found = tree.nodes.find(id);
    if (found == tree.nodes.end()) return "missing" + std::to_string(id);
    const TreeNode& node = found->second;
    std::string out = names[static_cast<int>(node.kind)] + std::to_string(id);
    if (!node.text.empty()) out += "\"" + node.text + "\"";
    if (node.kind == NodeKind::Container || !node.children.empty()) {
        out += "[";
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            out += (i > 0 ? " " : "") + shape(tree, node.children[i]);
        }
        out += "]";
    }
    return out;
}

inline std::string shape(const ExpressionTree& tree) { return shape(tree, tree.root); }

// The links every operation must keep: each node reachable from the root
// exactly once, parent and neighbour links matching the children lists, and
// no node outside the root's tree.
inline void expect_consistent(const ExpressionTree& tree) {
    ASSERT_TRUE(tree.nodes.contains(tree.root));
    EXPECT_TRUE(tree.nodes.contains(tree.current)) << "current " << tree.current;
    EXPECT_EQ(tree.nodes.at(tree.root).parent, 0u);
    std::size_t reached = 0;
    std::vector<NodeId> pending{tree.root};
    while (!pending.empty()) {
        const TreeNode& node = tree.nodes.at(pending.back());
        pending.pop_back();
        ++reached;
        EXPECT_EQ(node.id, tree.nodes.find(node.id)->first);
        EXPECT_LE(node.id, tree.last_id);
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            const NodeId child = node.children[i];
            ASSERT_TRUE(tree.nodes.contains(child)) << "child " << child << " of " << node.id;
            const TreeNode& c = tree.nodes.at(child);
            EXPECT_EQ(c.parent, node.id) << "parent of " << child;
            EXPECT_EQ(c.prev, i > 0 ? node.children[i - 1] : 0u) << "prev of " << child;
            EXPECT_EQ(c.next, i + 1 < node.children.size() ? node.children[i + 1] : 0u) << "next of " << child;
            pending.push_back(child);
        }
    }
    EXPECT_EQ(reached, tree.nodes.size()) << "nodes outside the tree";
}

}  // namespace calc_tree::testing
