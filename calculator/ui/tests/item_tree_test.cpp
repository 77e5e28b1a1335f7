// The window's item tree as the toolkit sees it: the numbers that every
// other part of the window and the help slides rely on come out of the one
// declaration exactly as they are published.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "window_tree.hpp"

namespace calc::ui {
namespace {

using tk::ItemKind;

// The tests from here on compare the compile-time tables of `WindowTree` with numbers written out
// by hand, so moving or adding one element in the declaration shifts later numbers and fails
// several of them at once. A node is either an item or dynamic, hence 150 + 113 = 263.
TEST(WindowItemTree, HasTheCountsOfNodesItemsAndDynamicNodes) {
    EXPECT_EQ(WindowTree::kNodeCount, 263u);
    EXPECT_EQ(WindowTree::kItemCount, 150u);
    EXPECT_EQ(WindowTree::kDynamicCount, 113u);
    std::map<ItemKind, int> kinds;
    for (const tk::ItemArrayEntry& item : WindowTree::items) ++kinds[item.kind];
    const std::map<ItemKind, int> expected{
        {ItemKind::Window, 1},    {ItemKind::FocusScope, 1}, {ItemKind::Empty, 28},     {ItemKind::BorderRectangle, 41},
        {ItemKind::Rectangle, 9}, {ItemKind::Clip, 5},       {ItemKind::TouchArea, 38}, {ItemKind::SimpleText, 5},
        {ItemKind::Text, 19},     {ItemKind::TextInput, 3}};
    // Comparing whole maps also catches a kind that is not listed, which would appear as an extra
    // entry.
    EXPECT_EQ(kinds, expected);
}

// The root's own nodes: kind, parent and children (first, count) or the
// dynamic index.
struct OwnNode {
    std::uint32_t node;
    ItemKind kind;
    std::uint32_t parent;
    std::uint32_t first_child;
    std::uint32_t children;
};

TEST(WindowItemTree, RootsOwnNodesAreNumberedAsPublished) {
    using K = ItemKind;
    // The children of a node are numbered consecutively, so a first child and a count describe
    // them all: node 1 has 2, 3 and 4, and node 3 has 15 to 22. The root is its own parent.
    // Dynamic children such as 8, 9 and 10 under node 5 have no row here; the next test covers
    // them.
    const OwnNode table[] = {
        {0, K::Window, 0, 1, 1},           {1, K::FocusScope, 0, 2, 3},         {2, K::Empty, 1, 5, 2},
        {3, K::Empty, 1, 15, 8},           {4, K::Empty, 1, 118, 29},           {5, K::BorderRectangle, 2, 7, 4},
        {6, K::BorderRectangle, 2, 11, 4}, {7, K::TouchArea, 5, 0, 0},          {11, K::TouchArea, 6, 0, 0},
        {16, K::Rectangle, 3, 23, 1},      {18, K::Empty, 3, 111, 1},           {19, K::Empty, 3, 115, 1},
        {21, K::Rectangle, 3, 116, 1},     {22, K::BorderRectangle, 3, 0, 0},   {23, K::Clip, 16, 24, 2},
        {24, K::Empty, 23, 26, 3},         {25, K::Empty, 23, 37, 1},           {26, K::BorderRectangle, 24, 29, 4},
        {27, K::SimpleText, 24, 0, 0},     {28, K::BorderRectangle, 24, 33, 4}, {29, K::TouchArea, 26, 0, 0},
        {33, K::TouchArea, 28, 0, 0},      {37, K::Empty, 25, 38, 7},           {115, K::TextInput, 19, 0, 0},
        {116, K::Clip, 21, 117, 1},        {117, K::Text, 116, 0, 0},
    };
    for (const OwnNode& row : table) {
        SCOPED_TRACE(testing::Message() << "node " << row.node << " " << WindowTree::name_of(row.node));
        const tk::ItemTreeNode& n = WindowTree::nodes[row.node];
        // This must stop the test, because the index of a dynamic node does not refer to `items`.
        // Node 8, for example, has dynamic index 0, which would read the window's own entry.
        ASSERT_FALSE(n.is_dynamic());
        EXPECT_EQ(WindowTree::items[n.index].kind, row.kind);
        EXPECT_EQ(n.parent, row.parent);
        EXPECT_EQ(n.children_count, row.children);
        // Rows without children carry 0 as a filler for the first child, so it is not compared.
        if (row.children > 0) {
            EXPECT_EQ(n.first_child, row.first_child);
        }
    }
    // The seven slides are the children that the row of node 37 promises: first 38, count 7.
    for (std::uint32_t slide = 38; slide <= 44; ++slide) {
        EXPECT_EQ(WindowTree::nodes[slide].parent, 37u);
        EXPECT_EQ(WindowTree::items[WindowTree::nodes[slide].index].kind, ItemKind::Empty);
    }
}

TEST(WindowItemTree, DynamicIndicesAndTheirParentsAreAsPublished) {
    // dynamic index -> (node, parent)
    std::vector<std::array<std::uint32_t, 3>> expected{
        {0, 8, 5},    {1, 9, 5},      {2, 10, 5},     {3, 12, 6},     {4, 13, 6},    {5, 14, 6},   {6, 15, 3},
        {7, 30, 26},  {8, 31, 26},    {9, 32, 26},    {10, 34, 28},   {11, 35, 28},  {12, 36, 28}, {13, 17, 3},
        {14, 20, 3},  {15, 50, 47},   {16, 51, 47},   {17, 52, 47},   {18, 54, 48},  {19, 55, 48}, {20, 56, 48},
        {21, 83, 82}, {22, 105, 103}, {23, 106, 103}, {24, 107, 103}, {25, 114, 113}};
    // Each of the 29 keypad keys adds three parts. Four nodes belong to a key below its rectangle,
    // the touch area first, so the nodes step by 4 while the dynamic indices step by 3. Key 1
    // (node 118) gives indices 26 to 28 at nodes 148 to 150; key 29 (node 146) ends with index 112
    // at node 262.
    for (std::uint32_t k = 1; k <= 29; ++k) {
        for (std::uint32_t p = 0; p < 3; ++p)
            expected.push_back({26 + 3 * (k - 1) + p, 148 + 4 * (k - 1) + p, 117 + k});
    }
    // 26 written rows and 29 * 3 computed ones cover every dynamic node, so none goes unchecked.
    ASSERT_EQ(expected.size(), 113u);
    for (const auto& [index, node, parent] : expected) {
        SCOPED_TRACE(testing::Message() << "dynamic index " << index << " at node " << node);
        const tk::ItemTreeNode& n = WindowTree::nodes[node];
        ASSERT_TRUE(n.is_dynamic());
        EXPECT_EQ(n.index, index);
        EXPECT_EQ(n.parent, parent);
    }
}

// Each component numbers itself from its own declaration: exactly the
// numbers the window gives it.
static_assert([]<std::size_t... K>(std::index_sequence<K...>) {
    // Slide K of the record is matched with entry K of `kSlides`, so both must keep the same
    // order. A mismatch stops the build instead of failing a test.
    return (WindowTree::embeds<tk::ComponentTree<std::tuple_element_t<K, HelpSlidesRecord>>>(node::kSlides[K]) && ...);
}(std::make_index_sequence<kSlideCount>{}));
static_assert(WindowTree::embeds<tk::ComponentTree<ExpressionView>>(node::kInputField));
static_assert(WindowTree::embeds<tk::ComponentTree<Keypad>>(node::kKeypad));
static_assert(std::ranges::all_of(std::array{node::kThemeKey, node::kHelpKey, node::kLeftKey, node::kRightKey},
                                  [](std::uint32_t n) { return WindowTree::embeds<tk::ComponentTree<KeyButton>>(n); }));

// Each embedded component: its root node, the range of its other nodes and
// the offset of its local numbers.
TEST(WindowItemTree, EmbeddedComponentsHoldConsecutiveLocallyNumberedRanges) {
    // `last` is inclusive here, while the `end` of a `NodeRange` is one past it. The root stands
    // apart from the range because siblings are numbered before their children: `buttons_slide` is
    // node 38, but its other nodes are 45 to 59.
    struct Range {
        std::string_view name;
        std::uint32_t root, first, last;
    };
    const Range ranges[] = {
        {"buttons_slide", 38, 45, 59},      {"ui_structure_slide", 39, 60, 72},  {"input_field_slide", 40, 73, 83},
        {"result_field_slide", 41, 84, 92}, {"error_message_slide", 42, 93, 98}, {"theme_slide", 43, 99, 107},
        {"about_slide", 44, 108, 110},      {"input_field", 18, 111, 114},       {"keypad", 4, 118, 262}};
    // Paired with `ranges` by position, so a new component goes into both arrays at the same
    // place.
    const tk::NodeRange interiors[] = {node::kSlideInteriors[0], node::kSlideInteriors[1],  node::kSlideInteriors[2],
                                       node::kSlideInteriors[3], node::kSlideInteriors[4],  node::kSlideInteriors[5],
                                       node::kSlideInteriors[6], node::kInputFieldInterior, node::kKeypadInterior};
    for (std::size_t i = 0; i < std::size(ranges); ++i) {
        SCOPED_TRACE(ranges[i].name);
        EXPECT_EQ(interiors[i].own_node, ranges[i].root);
        EXPECT_EQ(interiors[i].first, ranges[i].first);
        EXPECT_EQ(interiors[i].end, ranges[i].last + 1);
        EXPECT_EQ(interiors[i].local(ranges[i].first), 1u);
    }
}

// Key 2 as an example: its touch area is node 151, local 34, item 122. Its parts are nodes 152 to
// 154, local 35 to 37, with dynamic indices 3 to 5 past the keypad's first.
TEST(WindowItemTree, KeypadNodesFollowTheKeyTable) {
    // Local numbers: key k (from 1) is k, its touch area 30 + 4(k - 1), its
    // icon, label and key-bind parts the three after; the parts' dynamic
    // indices, less the keypad's first, are 3(k - 1) + p.
    const tk::NodeRange keypad = node::kKeypadInterior;
    int keys = 0;
    for (std::uint32_t n = keypad.first; n < keypad.end; ++n) {
        const std::string_view name = WindowTree::name_of(n);
        // Instances count from 0, the formulas below from 1.
        const std::uint32_t k = WindowTree::instance_of(n) + 1;
        const std::uint32_t local = keypad.local(n);
        SCOPED_TRACE(testing::Message() << name << " of key " << k);
        const tk::ItemTreeNode& node = WindowTree::nodes[n];
        if (name == "keypad_key") {
            ++keys;
            EXPECT_EQ(local, k);
            EXPECT_EQ(node.index, 91 + k);  // item array: rectangles 92 to 120
            EXPECT_EQ(WindowTree::items[node.index].kind, ItemKind::BorderRectangle);
        } else if (name == "touch") {
            EXPECT_EQ(local, 30 + 4 * (k - 1));
            EXPECT_EQ(node.index, 120 + k);  // touch areas 121 to 149
        } else {
            // The subtraction is unsigned, so a local number below the key's first part wraps to a
            // huge value, and the check against 3 catches errors on both sides. Any name other
            // than the two above lands here.
            const std::uint32_t part = local - (31 + 4 * (k - 1));
            ASSERT_LT(part, 3u);
            EXPECT_EQ(node.index - dyn::kKeypadParts, 3 * (k - 1) + part);
        }
    }
    // Without this count the test would pass even if no node bore the name `keypad_key`.
    EXPECT_EQ(keys, 29);
}

TEST(WindowItemTree, OnlyTheLabelledNodesHaveARole) {
    const std::vector<std::uint32_t> text{27, 57, 58, 59, 60, 69, 70,  71,  72,  74,  75,
                                          76, 77, 84, 85, 87, 93, 100, 101, 108, 109, 110};
    const std::vector<std::uint32_t> text_input{90, 92, 115};
    // Going through all nodes, dynamic ones included, also fails a role that turns up where none
    // is listed. The item kind does not decide it: node 117 is a `Text` item and is still expected
    // to have no role.
    for (std::uint32_t n = 0; n < WindowTree::kNodeCount; ++n) {
        const bool is_text = std::find(text.begin(), text.end(), n) != text.end();
        const bool is_input = std::find(text_input.begin(), text_input.end(), n) != text_input.end();
        const tk::AccessibleRole want = is_text    ? tk::AccessibleRole::Text
                                        : is_input ? tk::AccessibleRole::TextInput
                                                   : tk::AccessibleRole::None;
        EXPECT_EQ(tk::declared_accessible_role<WindowTree>(n), want) << "node " << n << " " << WindowTree::name_of(n);
    }
}

// The part trees of the window: one per conditional element (by kind of
// part) and one for the repeated piece, which both views share.
TEST(WindowItemTree, PartTreesMakeTheCatalogue) {
    std::map<std::string_view, int> parts;
    for (std::uint32_t n = 0; n < WindowTree::kNodeCount; ++n) {
        if (!WindowTree::nodes[n].is_dynamic()) continue;
        std::string_view name = WindowTree::name_of(n);
        // A dynamic node with an unfamiliar name counts as a separator line, so a new kind of part
        // shows up as a wrong count there. The map keys are views of string literals, which
        // outlive the map.
        const auto kind = name == "icon"     ? "image part"
                          : name == "label"  ? "label part"
                          : name == "bind"   ? "key-bind part"
                          : name == "pieces" ? "repeated piece"
                                             : "separator line";
        ++parts[kind];
    }
    const std::map<std::string_view, int> expected{
        {"image part", 36}, {"label part", 36}, {"key-bind part", 36}, {"repeated piece", 2}, {"separator line", 3}};
    // The 36 of each key part are the 29 keypad keys and 7 further buttons. The total of kinds
    // below equals the number of dynamic nodes only by coincidence: the two repeated pieces count
    // as one kind, and the root makes up for it.
    EXPECT_EQ(parts, expected);
    // 72 text parts, 36 image parts, 3 lines and the piece: with the root, 113 kinds.
    EXPECT_EQ(1 + parts["label part"] + parts["key-bind part"] + parts["image part"] + parts["separator line"] + 1,
              113);
}

}  // namespace
}  // namespace calc::ui
