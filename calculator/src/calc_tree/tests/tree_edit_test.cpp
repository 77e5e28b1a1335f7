// Building and editing the tree: insertion, Backspace, Delete, and the aborts
// on broken preconditions.
#include <gtest/gtest.h>

#include "calc_tree/calc_tree.hpp"
#include "tree_script.hpp"

namespace calc_tree {
namespace {

using testing::build;
using testing::expect_consistent;
using testing::shape;

TEST(ExpressionTree, NewTreeHoldsOnlyTheEmptyRoot) {
    const ExpressionTree tree = new_tree();
    EXPECT_EQ(shape(tree), "C1[]");
    EXPECT_EQ(tree.nodes.size(), 1u);
    EXPECT_EQ(tree.root, 1u);
    EXPECT_EQ(tree.current, 1u);
    EXPECT_EQ(tree.last_id, 1u);
    EXPECT_EQ(tree.cursor_side, CursorSide::Right);
    const TreeNode& root = tree.nodes.at(1);
    EXPECT_EQ(root.parent + root.prev + root.next, 0u);
}

TEST(ExpressionTree, ResetDiscardsEverythingAndRestartsIds) {
    ExpressionTree tree = build("12+c>5>");
    reset_tree(tree);
    EXPECT_EQ(shape(tree), "C1[]");
    EXPECT_EQ(tree.nodes.size(), 1u);
    EXPECT_EQ(tree.cursor_side, CursorSide::Right);
    insert_leaf(tree, LeafKind::Pi, 0);
    EXPECT_EQ(shape(tree), "C1[Pi2\"π\"]");
}

TEST(ExpressionTree, LeafTexts) {
    const struct {
        LeafKind kind;
        std::int32_t value;
        const char* text;
    } cases[] = {
        {LeafKind::Digit, 0, "0"}, {LeafKind::Digit, 9, "9"},    {LeafKind::Digit, -3, "-3"}, {LeafKind::Dot, 7, "."},
        {LeafKind::Pi, 0, "π"},    {LeafKind::Mul, 0, "*"},      {LeafKind::Div, 0, "/"},     {LeafKind::Add, 0, "+"},
        {LeafKind::Sub, 0, "-"},   {LeafKind::Exponent, 0, "^"},
    };
    for (const auto& c : cases) EXPECT_EQ(leaf_text(c.kind, c.value), c.text) << c.text;
}

struct EditCase {
    const char* script;
    const char* shape;
    NodeId current;
    NodeId last_id;
};

void expect_edit(const EditCase& c) {
    SCOPED_TRACE(c.script);
    const ExpressionTree tree = build(c.script);
    EXPECT_EQ(shape(tree), c.shape);
    EXPECT_EQ(tree.current, c.current);
    EXPECT_EQ(tree.last_id, c.last_id);
    expect_consistent(tree);
}

TEST(ExpressionTree, Insertion) {
    const EditCase cases[] = {
        // A second digit extends the number; an operator starts a new node.
        {"12+", "C1[Num2\"12\" Op3\"+\"]", 3, 3},
        // An operator on the current operator only changes its sign.
        {"+*", "C1[Op2\"*\"]", 2, 2},
        {"-^/", "C1[Op2\"/\"]", 2, 2},
        // A number may start with a point, and may hold several.
        {".", "C1[Num2\".\"]", 2, 2},
        {"1.2.", "C1[Num2\"1.2.\"]", 2, 2},
        // After π or an operator a digit starts a new number.
        {"p1", "C1[Pi2\"π\" Num3\"1\"]", 3, 3},
        {"+1", "C1[Op2\"+\" Num3\"1\"]", 3, 3},
        {"pp", "C1[Pi2\"π\" Pi3\"π\"]", 3, 3},
        // A structure gets its empty containers, index before radicand, and
        // becomes current itself.
        {"g", "C1[Root2[C3[] C4[]]]", 2, 4},
        {"c", "C1[Cos2[C3[]]]", 2, 3},
        // Input on a current structure lands after it, never inside.
        {"c1", "C1[Cos2[C3[]] Num4\"1\"]", 4, 4},
        {"ts", "C1[Fact2[C3[]] Sin4[C5[]]]", 4, 5},
        // Inside an argument slot input lands in that slot.
        {"c>5+", "C1[Cos2[C3[Num4\"5\" Op5\"+\"]]]", 5, 5},
        {"g>>9", "C1[Root2[C3[] C4[Num5\"9\"]]]", 5, 5},
        // A digit extends a current number that is not last; an operator then
        // goes to the end of the container.
        {"1+<5", "C1[Num2\"15\" Op3\"+\"]", 2, 3},
        {"1+<5-", "C1[Num2\"15\" Op3\"+\" Op4\"-\"]", 4, 4},
        {"d>e>r", "C1[Deg2[C3[Br4[C5[Rad6[C7[]]]]]]]", 6, 7},
    };
    for (const auto& c : cases) expect_edit(c);
}

TEST(ExpressionTree, Backspace) {
    const EditCase cases[] = {
        // The last character goes; the number stays current until empty.
        {"12B", "C1[Num2\"1\"]", 2, 2},
        {"12BB", "C1[]", 1, 2},
        {".B", "C1[]", 1, 2},
        // The next sibling becomes current and the neighbours are relinked.
        {"1+2<B", "C1[Num2\"1\" Num4\"2\"]", 4, 4},
        // The last child: its previous sibling becomes current.
        {"1+B", "C1[Num2\"1\"]", 2, 3},
        {"1p+<B", "C1[Num2\"1\" Op4\"+\"]", 4, 4},
        // The only node in a slot: the emptied slot becomes current.
        {"c>5B", "C1[Cos2[C3[]]]", 3, 4},
        // A root with nested content goes whole; its previous sibling is next.
        {"5g>1+c>2>>3>B", "C1[Num2\"5\"]", 2, 11},
        // A structure between two nodes: the following one becomes current.
        {"1c2<B", "C1[Num2\"1\" Num5\"2\"]", 5, 5},
        // Containers are never removed: new tree, an empty slot.
        {"B", "C1[]", 1, 1},
        {"c>B", "C1[Cos2[C3[]]]", 3, 3},
        // Ids are not handed out again after a removal.
        {"1+B*", "C1[Num2\"1\" Op4\"*\"]", 4, 4},
        {"5g>1B>B+", "C1[Num2\"5\" Root3[C4[] C5[Op7\"+\"]]]", 7, 7},
    };
    for (const auto& c : cases) expect_edit(c);
}

TEST(ExpressionTree, BackspaceRemovesDeepContentFromTheMap) {
    ExpressionTree tree = build("5g>1+c>2>>3>");
    ASSERT_EQ(tree.nodes.size(), 11u);
    EXPECT_EQ(remove_at(tree, 3), 2u);
    EXPECT_EQ(tree.nodes.size(), 2u);
    for (NodeId gone = 3; gone <= 11; ++gone) EXPECT_FALSE(tree.nodes.contains(gone)) << gone;
    // remove_at reports the new current node but leaves setting it to the caller.
    EXPECT_EQ(tree.current, 3u);
}

TEST(ExpressionTree, RemoveAtIgnoresUnknownIds) {
    ExpressionTree tree = build("1+");
    EXPECT_EQ(remove_at(tree, 0), 0u);
    EXPECT_EQ(remove_at(tree, 99), 0u);
    EXPECT_EQ(shape(tree), "C1[Num2\"1\" Op3\"+\"]");
}

TEST(ExpressionTree, BackspaceTakesOneWholeUtf8Character) {
    ExpressionTree tree = build("12");
    tree.nodes.at(2).text = "1√π";
    EXPECT_EQ(remove_at(tree, 2), 0u);
    EXPECT_EQ(tree.nodes.at(2).text, "1√");
    EXPECT_EQ(remove_at(tree, 2), 0u);
    EXPECT_EQ(tree.nodes.at(2).text, "1");
}

TEST(ExpressionTree, DeepNestingNeedsNoDeepRecursion) {
    constexpr int depth = 200000;
    ExpressionTree tree = new_tree();
    std::ostringstream trace;
    for (int i = 0; i < depth; ++i) {
        insert_structure(tree, NodeKind::Bracket);
        move_cursor(tree, Direction::Next, trace);
        trace.str({});
    }
    EXPECT_EQ(tree_to_expression(tree), std::string(depth, '(') + "_" + std::string(depth, ')'));
    EXPECT_EQ(remove_at(tree, 2), 1u);
    EXPECT_EQ(tree.nodes.size(), 1u);
}

using ExpressionTreeDeathTest = ::testing::Test;

TEST_F(ExpressionTreeDeathTest, BrokenPreconditionsEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ExpressionTree tree = new_tree();
            insert_structure(tree, NodeKind::Number);
        },
        "not yet implemented: unsopported operation");
    EXPECT_DEATH(
        {
            ExpressionTree tree = new_tree();
            tree.current = 42;
            insert_leaf(tree, LeafKind::Add, 0);
        },
        "^not yet implemented\n$");
    EXPECT_DEATH(
        {
            ExpressionTree tree = build("1");
            tree.nodes.at(1).children.push_back(77);  // a dangling child
            tree.current = 1;
            tree.cursor_side = CursorSide::Left;
            move_cursor(tree, Direction::Prev);
        },
        "not yet implemented");
    EXPECT_DEATH(
        {
            ExpressionTree tree = new_tree();
            insert_node(tree, 5, 0, 0, "1", NodeKind::Number);
        },
        "not yet implemented");
}

}  // namespace
}  // namespace calc_tree
