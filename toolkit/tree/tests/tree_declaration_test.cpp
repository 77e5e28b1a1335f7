// A declared tree flattens into the numbers a hand-written node array would
// hold: children in consecutive blocks, item indices in node order, dynamic
// indices per component.
#include "toolkit/tree/tree_declaration.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "toolkit/items/items.hpp"

namespace {

struct Popup final : tk::DynamicNode {
    void ensure_updated() override {}
};

struct Key {
    tk::BorderRectangle rect;
    tk::TouchArea touch;
    Popup label;
};

// An embedded component: its root and three keys, each a touch area and a
// label part.
struct Pad {
    tk::EmptyItem root;
    std::array<Key, 3> keys;

    template <auto Self>
    static constexpr auto declaration();
};

template <auto Self>
constexpr auto Pad::declaration() {
    using R = tk::LocatedRecord<Self>;
    return tk::component<[](R& r) { return &Self(r)->root; }>(
        "pad", tk::each<3>([]<std::size_t K>() {
            return tk::element<[](R& r) { return &Self(r)->keys[K].rect; }>(
                "key", tk::element<[](R& r) { return &Self(r)->keys[K].touch; }>("touch"),
                tk::dynamic<[](R& r) { return &Self(r)->keys[K].label; }>("label"));
        }));
}

struct Record {
    tk::WindowItem window;
    tk::EmptyItem column;
    tk::SimpleText title;
    Pad pad;
    tk::Text footer;
    Popup popup;
    Popup tooltip;
};

// window
//   column
//     popup (dynamic)
//     pad (component): three keys, each a touch area and a label part
//     title (accessible)
//   footer (accessible)
//   tooltip (dynamic)
inline constexpr auto kDeclaration = tk::element<&Record::window>(
    "window",
    tk::element<&Record::column>("column", tk::dynamic<&Record::popup>("popup"),
                                 Pad::declaration<[](Record& r) { return &r.pad; }>(),
                                 tk::element<&Record::title, tk::kAccessible>("title")),
    tk::element<&Record::footer, tk::kAccessible>("footer"), tk::dynamic<&Record::tooltip>("tooltip"));
using Tree = tk::DeclaredTree<kDeclaration>;

using tk::ItemTreeNode;
// The same tree numbered by hand (leaves' first child is never read).
constexpr std::array<ItemTreeNode, 16> kHandNodes{{
    ItemTreeNode::item(false, 3, 1, 0, 0),   // 0 window
    ItemTreeNode::item(false, 3, 4, 0, 1),   // 1 column
    ItemTreeNode::item(true, 0, 0, 0, 2),    // 2 footer
    ItemTreeNode::dynamic(1, 0),             // 3 tooltip
    ItemTreeNode::dynamic(0, 1),             // 4 popup
    ItemTreeNode::item(false, 3, 7, 1, 3),   // 5 pad
    ItemTreeNode::item(true, 0, 0, 1, 4),    // 6 title
    ItemTreeNode::item(false, 2, 10, 5, 5),  // 7 key 0
    ItemTreeNode::item(false, 2, 12, 5, 6),  // 8 key 1
    ItemTreeNode::item(false, 2, 14, 5, 7),  // 9 key 2
    ItemTreeNode::item(false, 0, 0, 7, 8),   // 10 key 0 touch
    ItemTreeNode::dynamic(2, 7),             // 11 key 0 label: after the root's own
    ItemTreeNode::item(false, 0, 0, 8, 9),   // 12 key 1 touch
    ItemTreeNode::dynamic(3, 8),             // 13
    ItemTreeNode::item(false, 0, 0, 9, 10),  // 14 key 2 touch
    ItemTreeNode::dynamic(4, 9),             // 15
}};

TEST(TreeDeclaration, FlattensToTheHandNumberedArray) {
    ASSERT_EQ(Tree::kNodeCount, kHandNodes.size());
    EXPECT_EQ(Tree::kItemCount, 11u);
    EXPECT_EQ(Tree::kDynamicCount, 5u);
    for (std::size_t n = 0; n < kHandNodes.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "node " << n << " " << Tree::name_of(static_cast<std::uint32_t>(n)));
        const ItemTreeNode& got = Tree::nodes[n];
        const ItemTreeNode& want = kHandNodes[n];
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.accessible, want.accessible);
        EXPECT_EQ(got.children_count, want.children_count);
        if (want.children_count > 0) {
            EXPECT_EQ(got.first_child, want.first_child);
        }
        EXPECT_EQ(got.parent, want.parent);
        EXPECT_EQ(got.index, want.index);
    }
}

TEST(TreeDeclaration, NamesFamiliesAndComponentsComeOutOfTheDeclaration) {
    static_assert(Tree::node("title") == 6);
    static_assert(Tree::node("key", 2) == 9);
    static_assert(Tree::node("key/touch", 1) == 12);
    static_assert(Tree::dyn("key/label", 0) == 2);
    static_assert(Tree::node("pad/key/label", 2) == 15);
    static_assert(Tree::node("pad/label", 2) == 15);
    static_assert(Tree::dyn("tooltip") == 1);
    constexpr tk::NodeRange pad = Tree::interior("pad");
    static_assert(pad.own_node == 5 && pad.first == 7 && pad.end == 16 && pad.local(7) == 1);
    EXPECT_EQ(Tree::instance_of(Tree::node("key/label", 2)), 2u);
    // A cell is the place among the parent's children, dynamic ones included.
    static_assert(Tree::cell("title") == 2);
    static_assert(Tree::cell("pad") == 1);
    static_assert(Tree::cell("key", 2) == 2);
    static_assert(Tree::cell("key/label", 1) == 1);
    static_assert(Tree::cell("tooltip") == 2);
    // A family's copies, all of them, in copy order.
    static_assert(Tree::family<3>("key/touch") == std::array<std::uint32_t, 3>{10, 12, 14});
    static_assert(tk::copy_of(Tree::family<3>("key"), 8) == 1);
    static_assert(!tk::copy_of(Tree::family<3>("key"), 10));
}

// Two rows whose children share a name: each is found through its parent.
struct Rows {
    tk::EmptyItem root, left, right, left_cell, right_cell;
};
inline constexpr auto kRows =
    tk::element<&Rows::root>("root", tk::element<&Rows::left>("left", tk::element<&Rows::left_cell>("cell")),
                             tk::element<&Rows::right>("right", tk::element<&Rows::right_cell>("cell")));
using RowsTree = tk::DeclaredTree<kRows>;

TEST(TreeDeclaration, NamesAreScopedByTheirParent) {
    static_assert(RowsTree::node("left/cell") == 3);
    static_assert(RowsTree::node("root/right/cell") == 4);
    static_assert(RowsTree::find("cell") == RowsTree::kAmbiguous);
    static_assert(RowsTree::find("right/left") == RowsTree::kNotFound);
    static_assert(RowsTree::find("cell/left") == RowsTree::kNotFound);
    static_assert(RowsTree::find("root/cell") == RowsTree::kAmbiguous);  // segments may skip levels
    EXPECT_EQ(RowsTree::name_of(4), "cell");
}

// The pad's shape declared again by hand, its keys named `key_name`, with
// the label part before the touch area when `LabelFirst`.
template <bool LabelFirst>
constexpr auto hand_pad(std::string_view key_name) {
    return tk::component<&Pad::root>(
        "pad", tk::each<3>([key_name]<std::size_t K>() {
            const auto touch = tk::element<[](Pad& p) { return &p.keys[K].touch; }>("touch");
            const auto label = tk::dynamic<[](Pad& p) { return &p.keys[K].label; }>("label");
            if constexpr (LabelFirst) {
                return tk::element<[](Pad& p) { return &p.keys[K].rect; }>(key_name, label, touch);
            } else {
                return tk::element<[](Pad& p) { return &p.keys[K].rect; }>(key_name, touch, label);
            }
        }));
}
inline constexpr auto kHandPad = hand_pad<false>("key");
inline constexpr auto kRenamedPad = hand_pad<false>("knob");
inline constexpr auto kReorderedPad = hand_pad<true>("key");

// The pad numbered from its own declaration: what it numbers its elements
// is where the window puts them, less the window's base for it.
TEST(TreeDeclaration, AComponentNumbersItselfAsItsEmbedderDoes) {
    using PadTree = tk::ComponentTree<Pad>;
    static_assert(Tree::base_at(Tree::node("pad")) == 6);
    static_assert(PadTree::node("key/label", 2) == Tree::node("key/label", 2) - 6);
    static_assert(PadTree::dyn("key/label", 1) == 1 && Tree::dyn("key/label", 1) == 3);
    static_assert(Tree::embeds<PadTree>(Tree::node("pad")));
    static_assert(Tree::embeds<tk::DeclaredTree<kHandPad>>(Tree::node("pad")));
    // Another place, or another declaration of the same size, does not match.
    static_assert(!Tree::embeds<PadTree>(Tree::node("column")));
    static_assert(!Tree::embeds<PadTree>(Tree::node("key", 0)));
    static_assert(!Tree::embeds<RowsTree>(Tree::node("pad")));
    static_assert(!Tree::embeds<tk::DeclaredTree<kRenamedPad>>(Tree::node("pad")));
    static_assert(!Tree::embeds<tk::DeclaredTree<kReorderedPad>>(Tree::node("pad")));
    Pad pad;
    EXPECT_EQ(PadTree::items[PadTree::nodes[PadTree::node("key/touch", 1)].index].in(&pad).item, &pad.keys[1].touch);
}

TEST(TreeDeclaration, ItemsFollowNodeOrderAndLocateTheirMembers) {
    Record record;
    const auto locate = [&](std::uint32_t node) { return Tree::items[Tree::nodes[node].index].in(&record); };
    EXPECT_EQ(locate(Tree::node("footer")).kind, tk::ItemKind::Text);
    EXPECT_EQ(locate(Tree::node("footer")).item, &record.footer);
    EXPECT_EQ(locate(Tree::node("key", 1)).item, &record.pad.keys[1].rect);
    EXPECT_EQ(locate(Tree::node("key/touch", 2)).kind, tk::ItemKind::TouchArea);
    EXPECT_EQ(locate(Tree::node("key/touch", 2)).item, &record.pad.keys[2].touch);
}

TEST(TreeDeclaration, DynamicIndicesFindTheirHolders) {
    Record record;
    EXPECT_EQ(Tree::dynamic_node(&record, Tree::dyn("popup")), &record.popup);
    EXPECT_EQ(Tree::dynamic_node(&record, Tree::dyn("tooltip")), &record.tooltip);
    EXPECT_EQ(Tree::dynamic_node(&record, Tree::dyn("key/label", 1)), &record.pad.keys[1].label);
    EXPECT_EQ(Tree::dynamic_node(&record, static_cast<std::uint32_t>(Tree::kDynamicCount)), nullptr);
}

TEST(TreeDeclaration, OnlyAccessibleNodesHaveARoleByTheirKind) {
    EXPECT_EQ(tk::declared_accessible_role<Tree>(Tree::node("title")), tk::AccessibleRole::Text);
    EXPECT_EQ(tk::declared_accessible_role<Tree>(Tree::node("footer")), tk::AccessibleRole::Text);
    EXPECT_EQ(tk::declared_accessible_role<Tree>(Tree::node("key", 0)), tk::AccessibleRole::None);
    EXPECT_EQ(tk::declared_accessible_role<Tree>(Tree::node("popup")), tk::AccessibleRole::None);
    EXPECT_EQ(tk::declared_accessible_role<Tree>(99), tk::AccessibleRole::None);
}

}  // namespace
