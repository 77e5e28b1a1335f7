/*
 * Turns a subtree into display pieces, and the whole tree into the text joined from them. The walk
 * emits a node's first piece when it reaches the node and a structure's closing piece once its
 * children are done, so the pieces come out in reading order and both ends carry the same node id.
 */
#include <string_view>
#include <utility>

#include "calc_tree/calc_tree.hpp"
#include "calc_tree/tree_access.hpp"

namespace calc_tree {

namespace {

struct StructureTexts {
    std::string_view opening;
    std::string_view closing;
};

StructureTexts structure_texts(NodeKind kind) {
    switch (kind) {
        case NodeKind::Cos: return {"cos(", ")"};
        case NodeKind::Sin: return {"sin(", ")"};
        case NodeKind::Deg: return {"deg(", ")"};
        case NodeKind::Rad: return {"rad(", ")"};
        case NodeKind::Factorial: return {"(", ")!"};
        default: return {"(", ")"};  // Bracket, SquareRoot
    }
}

ExpressionPiece piece(std::string_view text, NodeId id, std::int32_t side) {
    // Ids travel to the window as 32-bit signed integers.
    return {std::string(text), static_cast<std::int32_t>(id), side};
}

void append_first_piece(const TreeNode& node, std::vector<ExpressionPiece>& pieces) {
    if (node.kind == NodeKind::Container) {
        // An empty slot shows as _ under its own id; a filled container adds no piece, since its
        // children supply the text.
        if (node.children.empty()) pieces.push_back(piece("_", node.id, 1));
    } else if (detail::is_structure(node.kind)) {
        pieces.push_back(piece(structure_texts(node.kind).opening, node.id, 1));
    } else {
        pieces.push_back(piece(node.text, node.id, 1));
    }
}

}  // namespace

void render_pieces(const ExpressionTree& tree, NodeId id, std::vector<ExpressionPiece>& pieces) {
    if (id == 0) return;
    // Depth-first with an explicit stack of (node, next child index), so deep
    // nesting cannot exhaust the call stack.
    std::vector<std::pair<const TreeNode*, std::size_t>> stack;
    const TreeNode& top = detail::node_at(tree, id);
    append_first_piece(top, pieces);
    stack.emplace_back(&top, 0);
    while (!stack.empty()) {
        auto& [node, next_child] = stack.back();
        if (next_child < node->children.size()) {
            // next_child above 0 means the index is finished, so √ falls between the two
            // containers, as in (3√2).
            if (next_child > 0 && node->kind == NodeKind::SquareRoot) pieces.push_back(piece("√", node->id, 0));
            // The index is advanced in the stack entry itself before the push, so the parent later
            // resumes at its following child.
            const TreeNode& child = detail::node_at(tree, node->children[next_child++]);
            append_first_piece(child, pieces);
            stack.emplace_back(&child, 0);  // invalidates `node`; it is not used again
            continue;
        }
        if (detail::is_structure(node->kind)) pieces.push_back(piece(structure_texts(node->kind).closing, node->id, 2));
        stack.pop_back();
    }
}

// A default-constructed tree has root 0 and gives an empty string, while one from new_tree gives
// _.
std::string tree_to_expression(const ExpressionTree& tree) {
    std::vector<ExpressionPiece> pieces;
    render_pieces(tree, tree.root, pieces);
    std::string expression;
    for (const ExpressionPiece& p : pieces) expression += p.text;
    return expression;
}

}  // namespace calc_tree
