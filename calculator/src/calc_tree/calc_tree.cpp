/*
 * Builds and edits the expression tree, which is kept as a map from id to node. Insertion picks
 * the container that takes the input and appends through insert_node, which keeps parent, sibling
 * links and child lists in step; the insert functions store the new current node themselves.
 * remove_at unlinks a node with everything below it but only returns the next current node, so the
 * caller has to store it. Id 0 stands for no node, and node_at ends the program on an id that is
 * not in the map.
 */
#include "calc_tree/calc_tree.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "calc_tree/tree_access.hpp"

namespace calc_tree {

namespace detail {

// The text is written by length because a string_view need not end in a zero byte, and flushed
// here because abort does not promise to flush streams.
void fatal(std::string_view message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

TreeNode& node_at(ExpressionTree& tree, NodeId id) {
    auto found = tree.nodes.find(id);
    if (found == tree.nodes.end()) fatal(broken_invariant);
    return found->second;
}

const TreeNode& node_at(const ExpressionTree& tree, NodeId id) {
    auto found = tree.nodes.find(id);
    if (found == tree.nodes.end()) fatal(broken_invariant);
    return found->second;
}

}  // namespace detail

using detail::node_at;

namespace {

NodeId last_child(const TreeNode& node) { return node.children.empty() ? 0 : node.children.back(); }

// The container that receives appended nodes: the current node if it is a
// container, else the container holding it; 0 when there is none.
NodeId target_container(const ExpressionTree& tree) {
    const TreeNode& current = node_at(tree, tree.current);
    // A structure is not a container, so input on a current cos goes after it, into its parent,
    // not into its argument.
    return current.kind == NodeKind::Container ? current.id : current.parent;
}

// Relies on the declaration order of LeafKind: Mul to Exponent must stay contiguous, with Digit,
// Dot and Pi outside that range.
bool is_operator_leaf(LeafKind kind) { return kind >= LeafKind::Mul && kind <= LeafKind::Exponent; }

NodeKind node_kind_of(LeafKind kind) {
    switch (kind) {
        case LeafKind::Digit:
        case LeafKind::Dot: return NodeKind::Number;
        case LeafKind::Pi: return NodeKind::Pi;
        default: return NodeKind::Operator;
    }
}

// Drops the last whole UTF-8 character: continuation bytes, then their lead.
void pop_last_character(std::string& text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    // The lead byte goes last: for π, bytes CF 80, the loop drops 80 and this drops CF.
    if (!text.empty()) text.pop_back();
}

}  // namespace

std::string leaf_text(LeafKind kind, std::int32_t value) {
    switch (kind) {
        case LeafKind::Digit: return std::to_string(value);
        case LeafKind::Dot: return ".";
        case LeafKind::Pi: return "π";
        case LeafKind::Mul: return "*";
        case LeafKind::Div: return "/";
        case LeafKind::Add: return "+";
        case LeafKind::Sub: return "-";
        case LeafKind::Exponent: return "^";
    }
    detail::fatal(detail::broken_invariant);
}

ExpressionTree new_tree() {
    ExpressionTree tree;
    TreeNode root;
    root.id = 1;
    tree.nodes.emplace(1, std::move(root));
    tree.root = 1;
    tree.current = 1;
    tree.last_id = 1;
    tree.cursor_side = CursorSide::Right;
    return tree;
}

void reset_tree(ExpressionTree& tree) { tree = new_tree(); }

TreeNode& insert_node(ExpressionTree& tree, NodeId parent, NodeId prev, NodeId next, std::string_view text,
                      NodeKind kind) {
    // Check every link before touching the tree, so a broken call changes nothing.
    TreeNode& parent_node = node_at(tree, parent);
    TreeNode* prev_node = prev != 0 ? &node_at(tree, prev) : nullptr;
    const NodeId id = ++tree.last_id;
    // References into an unordered_map survive a rehash, so parent_node and prev_node stay valid
    // when this adds an element.
    TreeNode& node = tree.nodes[id];
    node.id = id;
    node.parent = parent;
    node.prev = prev;
    node.next = next;
    node.kind = kind;
    node.text = text;
    parent_node.children.push_back(id);
    if (prev_node != nullptr) prev_node->next = id;
    return node;
}

void insert_leaf(ExpressionTree& tree, LeafKind kind, std::int32_t value) {
    TreeNode& current = node_at(tree, tree.current);
    const bool extends_number = kind == LeafKind::Digit || kind == LeafKind::Dot;
    if (current.kind == NodeKind::Number && extends_number) {
        current.text += leaf_text(kind, value);
        return;
    }
    if (current.kind == NodeKind::Operator && is_operator_leaf(kind)) {
        current.text = leaf_text(kind, value);
        return;
    }
    const NodeId target = target_container(tree);
    if (target == 0) return;
    const NodeId prev = last_child(node_at(tree, target));
    tree.current = insert_node(tree, target, prev, 0, leaf_text(kind, value), node_kind_of(kind)).id;
}

void insert_structure(ExpressionTree& tree, NodeKind kind) {
    if (!detail::is_structure(kind)) detail::fatal("not yet implemented: unsopported operation");
    const NodeId target = target_container(tree);
    if (target == 0) return;
    const NodeId structure = insert_node(tree, target, last_child(node_at(tree, target)), 0, "", kind).id;
    const NodeId index_or_only = insert_node(tree, structure, 0, 0, "", NodeKind::Container).id;
    // In a new tree the square root gets id 2, its index 3 and its radicand 4; passing the index
    // as prev links the two both ways.
    if (kind == NodeKind::SquareRoot) insert_node(tree, structure, index_or_only, 0, "", NodeKind::Container);
    tree.current = structure;
}

NodeId remove_at(ExpressionTree& tree, NodeId id) {
    auto found = tree.nodes.find(id);
    if (id == 0 || found == tree.nodes.end()) return 0;
    TreeNode& node = found->second;
    if (node.kind == NodeKind::Number && !node.text.empty()) {
        pop_last_character(node.text);
        // 12 becomes 1 and the node stays, so the answer is 0; 1 becomes empty and falls through
        // to the removal below.
        if (!node.text.empty()) return 0;
    } else if (node.kind == NodeKind::Container) {
        return 0;
    }
    if (node.parent == 0) return 0;

    // Everything below goes together, so nothing there needs relinking. An
    // explicit stack keeps deeply nested expressions off the call stack.
    std::vector<NodeId> doomed(node.children.begin(), node.children.end());
    while (!doomed.empty()) {
        const NodeId below = doomed.back();
        doomed.pop_back();
        auto it = tree.nodes.find(below);
        if (it == tree.nodes.end()) continue;
        // The child ids must reach the stack before the erase destroys the list holding them.
        doomed.insert(doomed.end(), it->second.children.begin(), it->second.children.end());
        tree.nodes.erase(it);
    }

    // Erasing the nodes below left this one valid, but its links are copied because erase(id)
    // destroys it before the return value is picked.
    const NodeId parent = node.parent, prev = node.prev, next = node.next;
    if (auto it = tree.nodes.find(prev); prev != 0 && it != tree.nodes.end()) it->second.next = next;
    if (auto it = tree.nodes.find(next); next != 0 && it != tree.nodes.end()) it->second.prev = prev;
    if (auto it = tree.nodes.find(parent); it != tree.nodes.end()) std::erase(it->second.children, id);
    tree.nodes.erase(id);

    // Removing + from 1+2 makes 2 current; with no sibling left, the parent container is returned.
    if (next != 0) return next;
    if (prev != 0) return prev;
    return parent;
}

}  // namespace calc_tree
