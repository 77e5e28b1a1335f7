// Cursor walks: where the cursor comes to rest and the exact step traces.
#include <gtest/gtest.h>

#include <sstream>

#include "calc_tree/calc_tree.hpp"
#include "tree_script.hpp"

namespace calc_tree {
namespace {

struct MoveCase {
    const char* setup;  // edits before the move, see tree_script.hpp
    char move;          // '<' or '>'
    const char* trace;
    NodeId current;
    CursorSide side;
};

TEST(MoveCursor, WalksAndTraces) {
    const MoveCase cases[] = {
        // Nothing to walk to in an empty tree.
        {"", '>', "moving to NEXT, from node id: 1, selected side: RIGHT, trying deeper, trying straight, trying up, ",
         1, CursorSide::Right},
        {"", '<', "moving to PREV, from node id: 1, selected side: RIGHT, trying straight, trying up, ", 1,
         CursorSide::Right},
        // Past the end of the root's only number: the side flips, the node stays.
        {"5", '>',
         "moving to NEXT, from node id: 2, selected side: RIGHT, trying deeper, trying straight, trying up, "
         "moving to NEXT, from node id: 1, selected side: LEFT, trying straight, trying up, ",
         2, CursorSide::Left},
        {"5>", '>',
         "moving to NEXT, from node id: 2, selected side: LEFT, trying straight, trying up, "
         "moving to NEXT, from node id: 1, selected side: LEFT, trying straight, trying up, ",
         2, CursorSide::Left},
        // At the beginning of the root, left changes only the side.
        {"5", '<',
         "moving to PREV, from node id: 2, selected side: RIGHT, trying straight, trying up, "
         "moving to PREV, from node id: 1, selected side: RIGHT, trying straight, trying up, ",
         2, CursorSide::Right},
        {"5>", '<',
         "moving to PREV, from node id: 2, selected side: LEFT, trying deeper, trying straight, trying up, "
         "moving to PREV, from node id: 1, selected side: RIGHT, trying straight, trying up, ",
         2, CursorSide::Right},
        // Between siblings.
        {"1+", '<', "moving to PREV, from node id: 3, selected side: RIGHT, trying straight, ", 2, CursorSide::Left},
        {"1+<", '>', "moving to NEXT, from node id: 2, selected side: LEFT, trying straight, ", 3, CursorSide::Right},
        // From the beginning of cos through its container onto the number.
        {"c>4<", '>',
         "moving to NEXT, from node id: 2, selected side: RIGHT, trying deeper, "
         "moving to NEXT, from node id: 3, selected side: RIGHT, trying deeper, ",
         4, CursorSide::Right},
        // From the last node inside cos up to rest after cos.
        {"c>4", '>',
         "moving to NEXT, from node id: 4, selected side: RIGHT, trying deeper, trying straight, trying up, "
         "moving to NEXT, from node id: 3, selected side: LEFT, trying straight, trying up, ",
         2, CursorSide::Left},
        // Into a structure from its end: onto the last node inside.
        {"c>4>", '<',
         "moving to PREV, from node id: 2, selected side: LEFT, trying deeper, "
         "moving to PREV, from node id: 3, selected side: LEFT, trying deeper, ",
         4, CursorSide::Left},
        // A structure just inserted: into its first, empty, container.
        {"c", '>', "moving to NEXT, from node id: 2, selected side: RIGHT, trying deeper, ", 3, CursorSide::Right},
        {"g", '<',
         "moving to PREV, from node id: 2, selected side: RIGHT, trying straight, trying up, "
         "moving to PREV, from node id: 1, selected side: RIGHT, trying straight, trying up, ",
         2, CursorSide::Right},
        // From the end of a root's index on to its radicand: empty, then filled.
        {"g>1", '>',
         "moving to NEXT, from node id: 5, selected side: RIGHT, trying deeper, trying straight, trying up, "
         "moving to NEXT, from node id: 3, selected side: LEFT, trying straight, ",
         4, CursorSide::Right},
        {"g>1>2<", '>',
         "moving to NEXT, from node id: 5, selected side: LEFT, trying straight, trying up, "
         "moving to NEXT, from node id: 3, selected side: LEFT, trying straight, "
         "moving to NEXT, from node id: 4, selected side: RIGHT, trying deeper, ",
         6, CursorSide::Right},
        {"g>1>2", '<',
         "moving to PREV, from node id: 6, selected side: RIGHT, trying straight, trying up, "
         "moving to PREV, from node id: 4, selected side: RIGHT, trying straight, "
         "moving to PREV, from node id: 3, selected side: LEFT, trying deeper, ",
         5, CursorSide::Left},
        // A new structure keeps the side of the node before it: standing past
        // it, right does not enter it.
        {"5>g", '>',
         "moving to NEXT, from node id: 3, selected side: LEFT, trying straight, trying up, "
         "moving to NEXT, from node id: 1, selected side: LEFT, trying straight, trying up, ",
         3, CursorSide::Left},
        // An empty slot is a resting place: out of it, up to the structure.
        {"c>", '<', "moving to PREV, from node id: 3, selected side: RIGHT, trying straight, trying up, ", 2,
         CursorSide::Right},
        {"c>", '>',
         "moving to NEXT, from node id: 3, selected side: RIGHT, trying deeper, trying straight, trying up, ", 2,
         CursorSide::Left},
        // No side stored: treated as standing so that the move goes deeper.
        {"5N", '>',
         "moving to NEXT, from node id: 2, selected side: ..., trying deeper, trying straight, trying up, "
         "moving to NEXT, from node id: 1, selected side: LEFT, trying straight, trying up, ",
         2, CursorSide::Left},
        {"c>4<N", '<',
         "moving to PREV, from node id: 2, selected side: ..., trying deeper, "
         "moving to PREV, from node id: 3, selected side: LEFT, trying deeper, ",
         4, CursorSide::Left},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + c.move);
        ExpressionTree tree = testing::build(c.setup);
        const std::string before = testing::shape(tree);
        std::ostringstream trace;
        testing::apply(tree, std::string(1, c.move), trace);
        EXPECT_EQ(trace.str(), c.trace);
        EXPECT_EQ(tree.current, c.current);
        EXPECT_EQ(tree.cursor_side, c.side);
        EXPECT_EQ(testing::shape(tree), before);
    }
}

TEST(MoveCursor, WalksEveryRestingPlaceAndBack) {
    // 1 + cos(π) √-root with an empty index: the resting places in order.
    ExpressionTree tree = testing::build("1+c>p>g");
    ASSERT_EQ(testing::shape(tree), "C1[Num2\"1\" Op3\"+\" Cos4[C5[Pi6\"π\"]] Root7[C8[] C9[]]]");
    tree.current = 2;
    tree.cursor_side = CursorSide::Right;
    using Stop = std::pair<NodeId, CursorSide>;
    const std::vector<Stop> forward = {
        {3, CursorSide::Right}, {4, CursorSide::Right}, {6, CursorSide::Right},
        {4, CursorSide::Left},  {7, CursorSide::Right}, {8, CursorSide::Right},
        {9, CursorSide::Right}, {7, CursorSide::Left},  {7, CursorSide::Left},
    };
    std::ostringstream ignored;
    for (const Stop& stop : forward) {
        move_cursor(tree, Direction::Next, ignored);
        EXPECT_EQ(Stop(tree.current, tree.cursor_side), stop);
    }
    const std::vector<Stop> backward = {
        {9, CursorSide::Left},  {8, CursorSide::Left},  {7, CursorSide::Right}, {4, CursorSide::Left},
        {6, CursorSide::Left},  {4, CursorSide::Right}, {3, CursorSide::Left},  {2, CursorSide::Left},
        {2, CursorSide::Right}, {2, CursorSide::Right},
    };
    for (const Stop& stop : backward) {
        move_cursor(tree, Direction::Prev, ignored);
        EXPECT_EQ(Stop(tree.current, tree.cursor_side), stop);
    }
}

}  // namespace
}  // namespace calc_tree
