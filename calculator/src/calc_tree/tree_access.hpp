// Node lookups shared by the tree's operations. A missing node means a
// broken invariant: the program ends rather than edit a corrupt tree.
#pragma once

#include <string_view>

#include "calc_tree/calc_tree.hpp"

namespace calc_tree::detail {

inline constexpr std::string_view broken_invariant = "not yet implemented";

[[noreturn]] void fatal(std::string_view message);

TreeNode& node_at(ExpressionTree& tree, NodeId id);
const TreeNode& node_at(const ExpressionTree& tree, NodeId id);

inline bool is_structure(NodeKind kind) { return kind >= NodeKind::Cos && kind <= NodeKind::Bracket; }

}  // namespace calc_tree::detail
