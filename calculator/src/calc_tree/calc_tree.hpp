// The editable expression behind the input field: a tree of containers
// holding numbers, operators, π and structures, edited one key at a time.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace calc_tree {

using NodeId = std::uint32_t;

enum class NodeKind : std::uint8_t {
    Container = 0,
    Number = 1,
    Operator = 2,
    Pi = 3,
    Cos = 4,
    Sin = 5,
    SquareRoot = 6,  // two containers: index, then radicand
    Factorial = 7,
    Deg = 8,
    Rad = 9,
    Bracket = 10,
};

// What `insert_leaf` inserts.
enum class LeafKind : std::uint8_t { Digit = 0, Dot, Pi, Mul, Div, Add, Sub, Exponent };

// Where the cursor stands relative to the current node. `Right`: the node
// lies to the right of the cursor (cursor at its beginning); `Left`: the node
// lies to its left (cursor at its end). `None` is never stored by the tree.
enum class CursorSide : std::uint8_t { Right = 0, Left = 1, None = 2 };

// `Prev` matches `Right` and `Next` matches `Left` (same numbers).
enum class Direction : std::uint8_t { Prev = 0, Next = 1 };

struct TreeNode {
    NodeId id = 0;
    NodeId parent = 0;  // 0 for the root only
    NodeId prev = 0;    // neighbours in the parent's child order, 0 for none
    NodeId next = 0;
    NodeKind kind = NodeKind::Container;
    std::string text;  // digits and points, an operator's sign, or "π"
    std::vector<NodeId> children;
};

// Build one with `new_tree`; a default-constructed tree holds no nodes.
struct ExpressionTree {
    std::unordered_map<NodeId, TreeNode> nodes;
    NodeId root = 0;
    NodeId current = 0;
    NodeId last_id = 0;  // ids are handed out once and never reused
    CursorSide cursor_side = CursorSide::Right;
};

// One displayed piece; the pieces joined are the expression text.
struct ExpressionPiece {
    std::string text;
    std::int32_t id = 0;    // the node the piece belongs to
    std::int32_t side = 1;  // 1 first piece, 0 root sign of a SquareRoot, 2 closing piece

    bool operator==(const ExpressionPiece&) const = default;
};

std::string leaf_text(LeafKind kind, std::int32_t value);

ExpressionTree new_tree();
void reset_tree(ExpressionTree& tree);

// The one primitive that adds a node: appended at the end of `parent`'s
// children; `prev` must be that parent's last child (0 if none).
TreeNode& insert_node(ExpressionTree& tree, NodeId parent, NodeId prev, NodeId next, std::string_view text,
                      NodeKind kind);

// Extends the current number, replaces the current operator's sign, or
// appends a new leaf at the end of the current container.
void insert_leaf(ExpressionTree& tree, LeafKind kind, std::int32_t value);

// Appends a structure (kinds Cos..Bracket) with its empty containers at the
// end of the current container and makes the structure current.
void insert_structure(ExpressionTree& tree, NodeKind kind);

// Backspace on node `id`: returns the node that should become current, or 0
// to leave `current` as it is. Never changes `current` itself.
NodeId remove_at(ExpressionTree& tree, NodeId id);

// Moves the cursor one resting place towards `direction`, writing each step
// of the walk to `trace` on one line (without ending it).
void move_cursor(ExpressionTree& tree, Direction direction, std::ostream& trace);
void move_cursor(ExpressionTree& tree, Direction direction);  // traces to stdout

// Appends the pieces of node `id` and everything below it, in reading order.
void render_pieces(const ExpressionTree& tree, NodeId id, std::vector<ExpressionPiece>& pieces);

// The whole tree rendered and joined: the text given to the evaluator.
std::string tree_to_expression(const ExpressionTree& tree);

}  // namespace calc_tree
