// The window's part trees as the toolkit asks them: where each hangs in the
// root, which row a piece shows, where the parts of the keys outside the
// keypad stand, and what every key part answers once the root is gone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "main_window.hpp"
#include "scene.hpp"
#include "toolkit/core/change_tracker.hpp"
#include "window_tree.hpp"

namespace calc::ui {
namespace {

using test::dyn_named;
using test::node_named;
using test::Scene;

constexpr std::size_t kNotRepeated = ~std::size_t{0};

// The instance at `position` under the root's dynamic node `dyn_index`.
tk::ItemTreeRc part_at(const tk::ItemTreeRc& root, std::uint32_t dyn_index, std::size_t position = 0) {
    tk::ItemTreeWeak part;
    root.vtable().subtree_component(root.borrow(), dyn_index, position, part);
    return part.upgrade();
}

TEST(PartTrees, EveryPartNamesItsDynamicNodeAndOnlyPiecesHaveARow) {
    Scene scene;
    scene.type("12+3");  // before the help panel, which takes the keys
    scene.window().set_help_visible(true);
    scene.window().set_error_text("Parse error:\nx");
    scene.step(200);
    const tk::ItemTreeRc& root = scene.window().tree();
    int parts = 0;
    int pieces = 0;
    for (std::uint32_t n = 0; n < WindowTree::kNodeCount; ++n) {
        const tk::ItemTreeNode& node = WindowTree::nodes[n];
        if (!node.is_dynamic()) continue;
        const bool repeated = WindowTree::name_of(n) == "pieces";
        const tk::IndexRange range = root.vtable().subtree_range(root.borrow(), node.index);
        for (std::size_t i = range.start; i < range.end; ++i) {
            SCOPED_TRACE(testing::Message()
                         << WindowTree::name_of(n) << " " << WindowTree::instance_of(n) << " row " << i);
            const tk::ItemTreeRc part = part_at(root, node.index, i);
            ASSERT_TRUE(part);
            tk::ItemWeak parent;
            part.vtable().parent_node(part.borrow(), parent);
            EXPECT_TRUE(parent.tree.upgrade() == root);
            EXPECT_EQ(parent.index, n);
            EXPECT_EQ(part.vtable().subtree_index(part.borrow()), repeated ? i - range.start : kNotRepeated);
            // A second call replaces the handle it holds, not adds one.
            const std::uint32_t weak = root.weak_count();
            part.vtable().parent_node(part.borrow(), parent);
            EXPECT_EQ(root.weak_count(), weak);
            ++parts;
            pieces += repeated ? 1 : 0;
        }
    }
    // Three lines, both pieces' views (3 and 5 pieces), every key's parts
    // that have something to show.
    EXPECT_EQ(pieces, 3 + 5);
    EXPECT_GT(parts, 3 + 8 + 29 * 2);
    EXPECT_EQ(root.vtable().subtree_index(root.borrow()), kNotRepeated);
}

// The seven keys outside the keypad, each with its declared size and inset.
struct FixedKey {
    std::string_view name;
    std::uint32_t instance;
    tk::Size size;
    float inset;
};

const FixedKey kFixedKeys[] = {
    {"theme_key", 0, {90, 30}, 1},          {"help_key", 0, {60, 30}, 1},     {"left_key", 0, {50, 50}, 10},
    {"right_key", 0, {50, 50}, 10},         {"example_key", 0, {90, 60}, 10}, {"example_key", 1, {90, 60}, 10},
    {"theme_slide/button", 0, {80, 60}, 1},
};

std::string part_name(const FixedKey& key, std::string_view part) {
    return std::string(key.name) + "/" + std::string(part);
}

TEST(PartTrees, FixedSizeKeysPlaceTheirPartsInsideTheirSize) {
    Scene scene;
    scene.window().theme().theme_mode.set(1);
    scene.window().set_help_visible(true);
    scene.step(200);
    for (const FixedKey& k : kFixedKeys) {
        SCOPED_TRACE(testing::Message() << k.name << " " << k.instance);
        const tk::Rect key = scene.rect_of(node_named(k.name, k.instance));
        EXPECT_EQ(key.width, k.size.width);
        EXPECT_EQ(key.height, k.size.height);
        EXPECT_EQ(scene.rect_of(node_named(part_name(k, "touch"), k.instance)), key);
        // The icon or the label, centred across, the inset from top and bottom.
        const std::uint32_t icon = dyn_named(part_name(k, "icon"), k.instance);
        const std::uint32_t label = dyn_named(part_name(k, "label"), k.instance);
        ASSERT_NE(scene.part_exists(icon), scene.part_exists(label));
        const tk::Rect content = scene.part_rect(scene.part_exists(icon) ? icon : label);
        EXPECT_GT(content.width, 0.0f);
        EXPECT_FLOAT_EQ(content.x - key.x, (k.size.width - content.width) / 2);
        EXPECT_EQ(content.y - key.y, k.inset);
        EXPECT_EQ(content.height, k.size.height - 2 * k.inset);
        // The key-bind text 4 inside the right edge, 2 above the bottom.
        const tk::Rect bind = scene.part_rect(dyn_named(part_name(k, "bind"), k.instance));
        EXPECT_GT(bind.width, 0.0f);
        EXPECT_FLOAT_EQ(bind.x + bind.width, key.x + k.size.width - 4);
        EXPECT_FLOAT_EQ(bind.y + bind.height, key.y + k.size.height - 2);
    }
}

std::optional<std::string> label_of(const tk::ItemTreeRc& part) {
    std::string text = "untouched";
    if (!part.vtable().accessible_label(part.borrow(), 0, tk::AccessibleStringProperty::Label, text)) {
        return std::nullopt;
    }
    return text;
}

// A key's parts kept past the window's root: their geometry falls back on
// the key's constants, a text that followed the root reads empty, fixed
// texts stay, and no part names a parent any more.
TEST(PartTrees, KeyPartsAnswerFromTheirConstantsOnceTheRootIsGone) {
    auto created = main_window_new();
    ASSERT_TRUE(std::holds_alternative<MainWindow>(created));
    std::optional<MainWindow> window(std::get<MainWindow>(std::move(created)));
    tk::ItemTreeRc root = window->tree();

    struct Kept {
        const FixedKey* key;
        tk::ItemTreeRc content;  // the icon or the label part
        tk::ItemTreeRc bind;
        tk::Rect bind_alive;
        std::string bind_text;
    };
    const std::vector<std::string> fixed_binds{"", "I", "\u21E6", "\u21E8", "key-bind", "key-bind", ""};
    std::vector<Kept> kept;
    for (const FixedKey& k : kFixedKeys) {
        Kept part{&k, part_at(root, dyn_named(part_name(k, "icon"), k.instance)), {}, {}, {}};
        if (!part.content) part.content = part_at(root, dyn_named(part_name(k, "label"), k.instance));
        part.bind = part_at(root, dyn_named(part_name(k, "bind"), k.instance));
        ASSERT_TRUE(part.content && part.bind) << k.name;
        part.bind_alive = part.bind.vtable().item_geometry(part.bind.borrow(), 0);
        part.bind_text = fixed_binds[kept.size()];
        kept.push_back(std::move(part));
    }
    EXPECT_EQ(label_of(kept[0].bind), "Native");
    // Key 1 of the keypad ("x!", height from the grid) for comparison.
    const tk::ItemTreeRc keypad_label = part_at(root, dyn::kKeypadParts + 1);
    const tk::ItemTreeRc keypad_bind = part_at(root, dyn::kKeypadParts + 2);
    ASSERT_TRUE(keypad_label && keypad_bind);
    const tk::Rect keypad_bind_alive = keypad_bind.vtable().item_geometry(keypad_bind.borrow(), 0);

    window.reset();
    ASSERT_EQ(root.strong_count(), 1u);  // only this test's handle
    // The root's record goes with it; the parts stay.
    const tk::ItemTreeWeak root_weak = root.downgrade();
    root = tk::ItemTreeRc();
    ASSERT_FALSE(root_weak.upgrade());

    for (const Kept& part : kept) {
        const FixedKey& k = *part.key;
        SCOPED_TRACE(testing::Message() << k.name << " " << k.instance);
        const tk::Rect content = part.content.vtable().item_geometry(part.content.borrow(), 0);
        EXPECT_EQ(content, (tk::Rect{0, k.inset, 0, k.size.height - 2 * k.inset}));
        const tk::Rect bind = part.bind.vtable().item_geometry(part.bind.borrow(), 0);
        EXPECT_EQ(bind, (tk::Rect{k.size.width - part.bind_alive.width - 4, k.size.height - part.bind_alive.height - 2,
                                  part.bind_alive.width, part.bind_alive.height}));
        EXPECT_EQ(bind, part.bind_alive);
        EXPECT_EQ(label_of(part.bind), part.bind_text);
        EXPECT_EQ(part.content.vtable().item_geometry(part.content.borrow(), 1), tk::Rect{});
        tk::ItemWeak parent;
        part.bind.vtable().parent_node(part.bind.borrow(), parent);
        EXPECT_TRUE(parent.tree.empty());
    }
    EXPECT_EQ(label_of(kept[4].content), "action");
    EXPECT_EQ(keypad_label.vtable().item_geometry(keypad_label.borrow(), 0), (tk::Rect{0, 10, 0, -20}));
    const tk::Rect keypad_bind_gone = keypad_bind.vtable().item_geometry(keypad_bind.borrow(), 0);
    EXPECT_EQ(keypad_bind_gone.x, -keypad_bind_alive.width - 4);
    EXPECT_EQ(label_of(keypad_bind), "T");
    tk::process_pending_trackers();
}

}  // namespace
}  // namespace calc::ui
