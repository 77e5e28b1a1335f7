// Rendering into display pieces and into the expression text.
#include <gtest/gtest.h>

#include <vector>

#include "calc_tree/calc_tree.hpp"
#include "tree_script.hpp"

namespace calc_tree {
namespace {

using Pieces = std::vector<ExpressionPiece>;

// Starts from an empty vector, so a comparison sees only the pieces of the requested subtree.
Pieces render(const ExpressionTree& tree, NodeId id) {
    Pieces pieces;
    render_pieces(tree, id, pieces);
    return pieces;
}

// Expected pieces are text, node id and side. In 5+c>3 the ids jump from 4 to 6 because 5 is the
// container inside cos, which is filled and adds no piece.
TEST(RenderPieces, PiecesByNodeKind) {
    const struct {
        const char* script;
        Pieces pieces;
    } cases[] = {
        {"", {{"_", 1, 1}}},
        {".", {{".", 2, 1}}},
        {"5+c>3", {{"5", 2, 1}, {"+", 3, 1}, {"cos(", 4, 1}, {"3", 6, 1}, {")", 4, 2}}},
        {"t", {{"(", 2, 1}, {"_", 3, 1}, {")!", 2, 2}}},
        {"g", {{"(", 2, 1}, {"_", 3, 1}, {"√", 2, 0}, {"_", 4, 1}, {")", 2, 2}}},
        {"g>3>8", {{"(", 2, 1}, {"3", 5, 1}, {"√", 2, 0}, {"8", 6, 1}, {")", 2, 2}}},
        {"e>p^2", {{"(", 2, 1}, {"π", 4, 1}, {"^", 5, 1}, {"2", 6, 1}, {")", 2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(render(testing::build(c.script), 1), c.pieces);
    }
}

// The kept piece shows that rendering appends without clearing the vector, and id 0 must leave it
// untouched.
TEST(RenderPieces, AppendsOneSubtreeAndNothingForIdZero) {
    const ExpressionTree tree = testing::build("5+c>3");
    Pieces pieces = {{"kept", 9, 1}};
    render_pieces(tree, 0, pieces);
    render_pieces(tree, 4, pieces);
    EXPECT_EQ(pieces, (Pieces{{"kept", 9, 1}, {"cos(", 4, 1}, {"3", 6, 1}, {")", 4, 2}}));
}

// Without a move each structure lands beside the one before, so sdrep gives four empty slots in a
// row; with > between them, as in c>s>d>r>e>1, each lands inside the last.
TEST(TreeToExpression, JoinsThePiecesWithoutSpaces) {
    const struct {
        const char* script;
        const char* expression;
    } cases[] = {
        {"", "_"},
        {"12+c>3", "12+cos(3)"},
        {"sdrep", "sin(_)deg(_)rad(_)(_)π"},
        {"1.5*t>4>-", "1.5*(4)!-"},
        {"g>3>2.", "(3√2.)"},
        {"c>s>d>r>e>1", "cos(sin(deg(rad((1)))))"},
    };
    for (const auto& c : cases) EXPECT_EQ(tree_to_expression(testing::build(c.script)), c.expression) << c.script;
}

}  // namespace
}  // namespace calc_tree
