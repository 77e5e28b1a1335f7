// The key-input handler against a fake window: the key table of edit mode,
// help mode, Enter with its traces, and the guards of the installed handler.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calc_tree/calc_tree.hpp"
#include "main/key_input.hpp"
#include "main/window_contract.hpp"
#include "math_lib/math_lib.hpp"

namespace calc {
namespace {

using calc_tree::ExpressionPiece;

// Each direction has two codes. The tables below expect the same trace and the same movement for
// either code of a pair, so a change to one has to be made to both.
constexpr const char* left = "\uFAD0";
constexpr const char* right = "\uFAD1";
constexpr const char* left_arrow = "\uF702";
constexpr const char* right_arrow = "\uF703";

// Holds the window's properties and counts the writes the handler must not make.
struct FakeWindow : WindowContract {
    bool help = false;
    std::int32_t slide = 0;
    std::int32_t slides = 7;
    std::vector<ExpressionPiece> pieces;
    // A new tree's root has id 1 and ids grow from there, so a 0 left here after a key shows that
    // the handler never set the selection.
    std::int32_t selected = 0;
    std::int32_t scroll = 0;
    std::string result;
    std::string error;
    // Counts calls and not changes, so a handler that writes back the very same value is still
    // noticed.
    int view_writes = 0;  // expression-pieces, selected-id, scroll-offset

    bool help_visible() const override { return help; }
    void set_help_visible(bool visible) override { help = visible; }
    std::int32_t help_slide() const override { return slide; }
    void set_help_slide(std::int32_t value) override { slide = value; }
    std::int32_t slide_count() const override { return slides; }
    std::vector<ExpressionPiece> expression_pieces() const override { return pieces; }
    void set_expression_pieces(std::vector<ExpressionPiece> value) override {
        pieces = std::move(value);
        ++view_writes;
    }
    void set_selected_id(std::int32_t id) override {
        selected = id;
        ++view_writes;
    }
    void set_scroll_offset(std::int32_t offset) override {
        scroll = offset;
        ++view_writes;
    }
    // The two text fields are not counted. Tests put a known text in them first and look
    // afterwards whether it is still there.
    void set_result_text(std::string text) override { result = std::move(text); }
    void set_error_text(std::string text) override { error = std::move(text); }
};

// "text@id:side" for each piece, separated by spaces.
std::string describe(const std::vector<ExpressionPiece>& pieces) {
    std::string out;
    for (const ExpressionPiece& p : pieces) {
        if (!out.empty()) out += ' ';
        // One node can give several pieces with the same id, told apart by the side: the cosine
        // node 2 opens as "cos(@2:1" and closes as ")@2:2", and a root sign has side 0.
        out += p.text + "@" + std::to_string(p.id) + ":" + std::to_string(p.side);
    }
    return out;
}

// One window and one tree live through all presses of a session, so a key acts on what the keys
// before it left.
struct Session {
    FakeWindow window;
    calc_tree::ExpressionTree tree = calc_tree::new_tree();

    // Presses the key and returns its trace.
    std::string press(std::string_view key) {
        // A new stream for each key, so the returned text holds this key's trace and nothing of
        // the earlier ones.
        std::ostringstream trace;
        handle_key_input(key, window, tree, trace);
        return trace.str();
    }
    // For setting up a state: the traces of these keys are dropped unchecked.
    void press_all(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) press(key);
    }
};

// The keys in `before` are pressed first, then `key`; the other fields are what that last key must
// print and leave in the window. Empty pieces with selected 0 and scroll 0 mean a window nobody
// has written to.
struct KeyCase {
    std::vector<std::string> before;
    std::string key;
    std::string trace;
    std::string pieces;
    std::int32_t selected;
    std::int32_t scroll;
};

TEST(KeyInput, EditModeKeyTable) {
    // The scroll offset is the number of bytes before the selected piece, less 10. After "1" and
    // "*" one byte precedes the "*", giving 1 - 10 = -9; with the cursor on the closing bracket of
    // "cos(1)" it is 5 - 10 = -5. The ids show what a key did to the tree: "0" after "1" joins
    // node 2 as "10", and "-" after "+" takes over node 3.
    const KeyCase cases[] = {
        {{}, "5", "Number: 5\n", "5@2:1", 2, -10},
        {{"1"}, "0", "Number: 0\n", "10@2:1", 2, -10},
        {{}, ".", "Dot: .\n", ".@2:1", 2, -10},
        {{}, "p", "Pi: p\n", "π@2:1", 2, -10},
        {{"1"}, "*", "Mul\n", "1@2:1 *@3:1", 3, -9},
        {{"1"}, "/", "Div\n", "1@2:1 /@3:1", 3, -9},
        {{"1"}, "+", "Add\n", "1@2:1 +@3:1", 3, -9},
        {{"1", "+"}, "-", "Sub\n", "1@2:1 -@3:1", 3, -9},
        {{"1"}, "f", "Exponent\n", "1@2:1 ^@3:1", 3, -9},
        {{}, "c", "Cos\n", "cos(@2:1 _@3:1 )@2:2", 2, -10},
        {{}, "s", "Sin\n", "sin(@2:1 _@3:1 )@2:2", 2, -10},
        {{"1"}, "g", "SquareRoot\n", "1@2:1 (@3:1 _@4:1 √@3:0 _@5:1 )@3:2", 3, -9},
        {{}, "t", "Factorial\n", "(@2:1 _@3:1 )!@2:2", 2, -10},
        {{}, "d", "Deg\n", "deg(@2:1 _@3:1 )@2:2", 2, -10},
        {{}, "r", "Rad\n", "rad(@2:1 _@3:1 )@2:2", 2, -10},
        {{}, "e", "Bracket\n", "(@2:1 _@3:1 )@2:2", 2, -10},
        {{"1", "2"}, "\b", "Backspace\n", "1@2:1", 2, -10},
        {{"1", "+"}, "\b", "Backspace\n", "1@2:1", 2, -10},
        // Backspace and Delete at start still render the empty root.
        {{}, "\b", "Backspace\n", "_@1:1", 1, -10},
        {{"1", "+", "c"}, "\x7f", "Delete\n", "_@1:1", 1, -10},
        // Moves keep the pieces and scroll to the cursor's side of the node.
        {{"1", "+"},
         left,
         "moving to PREV, from node id: 3, selected side: RIGHT, trying straight, Left (⇦)\n",
         "1@2:1 +@3:1",
         2,
         -10},
        {{"1", "+"},
         left_arrow,
         "moving to PREV, from node id: 3, selected side: RIGHT, trying straight, Left (⇦)\n",
         "1@2:1 +@3:1",
         2,
         -10},
        {{"1", "+", left},
         right,
         "moving to NEXT, from node id: 2, selected side: LEFT, trying straight, Right (⇨)\n",
         "1@2:1 +@3:1",
         3,
         -9},
        {{"1", "+", left},
         right_arrow,
         "moving to NEXT, from node id: 2, selected side: LEFT, trying straight, Right (⇨)\n",
         "1@2:1 +@3:1",
         3,
         -9},
        {{"c", right, "1"},
         right,
         "moving to NEXT, from node id: 4, selected side: RIGHT, trying deeper, trying straight, trying up, "
         "moving to NEXT, from node id: 3, selected side: LEFT, trying straight, trying up, Right (⇨)\n",
         "cos(@2:1 1@4:1 )@2:2",
         2,
         -5},
        // Before any editing key the view has no pieces to scroll to.
        {{},
         right,
         "moving to NEXT, from node id: 1, selected side: RIGHT, trying deeper, trying straight, trying up, "
         "Right (⇨)\n",
         "",
         1,
         -10},
        // Offsets count UTF-8 bytes: π is 2, √ is 3.
        {{"p"}, "1", "Number: 1\n", "π@2:1 1@3:1", 3, -8},
        {{"1", "g", right, "2", right}, "7", "Number: 7\n", "1@2:1 (@3:1 2@6:1 √@3:0 7@7:1 )@3:2", 7, -4},
        // Unknown codes: case matters, and only whole codes match.
        {{}, "x", "Unknown: \"x\"\n", "", 0, 0},
        {{}, "C", "Unknown: \"C\"\n", "", 0, 0},
        {{}, "12", "Unknown: \"12\"\n", "", 0, 0},
        {{}, "", "Unknown: \"\"\n", "", 0, 0},
        {{}, "\b\b", "Unknown: \"\\u{8}\\u{8}\"\n", "", 0, 0},
        {{}, "\uFAD0x", "Unknown: \"\uFAD0x\"\n", "", 0, 0},
        {{}, std::string("5\0", 2), "Unknown: \"5\\0\"\n", "", 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.before) + " then " + testing::PrintToString(c.key));
        Session session;
        session.press_all(c.before);
        // Both fields get a text beforehand, so that clearing a field and leaving it alone give
        // different outcomes.
        session.window.error = "earlier error";
        session.window.result = "earlier result";
        // Works out from the expected trace whether the key is an editing one, since only those
        // clear the error. "Cos" does; unknown codes and traces ending in an arrow do not.
        // Backspace on an empty tree counts as editing too, although it has nothing to remove. A
        // new row for another kind of key needs this condition looked at again.
        const bool edits = c.trace.ends_with("\n") && !c.trace.starts_with("Unknown") && !c.trace.ends_with("(⇦)\n") &&
                           !c.trace.ends_with("(⇨)\n");
        EXPECT_EQ(session.press(c.key), c.trace);
        EXPECT_EQ(describe(session.window.pieces), c.pieces);
        EXPECT_EQ(session.window.selected, c.selected);
        EXPECT_EQ(session.window.scroll, c.scroll);
        EXPECT_EQ(session.window.error, edits ? "" : "earlier error");
        EXPECT_EQ(session.window.result, "earlier result");
        EXPECT_FALSE(session.window.help);
    }
}

TEST(KeyInput, UnknownCodesChangeNothing) {
    Session session;
    session.press_all({"1", "+", "c"});
    const std::string before = describe(session.window.pieces);
    // Taken after the setup keys, which write to the view themselves; only the difference matters.
    const int writes = session.window.view_writes;
    // Near misses of real keys are among these: a capital "I", a doubled "c", and the code right
    // after the second right arrow. "\xff" is not valid UTF-8 and must be survived as well.
    for (const char* key : {"x", "I", "\t", "\x1b", "\xff", "cc", "\uF704"}) session.press(key);
    EXPECT_EQ(describe(session.window.pieces), before);
    EXPECT_EQ(session.window.view_writes, writes);
    EXPECT_EQ(calc_tree::tree_to_expression(session.tree), "1+cos(_)");
}

TEST(KeyInput, ScrollsToTheRootSignWhenNoSideIsStored) {
    Session session;
    // Set by hand, because a new tree starts with the right side stored, as the traces of the key
    // table show. With no side, the piece to scroll to is the one with side 0, the root sign. The
    // opening bracket and the empty place before it take one byte each, hence 2 - 10 and not 0 -
    // 10.
    session.tree.cursor_side = calc_tree::CursorSide::None;
    session.press("g");
    EXPECT_EQ(session.window.selected, 2);
    EXPECT_EQ(session.window.scroll, 2 - 10);
}

TEST(KeyInput, InfoToggleInEditModeOpensHelpOnly) {
    Session session;
    // Gives the view some content first, so that a needless redraw on opening help would raise the
    // write count.
    session.press("5");
    session.window.error = "shown error";
    const int writes = session.window.view_writes;
    // This trace has no line break at its end, unlike those of the other keys.
    EXPECT_EQ(session.press("i"), "Info toggle");
    EXPECT_TRUE(session.window.help);
    EXPECT_EQ(session.window.error, "shown error");
    EXPECT_EQ(session.window.view_writes, writes);
    EXPECT_EQ(session.window.slide, 0);
}

// The first two fields are put into the window before the key is pressed, the last two are
// expected after it. They may hold values that no real window would report.
struct HelpCase {
    std::int32_t slide;
    std::int32_t slides;
    std::string key;
    std::string trace;
    std::int32_t slide_after;
    bool visible_after;
};

TEST(KeyInput, HelpMode) {
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // Slides count from 0, so with 7 of them the last is 6: Right goes from 5 to 6 and then stays.
    // The extreme rows guard the arithmetic: taking 1 from the lowest count, or from the lowest
    // slide, would overflow a signed integer, which C++ leaves undefined.
    const HelpCase cases[] = {
        {0, 7, "i", "Info toggle", 0, false},
        {3, 7, left, "Left (⇦)\n", 2, true},
        {3, 7, left_arrow, "Left (⇦)\n", 2, true},
        {0, 7, left, "Left (⇦)\n", 0, true},
        {5, 7, right, "Right (⇨)\n", 6, true},
        {5, 7, right_arrow, "Right (⇨)\n", 6, true},
        {6, 7, right, "Right (⇨)\n", 6, true},
        // Every other code only writes the fallback trace.
        {2, 7, "c", "Unknown: \"c\"\n", 2, true},
        {2, 7, "5", "Unknown: \"5\"\n", 2, true},
        {2, 7, "\b", "Unknown: \"\\u{8}\"\n", 2, true},
        {2, 7, "\x7f", "Unknown: \"\\u{7f}\"\n", 2, true},
        {2, 7, "\n", "Unknown: \"\\n\"\n", 2, true},
        {2, 7, "\r", "Unknown: \"\\r\"\n", 2, true},
        {2, 7, "I", "Unknown: \"I\"\n", 2, true},
        // Odd values from the window cannot overflow the bounds.
        {0, min, right, "Right (⇨)\n", 0, true},
        {max, max, right, "Right (⇨)\n", max, true},
        {min, 7, left, "Left (⇦)\n", min, true},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.key) + " on slide " + std::to_string(c.slide));
        Session session;
        // Typed before help opens, so the tree holds something that "5" or Backspace would visibly
        // change if help mode let them through.
        session.press("7");
        // Set directly and not by pressing "i", so each row tests one key alone.
        session.window.help = true;
        session.window.slide = c.slide;
        session.window.slides = c.slides;
        session.window.error = "kept";
        const int writes = session.window.view_writes;
        EXPECT_EQ(session.press(c.key), c.trace);
        EXPECT_EQ(session.window.slide, c.slide_after);
        EXPECT_EQ(session.window.help, c.visible_after);
        EXPECT_EQ(session.window.view_writes, writes);
        EXPECT_EQ(session.window.error, "kept");
        EXPECT_EQ(calc_tree::tree_to_expression(session.tree), "7");
    }
}

TEST(KeyInput, LeftAndRightMoveTheCursorNotTheSlideInEditMode) {
    Session session;
    session.window.slide = 3;
    // Left is pressed twice, but the first one already reaches the "1" at the start. A single
    // Right must then be enough to return to the "+", which is node 3.
    session.press_all({"1", "+", left, left, right});
    EXPECT_EQ(session.window.slide, 3);
    EXPECT_EQ(session.window.selected, 3);
}

// The evaluator's own traces, for building the exact expected Enter trace.
std::string library_trace(const std::string& expression) {
    // Asking the library itself keeps its wording out of this test: if its trace changes, the rows
    // below still hold, and they check only what the handler adds around it.
    std::ostringstream trace;
    (void)math_lib::evaluate(expression, trace);
    return trace.str();
}

// Each row fills in either the result or the error, as Enter writes one field and leaves the other
// as it was.
struct EnterCase {
    std::vector<std::string> keys;
    std::string enter;
    std::string expression;
    std::string outcome_trace;  // after "= "
    std::string result;         // "" when the result field keeps its text
    std::string error;          // "" when the error field keeps its text
};

TEST(KeyInput, EnterEvaluatesAndTraces) {
    const EnterCase cases[] = {
        {{},
         "\n",
         "_",
         "Invalid input:\nThe _ character has to be filled",
         "",
         "Invalid input:\nThe _ character has to be filled"},
        {{"1", "+", "2"}, "\n", "1+2", "3", "3", ""},
        {{"1", "+", "2"}, "\r", "1+2", "3", "3", ""},
        {{"1", "/", "0"}, "\n", "1/0", "Math error:\nDivisionByZero", "", "Math error:\nDivisionByZero"},
        // The trace shows every digit; the result field switches to the exponent form.
        {{"1", "0", "f", "2", "0"}, "\n", "10^20", "100000000000000000000", "1.000000e20", ""},
        {{"1", "/", "3"}, "\n", "1/3", "0.3333333333333333", "0.3333333333333333", ""},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.expression);
        Session session;
        session.press_all(c.keys);
        // Old texts in both fields show which one Enter wrote to.
        session.window.result = "old result";
        session.window.error = "old error";
        const std::string pieces = describe(session.window.pieces);
        const int writes = session.window.view_writes;
        // For "1+2" this is the line "Computing: '1+2'", then the library's own lines, then "= 3",
        // then the name of the key. An error text with a line break inside goes after the "= "
        // unchanged.
        const std::string expected = "Computing: '" + c.expression + "'\n" + library_trace(c.expression) + "= " +
                                     c.outcome_trace + "\nEnter (↵)\n";
        EXPECT_EQ(session.press(c.enter), expected);
        EXPECT_EQ(session.window.result, c.result.empty() ? "old result" : c.result);
        EXPECT_EQ(session.window.error, c.error.empty() ? "old error" : c.error);
        EXPECT_EQ(describe(session.window.pieces), pieces);
        // Enter reads the tree but must not redraw it: pieces, selection and scroll stay
        // unwritten.
        EXPECT_EQ(session.window.view_writes, writes);
        EXPECT_EQ(calc_tree::tree_to_expression(session.tree), c.expression);
    }
}

TEST(KeyInput, ErrorStaysUntilTheNextEditingKey) {
    Session session;
    session.press_all({"1", "/", "0", "\n"});
    ASSERT_EQ(session.window.error, "Math error:\nDivisionByZero");
    session.press(left);
    EXPECT_EQ(session.window.error, "Math error:\nDivisionByZero");
    // The first "i" opens help and the second, handled in help mode, closes it. Neither may clear
    // the error on the way.
    session.press("i");
    session.press("i");
    EXPECT_EQ(session.window.error, "Math error:\nDivisionByZero");
    // Pressing an editing key is what clears the error; it does not matter whether the expression
    // can be evaluated now.
    session.press("+");
    EXPECT_EQ(session.window.error, "");
}

TEST(KeyInput, ResultStaysThroughFailingEnter) {
    Session session;
    session.press_all({"2", "*", "3", "\n"});
    ASSERT_EQ(session.window.result, "6");
    // The extra "*" has nothing after it, so this Enter fails. The 6 of the earlier Enter has to
    // stay beside the new error.
    session.press_all({"*", "\n"});
    EXPECT_EQ(session.window.result, "6");
    EXPECT_FALSE(session.window.error.empty());
}

TEST(KeyInput, FailingTraceOutputStopsNothing) {
    std::ostream broken(nullptr);  // every write fails
    FakeWindow window;
    calc_tree::ExpressionTree tree = calc_tree::new_tree();
    // One run through every kind of key: editing, moving, Enter, unknown and info. The result 20
    // shows that the evaluation goes on too, although it traces to the same broken stream.
    for (const char* key : {"4", "*", "5", left, "\n", "x", "i"}) handle_key_input(key, window, tree, broken);
    EXPECT_EQ(describe(window.pieces), "4@2:1 *@3:1 5@4:1");
    EXPECT_EQ(window.result, "20");
    EXPECT_TRUE(window.help);
}

TEST(KeyInput, TracesResumeAfterAnEarlierWriteFailure) {
    FakeWindow window;
    calc_tree::ExpressionTree tree = calc_tree::new_tree();
    std::ostringstream trace;
    // A standard stream drops all output while this bit is set, so the text can arrive only if the
    // handler clears the state before it writes.
    trace.setstate(std::ios::badbit);
    handle_key_input("5", window, tree, trace);
    EXPECT_EQ(trace.str(), "Number: 5\n");
}

TEST(KeyInputHandler, SharesTheTreeAndTracesToItsStream) {
    auto window = std::make_shared<FakeWindow>();
    auto tree = std::make_shared<calc_tree::ExpressionTree>(calc_tree::new_tree());
    std::ostringstream trace;
    // The handler works on the tree and stream given here and not on copies, which is why the test
    // can read both through its own names. The stream gathers the traces of successive keys.
    const KeyInputHandler handler(window, tree, trace);
    handler("5");
    handler("c");
    EXPECT_EQ(trace.str(), "Number: 5\nCos\n");
    EXPECT_EQ(calc_tree::tree_to_expression(*tree), "5cos(_)");
    EXPECT_EQ(describe(window->pieces), "5@2:1 cos(@3:1 _@4:1 )@3:2");
}

TEST(KeyInputHandler, DoesNothingWithoutItsWindowOrOffItsThread) {
    auto window = std::make_shared<FakeWindow>();
    auto tree = std::make_shared<calc_tree::ExpressionTree>(calc_tree::new_tree());
    std::ostringstream trace;
    const KeyInputHandler handler(window, tree, trace);
    // The handler was made on the test's thread, so a call from another one must be ignored.
    // Joining at once means the checks below read the stream and the window with no other thread
    // running.
    std::thread([&] { handler("5"); }).join();
    EXPECT_EQ(trace.str(), "");
    EXPECT_EQ(window->view_writes, 0);

    // This was the test's only reference, so the window goes away here unless the handler keeps it
    // alive, which it must not do.
    window.reset();
    handler("5");
    EXPECT_EQ(trace.str(), "");
    // Only the root is left in the tree, so neither the call from the other thread nor the one
    // without a window added a node.
    EXPECT_EQ(tree->nodes.size(), 1u);
}

}  // namespace
}  // namespace calc
