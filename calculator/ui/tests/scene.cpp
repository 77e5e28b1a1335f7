// The calculator driven through the toolkit's window harness; the tree
// walks below read node places straight from the item trees.
#include "scene.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>

#include "toolkit/core/change_tracker.hpp"
#include "window_tree.hpp"

namespace calc::ui::test {
namespace {

namespace tkt = tk::platform::testing;

// Roles beyond the four named here all become "other", so comparing role strings cannot tell those
// apart.
std::string role_name(tkt::AccessibleRole role) {
    switch (role) {
        case tkt::AccessibleRole::Text: return "text";
        case tkt::AccessibleRole::TextInput: return "text input";
        case tkt::AccessibleRole::Image: return "image";
        case tkt::AccessibleRole::Window: return "window";
        default: return "other";
    }
}

// A node's rectangle in window coordinates: its geometry moved by the
// origins of all its ancestors.
tk::Rect absolute(const tk::ItemTreeRc& tree, std::uint32_t index) {
    const std::span<const tk::ItemTreeNode> nodes = tree.vtable().item_tree_nodes(tree.borrow());
    tk::Rect rect = tree.vtable().item_geometry(tree.borrow(), index);
    // The root is node 0 and ends the walk; its own origin is added on the pass that reaches it. A
    // node at (5, 5) in a parent at (10, 20) under a root at (0, 0) comes out at (15, 25). Width
    // and height stay the node's own.
    while (index != 0) {
        index = nodes[index].parent;
        const tk::Rect parent = tree.vtable().item_geometry(tree.borrow(), index);
        rect.x += parent.x;
        rect.y += parent.y;
    }
    return rect;
}

// Turns a dynamic index into a position in the flat node array, which is what parent lookups need.
// When nothing matches, the failure is recorded and 0, the root, is returned, so the caller still
// holds a valid index.
std::uint32_t dynamic_node_index(const tk::ItemTreeRc& tree, std::uint32_t dyn_index) {
    const std::span<const tk::ItemTreeNode> nodes = tree.vtable().item_tree_nodes(tree.borrow());
    for (std::uint32_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].is_dynamic() && nodes[i].index == dyn_index) return i;
    }
    ADD_FAILURE() << "no dynamic node " << dyn_index;
    return 0;
}

}  // namespace

// A point outside the frame records a failure and yields a default colour instead of reading past
// the vector.
tk::Color Frame::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the frame";
        return {};
    }
    // Rows lie one after another: in a frame 400 wide, (3, 2) is word 2 * 400 + 3 = 803. The casts
    // come after the check for negatives and widen before multiplying.
    return tk::Color::from_argb(
        argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]);
}

Scene::Scene(tk::ColorScheme scheme, std::int32_t saved_theme)
    : saved_(std::make_shared<std::vector<std::int32_t>>()), settled_(std::make_shared<bool>(false)) {
    WindowSetup setup;
    auto source = std::make_unique<tk::platform::FixedColorSchemeSource>(scheme);
    // The plain pointer is taken before the source is moved into the setup; from then on scheme()
    // only borrows it.
    scheme_ = source.get();
    setup.color_scheme = std::move(source);
    setup.drive_clock = false;
    // The callbacks hold shared copies of the two records, not a pointer to the scene, so they
    // stay valid for as long as the store keeps them.
    ThemeStore store{[saved_theme] { return saved_theme; },
                     [saved = saved_](std::int32_t mode) { saved->push_back(mode); },
                     [settled = settled_] { *settled = true; }};
    auto started = start_calculator(std::move(setup), std::move(store), trace_);
    // A failed start leaves calculator_ and harness_ empty; window() and the input calls need both
    // filled.
    if (auto* error = std::get_if<tk::platform::PlatformError>(&started)) {
        ADD_FAILURE() << "no window: " << error->description;
        return;
    }
    calculator_ = std::make_unique<Calculator>(std::get<Calculator>(std::move(started)));
    // The harness is built on the running window's adapter, so it comes second. Being declared
    // after calculator_, it is also destroyed before it.
    harness_.emplace(window().adapter());
    const std::optional<tk::platform::PlatformError> shown = harness_->show();
    // The description is evaluated only when the expectation fails, which is exactly when `shown`
    // holds an error.
    EXPECT_FALSE(shown.has_value()) << shown->description;
}

Scene::~Scene() {
    // calculator_ is null after a failed start, and then there is no window to hide.
    if (calculator_) {
        window().adapter().hide();
        // Whatever the test left queued belongs to this window.
        tk::process_pending_trackers();
    }
}

std::string hex(tk::Color c) {
    char text[16];
    // "#", eight digits and the terminator take 10 of the 16 bytes. Zero padding keeps a
    // transparent alpha visible as "00".
    std::snprintf(text, sizeof text, "#%08x", c.to_argb());
    return text;
}

// find() answers with a node index below kNodeCount or with a marker for none or several. Either
// marker is reported here and replaced by 0, so later lookups in the node table stay in range.
std::uint32_t node_named(std::string_view name, std::uint32_t instance) {
    const std::uint32_t n = WindowTree::find(name, instance);
    if (n < WindowTree::kNodeCount) return n;
    ADD_FAILURE() << (n == WindowTree::kAmbiguous ? "several nodes at " : "no node at ") << name << " " << instance;
    return 0;
}

// The name must belong to a dynamic node: its `index` field is then the number that part_exists()
// and part_rect() take.
std::uint32_t dyn_named(std::string_view name, std::uint32_t instance) {
    return WindowTree::nodes[node_named(name, instance)].index;
}

MainWindowRecord& Scene::record() const { return window().record(); }

tkt::WindowHarness& Scene::harness() { return *harness_; }

void Scene::type(std::string_view text) {
    harness().type(text);
    pass();
}

void Scene::press(Key key) {
    harness().press(key);
    pass();
}

void Scene::click(float x, float y) {
    harness().click(x, y);
    pass();
}

// Runs no pass of its own, so a caller that wants the hover handled calls pass() next.
void Scene::move_pointer(float x, float y) { harness().move_pointer(x, y); }

void Scene::press_pointer(float x, float y) {
    harness().press_pointer(x, y);
    pass();
}

void Scene::release_pointer(float x, float y) {
    harness().release_pointer(x, y);
    pass();
}

void Scene::leave_pointer() {
    harness().leave_pointer();
    pass();
}

void Scene::enter_pointer(float x, float y) {
    harness().enter_pointer(x, y);
    pass();
}

void Scene::resize(int width, int height) { EXPECT_TRUE(harness().resize(width, height)); }

void Scene::pass() { harness().pass(); }

void Scene::wait(int ms) { harness().wait(ms); }

void Scene::step(std::uint64_t ms) { harness().step(ms); }

Frame Scene::frame() {
    tkt::Frame frame = harness().frame();
    // Layout coordinates index pixels directly in Frame::at(), which holds only at scale 1.
    EXPECT_EQ(frame.scale, 1.0f);
    return {frame.width, frame.height, std::move(frame.argb)};
}

void Scene::save_frame(const std::string& path) { EXPECT_TRUE(harness().save_png(path)) << path; }

tk::Size Scene::minimum_size() {
    // Changes still queued could alter the layout, so they are worked off before the size is read.
    pass();
    return harness().minimum_size();
}

std::vector<AccessibleText> Scene::accessible_texts() {
    std::vector<AccessibleText> out;
    for (const tkt::AccessibleNode& node : harness().accessible_tree()) {
        // The window's own element is not one of its texts.
        if (node.depth > 0)
            out.push_back(
                {role_name(node.role), node.name, node.value, node.rect, node.characters, !node.states.invisible});
    }
    return out;
}

std::vector<AccessibleEvent> Scene::accessible_events() {
    // Indexed by the event kind's numeric value, so the order must follow the enum. The assertion
    // below catches a changed count, not a swapped pair.
    static constexpr const char* kinds[] = {"added", "removed", "name",   "value",   "text",
                                            "focus", "shown",   "hidden", "visible", "other"};
    static_assert(std::size(kinds) == static_cast<std::size_t>(tkt::AccessibleEventKind::Other) + 1);
    // Events are sent during a turn of the event loop; collecting them before settling would miss
    // the latest ones.
    EXPECT_TRUE(harness().settle_accessibility());
    std::vector<AccessibleEvent> out;
    for (const tkt::AccessibleEvent& event : tkt::WindowHarness::take_accessible_events())
        out.push_back({kinds[static_cast<std::size_t>(event.kind)],
                       {role_name(event.role), event.name, event.value, event.rect, {}}});
    return out;
}

tk::Rect Scene::rect_of(std::uint32_t node) const { return absolute(window().tree(), node); }

bool Scene::part_exists(std::uint32_t dyn_index) const {
    const tk::ItemTreeRc& tree = window().tree();
    const tk::IndexRange range = tree.vtable().subtree_range(tree.borrow(), dyn_index);
    // A part that does not exist has an empty index range.
    return range.end > range.start;
}

tk::Rect Scene::part_rect(std::uint32_t dyn_index) const {
    const tk::ItemTreeRc& tree = window().tree();
    tk::ItemTreeWeak part;
    tree.vtable().subtree_component(tree.borrow(), dyn_index, 0, part);
    const tk::ItemTreeRc alive = part.upgrade();
    // The weak handle cannot be upgraded when the dynamic node holds no part, which gives the
    // empty rectangle.
    if (!alive) return {};
    tk::Rect rect = alive.vtable().item_geometry(alive.borrow(), 0);
    const std::span<const tk::ItemTreeNode> nodes = tree.vtable().item_tree_nodes(tree.borrow());
    // The part's root geometry is relative to the item around the dynamic node, so the origin
    // added is that of the node's parent in the window's tree.
    const tk::Rect parent = absolute(tree, nodes[dynamic_node_index(tree, dyn_index)].parent);
    rect.x += parent.x;
    rect.y += parent.y;
    return rect;
}

}  // namespace calc::ui::test
