/*
 * Checks the operation tables that ItemTreeFamily builds, using small records that write what
 * happens to them into a shared log. A Window holds that log and the adapter slot, and
 * make_item_tree builds parts and parent trees that point at both. A parent's record learns its
 * own weak handle in init, and its conditional part and repeater then create child parts from that
 * handle when a table operation asks about a dynamic node. Destruction goes back through the same
 * table, so the order of log lines shows the order of unregistering, destructors and child
 * release. The slot has to be declared before the trees that use it, because releasing a tree
 * reads it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/items/items.hpp"
#include "toolkit/items/renderer.hpp"
#include "toolkit/tree/dynamic_nodes.hpp"
#include "toolkit/tree/item_tree_family.hpp"
#include "toolkit/tree/parent_link.hpp"

namespace tk {
namespace {

using Log = std::vector<std::string>;

// Records what the window is told about trees; names come from the records.
class FakeAdapter final : public WindowAdapter {
public:
    explicit FakeAdapter(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    // Both are defined after the descriptors, because naming a tree means comparing its table with
    // those of PartDesc and ParentDesc.
    void register_item_tree(const ItemTreeRc& tree, std::span<const ItemArrayEntry> items) override;
    void unregister_item_tree(ItemTreeRef tree, std::span<const ItemArrayEntry> items) override;
    // These trees ask no layout or colour questions.
    TextMeasurer& text_measurer() override { return measurer_; }
    ColorScheme color_scheme() const override { return ColorScheme::Unknown; }

private:
    struct NoMeasurer final : TextMeasurer {
        Size measure_text(std::string_view, const TextStyle&, std::optional<float>) override { return {}; }
    };
    std::shared_ptr<Log> log_;
    NoMeasurer measurer_;
};

// What every test record holds: a name, the log, the window's adapter slot
// and (for parts) a weak link to the tree that created it.
struct Common {
    std::string name;
    // Shared, so a record destroyed late can still write to it from its destructor.
    std::shared_ptr<Log> log;
    // Not owned. Releasing the tree reads this before the record's destructor runs, and a null
    // here is fatal at that point, so the slot must outlive the record.
    WindowAdapterSlot* slot = nullptr;
    // Weak, because the parent's dynamic nodes own the parts: a strong handle here would form a
    // cycle and neither side would be released. Empty for a tree that stands alone.
    ItemTreeWeak parent;
};

// A one-item part, like a key's label.
struct PartRecord {
    // Stays the first field: a lookup test expects the item's address to equal the record's.
    BorderRectangle rect;
    Common common;
    explicit PartRecord(Common c) : common(std::move(c)) {}
    // Runs after the tree was unregistered. The body comes before the members are destroyed, so
    // common.parent still holds its weak count while it is asked.
    ~PartRecord() {
        common.log->push_back("drop " + common.name);
        // The parent may be mid-destruction: it must not come back to life,
        // and its storage must still be there to ask.
        if (!common.parent.empty()) {
            // Only the yes or no is kept. The strong handle from upgrade ends with this statement,
            // so asking does not prolong the parent's life.
            const bool alive = static_cast<bool>(common.parent.upgrade());
            common.log->push_back(common.name + (alive ? " sees parent" : " sees parent gone"));
        }
    }
};

// Gives just the required members, so the optional operations take the family's fallbacks: fatal
// for dynamic indices and embedding, constants or untouched results for the others.
struct PartDesc {
    using Record = PartRecord;
    static constexpr auto& nodes = kAccessibleOneNode;
    static constexpr std::array items{item_entry<&PartRecord::rect>()};
    static WindowAdapterSlot* adapter_slot(Record& r) { return r.common.slot; }
};

std::string name_of(ItemTreeRef tree);

// A tree with a conditional part and a repeater:
//   0 root ─┬─ 1 a ─┬─ 5 c
//           │       └─ 6 d
//           ├─ 2 dynamic 0 (conditional part)
//           ├─ 3 b
//           └─ 4 dynamic 1 (one part per row)
struct ParentRecord {
    EmptyItem root;
    Rectangle a;
    Rectangle b;
    TouchArea c;
    Rectangle d;
    Common common;
    // Set by ParentDesc::init, since no handle to the tree exists yet while the constructor runs.
    // Weak, so the record does not keep itself alive.
    ItemTreeWeak self;
    // A component placed inside this tree, as a slide is in a window.
    struct Slide {
        // Neither number has to be a node of this seven-node tree: ParentLink::parent_node just
        // adds an offset to first_child and looks nothing up.
        TreePlacement placement{38, 45};
        std::string title = "Theme";
    } slide;
    // The callbacks capture this, so the record must stay where it was constructed. Both dynamic
    // nodes come after common and self, which the callbacks read, and are therefore destroyed
    // before them. Reverse declaration order also means rows lets its parts go before part does.
    Conditional part{[this] { return make_part("C"); }};
    Repeater<int> rows{[this](std::size_t row, const int&) { return make_part("R" + std::to_string(row)); },
                       [this](const ItemTreeRc&, std::size_t row, const int& value) {
                           common.log->push_back("update R" + std::to_string(row) + "=" + std::to_string(value));
                       }};

    explicit ParentRecord(Common c) : common(std::move(c)) {}
    // The body runs before any member is destroyed, so this line precedes those of the parts still
    // held.
    ~ParentRecord() { common.log->push_back("drop " + common.name); }

    // Must not run before init: self would still be empty and the part would have no parent to ask
    // about. Each part gets its own copy of the weak handle, adding one to this tree's weak count.
    ItemTreeRc make_part(const std::string& name) {
        return make_item_tree<PartDesc>(Common{name, common.log, common.slot, self});
    }
};

struct ParentDesc {
    using Record = ParentRecord;
    // After the flag come child count, first child, parent and item index. Node 1 has 2 children
    // starting at node 5, hangs under node 0 and shows item 1. Dynamic nodes use up no item, so
    // node 3 shows item 2 and node 5 shows item 3. Childless nodes give 7, one past the last node.
    static constexpr std::array nodes{
        ItemTreeNode::item(false, 4, 1, 0, 0), ItemTreeNode::item(true, 2, 5, 0, 1),
        ItemTreeNode::dynamic(0, 0),           ItemTreeNode::item(false, 0, 7, 0, 2),
        ItemTreeNode::dynamic(1, 0),           ItemTreeNode::item(false, 0, 7, 1, 3),
        ItemTreeNode::item(false, 0, 7, 1, 4),
    };
    // The order must match the item indices in nodes. Entry c is reached through a lambda instead
    // of a member pointer, so both ways of writing an entry are covered.
    static constexpr std::array items{
        item_entry<&ParentRecord::root>(), item_entry<&ParentRecord::a>(),
        item_entry<&ParentRecord::b>(),    item_entry<[](ParentRecord& r) { return &r.c; }>(),
        item_entry<&ParentRecord::d>(),
    };
    static WindowAdapterSlot* adapter_slot(Record& r) { return r.common.slot; }
    // The null for other indices is what ItemTreeFamily::dynamic turns into a fatal error, so
    // index 2 ends with "invalid dyn_index 2".
    static DynamicNode* dynamic_node(Record& r, std::uint32_t dyn_index) {
        if (dyn_index == 0) return &r.part;
        if (dyn_index == 1) return &r.rows;
        return nullptr;
    }
    // Runs before registration and before a caller has the handle, so self is in place by the time
    // a dynamic node is first asked to create a part.
    static void init(Record& r, const ItemTreeRc& self) { r.self = self.downgrade(); }
};

// Works on a borrowed reference because it is also needed during release, when no strong handle is
// left. Trees of other descriptors fall through to the question mark.
std::string name_of(ItemTreeRef tree) {
    if (auto* part = record_of<PartDesc>(tree)) return part->common.name;
    if (auto* parent = record_of<ParentDesc>(tree)) return parent->common.name;
    return "?";
}

void FakeAdapter::register_item_tree(const ItemTreeRc& tree, std::span<const ItemArrayEntry>) {
    log_->push_back("register " + name_of(tree.borrow()));
}

// Called ahead of the record's destructor, which is why the name can still be read here.
void FakeAdapter::unregister_item_tree(ItemTreeRef tree, std::span<const ItemArrayEntry>) {
    log_->push_back("unregister " + name_of(tree));
}

// Trees keep the address of slot, so a Window must stay in place and outlive the trees made from
// it.
struct Window {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    WindowAdapterSlot slot;
    Window() = default;
    explicit Window(bool with_adapter) {
        if (with_adapter) {
            // The log is captured by value, so the creation function holds no reference to this
            // Window.
            slot = WindowAdapterSlot([log = log] {
                return WindowAdapterSlot::Created{std::make_shared<FakeAdapter>(log), {}};
            });
            // Creates the adapter at once. make_item_tree registers a tree only if an adapter
            // exists by then, so without this call no "register" line would appear.
            slot.get_or_init();
        }
    }
    ItemTreeRc parent(const char* name = "P") { return make_item_tree<ParentDesc>(Common{name, log, &slot, {}}); }
    ItemTreeRc part(const char* name, ItemTreeWeak parent_link = {}) {
        return make_item_tree<PartDesc>(Common{name, log, &slot, std::move(parent_link)});
    }
};

// Only for trees made from ParentDesc: record_of gives null for another family, and the result is
// dereferenced unchecked.
ParentRecord& parent_record(const ItemTreeRc& tree) { return *record_of<ParentDesc>(tree.borrow()); }

// --- Handles and release --------------------------------------------------

TEST(ItemTreeHandles, ReleaseUnregistersThenDropsAndKeepsStorageForWeakHandles) {
    struct Case {
        bool adapter;
        Log expected;
    };
    // With no adapter in the slot both registration and unregistration are skipped, leaving the
    // destructor's line alone.
    const Case cases[] = {
        {true, {"register X", "unregister X", "drop X"}},
        {false, {"drop X"}},
    };
    for (const Case& c : cases) {
        Window window(c.adapter);
        ItemTreeRc tree = window.part("X");
        ItemTreeWeak weak = tree.downgrade();
        EXPECT_EQ(weak.weak_count(), 2u);  // the strong handles' one and ours
        ItemTreeRc copy = tree;
        tree.reset();
        EXPECT_TRUE(weak.upgrade()) << "a strong handle is still out";
        copy.reset();
        EXPECT_EQ(*window.log, c.expected);
        EXPECT_FALSE(weak.upgrade());
        EXPECT_EQ(weak.strong_count(), 0u);
        EXPECT_EQ(weak.weak_count(), 1u);  // storage kept until the last weak handle goes
    }
}

TEST(ItemTreeHandles, PartReleasedDuringParentsDropNeverUsesFreedParent) {
    Window window(true);
    ItemTreeRc parent = window.parent();
    parent_record(parent).part.condition.set(true);
    auto rows = std::make_shared<const std::vector<int>>(std::vector<int>{5});
    parent_record(parent).rows.model.set(rows);
    // These two calls create C and R0. Setting the condition and the model creates nothing by
    // itself; asking for the range brings the dynamic node up to date.
    EXPECT_EQ(parent.vtable().subtree_range(parent.borrow(), 0), (IndexRange{0, 1}));
    EXPECT_EQ(parent.vtable().subtree_range(parent.borrow(), 1), (IndexRange{0, 1}));
    window.log->clear();

    // The parts hold the last weak links of the parent; without the strong
    // handles' weak count the first of them would free the parent under its
    // own destructor.
    parent.reset();
    // P is unregistered while whole, then its destructor body logs, then its members go: rows with
    // R0 first, part with C second. Both find the parent gone because its strong count is already
    // zero, although its storage remains.
    const Log expected{"unregister P",        "drop P",       "unregister R0", "drop R0",
                       "R0 sees parent gone", "unregister C", "drop C",        "C sees parent gone"};
    EXPECT_EQ(*window.log, expected);
}

// --- Visiting ----------------------------------------------------------------

// Names what it visits ("P1" is node 1 of tree P) and stops at `stop_at` with
// `stop_with`.
struct VisitCase {
    // -1 visits the root itself; a node's index visits that node's children.
    std::int64_t index;
    TraversalOrder order;
    std::string stop_at;
    Log expected;
    VisitResult result;
};

// Stopping returns 40 plus the node index, so the result shows where the visit ended: 43 for P3,
// 40 for C0.
VisitResult visit(const ItemTreeRc& tree, const VisitCase& c, Log& seen) {
    FnItemVisitor visitor([&](const ItemTreeRc& at, std::uint32_t index, ItemRef item) -> VisitResult {
        // Looks the item up again through the tree handed to the visitor. Inside a part that is
        // the part's own tree, so this checks that handle, index and item belong together.
        EXPECT_EQ(item.item, at.vtable().get_item_ref(at.borrow(), index).item);
        // For a part, the digit is the node within that part: "R10" is node 0 of the part for row
        // 1.
        seen.push_back(name_of(at.borrow()) + std::to_string(index));
        return seen.back() == c.stop_at ? 40 + index : kVisitContinue;
    });
    return tree.vtable().visit_children(tree.borrow(), c.index, c.order, visitor);
}

TEST(ItemTreeVisit, VisitsChildrenInOrderAndStopsAtTheFirstOtherResult) {
    constexpr auto front = TraversalOrder::FrontToBack;
    constexpr auto back = TraversalOrder::BackToFront;
    // Dynamic nodes do not show up themselves; their instances take their place. Among the root's
    // children, node 2 becomes C0 and node 4 becomes R00 and R10. Back to front reverses the rows
    // inside the repeater as well as the nodes.
    const VisitCase cases[] = {
        {-1, front, "", {"P0"}, kVisitContinue},
        {0, front, "", {"P1", "C0", "P3", "R00", "R10"}, kVisitContinue},
        {0, back, "", {"R10", "R00", "P3", "C0", "P1"}, kVisitContinue},
        {1, front, "", {"P5", "P6"}, kVisitContinue},
        {1, back, "", {"P6", "P5"}, kVisitContinue},
        {5, front, "", {}, kVisitContinue},
        {0, front, "P3", {"P1", "C0", "P3"}, 43},
        {0, back, "C0", {"R10", "R00", "P3", "C0"}, 40},
        {0, front, "R00", {"P1", "C0", "P3", "R00"}, 40},  // stopped inside an instance
    };
    Window window;
    ItemTreeRc tree = window.parent();
    // The parts are created later, by the first visit that reaches the dynamic nodes; the cases
    // after it reuse them.
    parent_record(tree).part.condition.set(true);
    parent_record(tree).rows.model.set(std::make_shared<const std::vector<int>>(std::vector<int>{1, 2}));
    for (const VisitCase& c : cases) {
        Log seen;
        EXPECT_EQ(visit(tree, c, seen), c.result) << "index " << c.index;
        EXPECT_EQ(seen, c.expected) << "index " << c.index;
    }
    // A part visited from its root shows its one item, whatever the order.
    ItemTreeRc part = window.part("X");
    for (auto order : {front, back}) {
        Log seen;
        EXPECT_EQ(visit(part, {-1, order, "", {}, 0}, seen), kVisitContinue);
        EXPECT_EQ(seen, Log{"X0"});
    }
}

TEST(ItemTreeVisitDeath, BadIndicesAndDynamicNodesAreFatal) {
    Window window;
    ItemTreeRc tree = window.parent();
    ItemTreeRc part = window.part("X");
    const auto visit_at = [](const ItemTreeRc& t, std::int64_t index) {
        Log seen;
        visit(t, {index, TraversalOrder::FrontToBack, "", {}, 0}, seen);
    };
    // EXPECT_DEATH runs its statement in a child process, so the trees here survive for the next
    // check.
    EXPECT_DEATH(visit_at(tree, 7), "index out of bounds: the len is 7 but the index is 7\n");
    EXPECT_DEATH(visit_at(part, 1), "index out of bounds: the len is 1 but the index is 1\n");
    // -1 is the one negative index with a meaning. Others are reported as unsigned 64-bit values,
    // so -2 reads as 2^64 - 2.
    EXPECT_DEATH(visit_at(part, -2), "index out of bounds: the len is 1 but the index is 18446744073709551614\n");
    EXPECT_DEATH(visit_at(tree, 2), "should not be called with dynamic items");
}

TEST(ItemTreeHandles, BindingHoldingTheTreeWeaklyGivesTheEmptyValueOnceItIsGone) {
    Window window;
    ItemTreeRc tree = window.parent();
    Property<int> input;
    Property<std::string> title;
    // The binding captures the tree weakly, so title does not keep it alive. input is captured by
    // reference and declared before title, so it outlives the binding.
    title.set_binding(weak_binding<std::string>(tree.downgrade(), [&](const ItemTreeRc& alive) {
        return parent_record(alive).slide.title + std::to_string(input.get());
    }));
    EXPECT_EQ(title.get(), "Theme0");
    tree.reset();
    // The binding read input, so this change calls for a fresh evaluation, which can no longer
    // reach the tree.
    input.set(1);
    EXPECT_EQ(title.get(), "");
}

// --- Item lookup ---------------------------------------------------------------

TEST(ItemTreeLookup, ItemNodesLeadToTheirItemsInTheRecord) {
    Window window;
    ItemTreeRc tree = window.parent();
    ParentRecord& r = parent_record(tree);
    const auto item = [&](std::uint32_t index) { return tree.vtable().get_item_ref(tree.borrow(), index); };
    EXPECT_EQ(item(0).item, &r.root);
    EXPECT_EQ(item(1).as<Rectangle>(), &r.a);
    // Node and item indices differ after a dynamic node: node 3 holds item index 2, and items[2]
    // is b.
    EXPECT_EQ(item(3).as<Rectangle>(), &r.b);
    EXPECT_EQ(item(5).as<TouchArea>(), &r.c);
    // Asking for the wrong item type gives null instead of a reinterpreted pointer.
    EXPECT_EQ(item(5).as<Rectangle>(), nullptr);
    EXPECT_EQ(item(6).item, &r.d);

    ItemTreeRc part = window.part("X");
    const ItemRef only = part.vtable().get_item_ref(part.borrow(), 0);
    EXPECT_EQ(only.kind, ItemKind::BorderRectangle);
    EXPECT_EQ(only.item, part.instance());  // a part's record begins with its item
}

TEST(ItemTreeLookupDeath, IndexTheTreeDoesNotHaveIsFatal) {
    Window window;
    ItemTreeRc tree = window.parent();
    ItemTreeRc part = window.part("X");
    const auto item = [](const ItemTreeRc& t, std::uint32_t index) { t.vtable().get_item_ref(t.borrow(), index); };
    EXPECT_DEATH(item(tree, 7), "index out of bounds: the len is 7 but the index is 7\n");
    EXPECT_DEATH(item(part, 1), "index out of bounds: the len is 1 but the index is 1\n");
    // Indices 2 and 4 are within the node array, so it is the check for dynamic nodes that stops
    // them.
    EXPECT_DEATH(item(tree, 2), "get_item_ref called on dynamic tree");
    EXPECT_DEATH(item(tree, 4), "get_item_ref called on dynamic tree");
}

// --- Dynamic nodes ---------------------------------------------------------------

TEST(DynamicNodes, ConditionalPartExistsWhileItsConditionHolds) {
    Window window;
    ItemTreeRc tree = window.parent();
    ParentRecord& r = parent_record(tree);
    const auto range = [&] { return tree.vtable().subtree_range(tree.borrow(), 0); };

    EXPECT_EQ(range(), (IndexRange{0, 0}));
    r.part.condition.set(true);
    EXPECT_TRUE(window.log->empty()) << "created only when asked";
    EXPECT_EQ(range(), (IndexRange{0, 1}));
    ItemTreeWeak first;
    tree.vtable().subtree_component(tree.borrow(), 0, 0, first);
    // The strong handle from upgrade lasts until the end of the statement, which keeps the record
    // alive while its name is read.
    EXPECT_EQ(record_of<PartDesc>(first.upgrade().borrow())->common.name, "C");

    EXPECT_EQ(range(), (IndexRange{0, 1}));
    ItemTreeWeak again;
    tree.vtable().subtree_component(tree.borrow(), 0, 0, again);
    EXPECT_EQ(again, first) << "kept while the condition holds";

    r.part.condition.set_binding([] { return false; });
    // The part is dropped inside this call, when the node re-reads its condition, so the log is
    // checked afterwards.
    EXPECT_EQ(range(), (IndexRange{0, 0}));
    // The parent is alive this time, unlike in a release that starts from the parent.
    EXPECT_EQ(*window.log, (Log{"drop C", "C sees parent"}));
    EXPECT_FALSE(first.upgrade());
}

TEST(DynamicNodes, RepeaterFollowsTheModelRowByRow) {
    Window window;
    ItemTreeRc tree = window.parent();
    ParentRecord& r = parent_record(tree);
    const auto model = [](std::vector<int> rows) { return std::make_shared<const std::vector<int>>(std::move(rows)); };
    struct Step {
        std::shared_ptr<const std::vector<int>> model;
        IndexRange range;
        Log log;
    };
    // Held in a variable because two steps must set the identical model object, not an equal copy.
    const auto same = model({7, 8});
    // Going from three rows to one drops the surplus from the end, R2 before R1, and then updates
    // the row that stays. Going from {4} to {7, 8} updates R0 and creates R1, and a new row gets
    // no update call. A null model counts as having no rows.
    const Step steps[] = {
        {model({1, 2, 3}), {0, 3}, {}},
        {model({4}), {0, 1}, {"drop R2", "R2 sees parent", "drop R1", "R1 sees parent", "update R0=4"}},
        {same, {0, 2}, {"update R0=7"}},
        {same, {0, 2}, {}},  // the same model changes nothing
        {nullptr, {0, 0}, {"drop R1", "R1 sees parent", "drop R0", "R0 sees parent"}},
    };
    for (const Step& s : steps) {
        window.log->clear();
        r.rows.model.set(s.model);
        // Setting the model only records it; this call applies it and writes the log lines that
        // the next check reads.
        EXPECT_EQ(tree.vtable().subtree_range(tree.borrow(), 1), s.range);
        EXPECT_EQ(*window.log, s.log);
    }
}

TEST(DynamicNodes, PositionOutsideTheRangeLeavesTheSlotAsItWas) {
    Window window;
    ItemTreeRc tree = window.parent();
    parent_record(tree).rows.model.set(std::make_shared<const std::vector<int>>(std::vector<int>{1}));
    ItemTreeRc other = window.part("X");
    ItemTreeWeak slot = other.downgrade();
    // One row means position 1 fails the size test in subtree_component, so the slot keeps
    // pointing at X.
    tree.vtable().subtree_component(tree.borrow(), 1, 1, slot);
    EXPECT_EQ(slot, other.downgrade());
    tree.vtable().subtree_component(tree.borrow(), 1, 0, slot);
    EXPECT_EQ(record_of<PartDesc>(slot.upgrade().borrow())->common.name, "R0");
}

TEST(DynamicNodes, AskingAboutANodeWhileItCreatesAnInstanceCreatesNothingMore) {
    Window window;
    // A pointer, because the creation callback has to name the repeater before it is constructed.
    // It must be set before the first update.
    Repeater<int>* self = nullptr;
    Repeater<int> rows(
        [&](std::size_t row, const int&) {
            // Arrives while the outer update is still creating this row. It has to return without
            // starting another one, or creation would recurse; the final range of 2 shows that no
            // extra rows were made.
            self->ensure_updated();  // as a binding of the new row might
            return window.part(("R" + std::to_string(row)).c_str());
        },
        [](const ItemTreeRc&, std::size_t, const int&) {});
    self = &rows;
    rows.model.set(std::make_shared<const std::vector<int>>(std::vector<int>{1, 2}));
    rows.ensure_updated();
    EXPECT_EQ(rows.range(), (IndexRange{0, 2}));
}

TEST(DynamicNodesDeath, UnknownDynamicIndexIsFatal) {
    Window window;
    ItemTreeRc tree = window.parent();
    ItemTreeRc part = window.part("X");
    ItemTreeWeak slot;
    EXPECT_DEATH(tree.vtable().subtree_range(tree.borrow(), 2), "invalid dyn_index 2\n");
    // PartDesc has no dynamic_node, so every dynamic index is invalid for it.
    EXPECT_DEATH(part.vtable().subtree_range(part.borrow(), 4294967295u), "invalid dyn_index 4294967295\n");
    // The dynamic index is checked before the position, so the message names 3 and not 7.
    EXPECT_DEATH(part.vtable().subtree_component(part.borrow(), 3, 7, slot), "invalid dyn_index 3\n");
}

// --- The other operations ----------------------------------------------------------

TEST(ItemTreeOperations, OnePartTreeAnswersTheConstantOperations) {
    Window window;
    ItemTreeRc part = window.part("X");
    const ItemTreeVTable& vt = part.vtable();
    const ItemTreeRef ref = part.borrow();
    // Compares addresses: the table hands out the shared node array itself, not a copy.
    EXPECT_EQ(vt.item_tree_nodes(ref).data(), kAccessibleOneNode.data());
    EXPECT_EQ(vt.subtree_index(ref), ~std::size_t{0});
    // Filled in beforehand so that a write would show; without a parent_node in the descriptor the
    // result must stay untouched. The label below is used the same way.
    ItemWeak parent{part.downgrade(), 9};
    vt.parent_node(ref, parent);
    EXPECT_EQ(parent.tree, part.downgrade());
    EXPECT_EQ(parent.index, 9u);
    std::string label = "kept";
    EXPECT_FALSE(vt.accessible_label(ref, 0, AccessibleStringProperty::Label, label));
    EXPECT_FALSE(vt.element_infos(ref, 0, label));
    EXPECT_EQ(label, "kept");
    EXPECT_EQ(vt.supported_actions(ref, 0), 0u);
    EXPECT_EQ(vt.layout_info(ref, Orientation::Vertical), kTypeDefaultLayoutInfo);
    EXPECT_EQ(vt.item_geometry(ref, 0), Rect{});
    EXPECT_DEATH(vt.embed_in_parent(ref, ItemTreeWeak{}, 0), "embedding item trees .* not implemented");
}

TEST(WindowAdapterLookup, EveryTreeAnswersTheWindowsOneAdapter) {
    auto log = std::make_shared<Log>();
    int created = 0;
    WindowAdapterSlot slot([&] {
        ++created;
        return WindowAdapterSlot::Created{std::make_shared<FakeAdapter>(log), {}};
    });
    ItemTreeRc a = make_item_tree<PartDesc>(Common{"A", log, &slot, {}});
    ItemTreeRc b = make_item_tree<PartDesc>(Common{"B", log, &slot, {}});
    EXPECT_TRUE(log->empty()) << "no adapter yet, so nothing to register with";

    // Starts the result off with an unrelated adapter, to show that a null answer overwrites it
    // and releases its reference.
    auto held = std::make_shared<FakeAdapter>(log);
    WindowAdapterRc result = held;
    a.vtable().window_adapter(a.borrow(), false, result);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(held.use_count(), 1) << "what the slot held is released";
    EXPECT_EQ(created, 0);

    a.vtable().window_adapter(a.borrow(), true, result);
    WindowAdapterRc from_b;
    b.vtable().window_adapter(b.borrow(), false, from_b);
    EXPECT_NE(result, nullptr);
    EXPECT_EQ(from_b, result);
    EXPECT_EQ(result.use_count(), 3);  // the slot, result, from_b
    // from_b already holds this adapter, so replacing it with the same one leaves the count at 3.
    b.vtable().window_adapter(b.borrow(), true, from_b);
    EXPECT_EQ(result.use_count(), 3);
    EXPECT_EQ(created, 1);

    a.reset();
    // A was made before the adapter existed and so was never registered, yet it is unregistered:
    // release only asks whether an adapter exists now. An adapter must therefore cope with trees
    // it has not seen.
    EXPECT_EQ(*log, (Log{"unregister A", "drop A"}));
}

TEST(WindowAdapterLookupDeath, MissingSlotOrFailedCreationIsFatal) {
    WindowAdapterSlot failing([] { return WindowAdapterSlot::Created{nullptr, "no display"}; });
    // try_get_or_init reports the failure to its caller, whereas the window_adapter call with
    // creation below treats it as fatal.
    EXPECT_EQ(failing.try_get_or_init().error, "no display");
    EXPECT_EQ(failing.get(), nullptr);
    auto log = std::make_shared<Log>();
    ItemTreeRc part = make_item_tree<PartDesc>(Common{"A", log, &failing, {}});
    WindowAdapterRc result;
    EXPECT_DEATH(part.vtable().window_adapter(part.borrow(), true, result),
                 "an error result was used where a value was required: no display\n");
    record_of<PartDesc>(part.borrow())->common.slot = nullptr;
    EXPECT_DEATH(part.vtable().window_adapter(part.borrow(), false, result), "a required value was missing");
    // Put back because part is released at the end of the test, and drop_in_place is fatal on a
    // null slot.
    record_of<PartDesc>(part.borrow())->common.slot = &failing;
}

TEST(WindowAdapterLookupDeath, CreationMustNotReenterItself) {
    WindowAdapterSlot* self = nullptr;
    WindowAdapterSlot slot([&] {
        // Runs while the outer get_or_init is still waiting for this function's result, so there
        // is no adapter to return yet.
        self->get_or_init();
        return WindowAdapterSlot::Created{};
    });
    self = &slot;
    EXPECT_DEATH(slot.get_or_init(), "window adapter creation re-entered itself");
}

TEST(ItemTreeDeallocDeath, InvalidLayoutIsFatal) {
    const auto dealloc = item_tree_vtable<PartDesc>().dealloc;
    // The test wants align ^ (align - 1) to exceed align - 1. For 8 that is 15 > 7, which passes;
    // for 3 it is 1 > 2 and for 12 it is 7 > 11, which fail. For 0 the subtraction wraps to the
    // maximum, which cannot exceed itself.
    for (std::uint64_t align : {0, 3, 12}) {
        EXPECT_DEATH(dealloc(nullptr, nullptr, {8, align}), "invalid allocation layout");
    }
    // With alignment 8 the largest size allowed is 2^63 - 8, so this is one byte too many. The
    // null storage does not matter because the layout is checked before anything is freed.
    EXPECT_DEATH(dealloc(nullptr, nullptr, {(std::uint64_t{1} << 63) - 7, 8}), "invalid allocation layout");
}

// --- Parent links ---------------------------------------------------------------

// A part created by the slide, hanging at the slide's sixth child node.
struct LinkedPartRecord {
    SimpleText text;
    // Holds a plain pointer into the root's record, which may be followed only while the weak root
    // handle can be upgraded. ParentLink does that check on each access.
    ParentLink<ParentRecord::Slide> link;
    WindowAdapterSlot* slot;
    LinkedPartRecord(ParentLink<ParentRecord::Slide> l, WindowAdapterSlot* s) : link(std::move(l)), slot(s) {}
};

struct LinkedPartDesc {
    using Record = LinkedPartRecord;
    static constexpr auto& nodes = kAccessibleOneNode;
    static constexpr std::array items{item_entry<&LinkedPartRecord::text>()};
    static WindowAdapterSlot* adapter_slot(Record& r) { return r.slot; }
    static void parent_node(Record& r, ItemWeak& result) {
        // Offset 5 counts from the slide's first child, so the answer is node 45 + 5 = 50 of the
        // root.
        r.link.parent_node(&ParentRecord::Slide::placement, 5, result);
    }
};

TEST(ParentLinks, PartNamesItsDynamicNodeInTheRootWhileTheRootLives) {
    Window window;
    ItemTreeRc root = window.parent();
    ParentRecord& r = parent_record(root);
    ItemTreeRc part =
        make_item_tree<LinkedPartDesc>(ParentLink<ParentRecord::Slide>(root.downgrade(), &r.slide), &window.slot);
    const auto& link = record_of<LinkedPartDesc>(part.borrow())->link;
    // Taken after the part was made, so the weak count already includes the one held by its link.
    const std::uint32_t strong = root.strong_count();
    const std::uint32_t weak = root.weak_count();

    ItemWeak result;
    part.vtable().parent_node(part.borrow(), result);
    part.vtable().parent_node(part.borrow(), result);
    EXPECT_EQ(result.tree, root.downgrade());
    EXPECT_EQ(result.index, 50u);  // first child 45 + offset 5
    EXPECT_EQ(root.strong_count(), strong);
    // The one extra weak handle is result.tree; a leaked first answer would make it two.
    EXPECT_EQ(root.weak_count(), weak + 1) << "the second call replaced the first answer";
    EXPECT_EQ(link.read([](const ParentRecord::Slide& s) { return s.title; }, std::string()), "Theme");

    // Root gone, its storage kept by the link: the answer stays as it was.
    ItemWeak kept{part.downgrade(), 3};
    root.reset();
    part.vtable().parent_node(part.borrow(), kept);
    EXPECT_EQ(kept.tree, part.downgrade());
    EXPECT_EQ(kept.index, 3u);
    EXPECT_EQ(link.read([](const ParentRecord::Slide& s) { return s.title; }, std::string("gone")), "gone");

    // An empty link behaves like one whose root is gone: kept is left alone.
    ItemTreeRc orphan = make_item_tree<LinkedPartDesc>(ParentLink<ParentRecord::Slide>(), &window.slot);
    orphan.vtable().parent_node(orphan.borrow(), kept);
    EXPECT_EQ(kept.index, 3u);
}

// Visits its own tree from its destructor, when no strong handle is left.
struct SelfVisitingRecord {
    Rectangle r;
    WindowAdapterSlot* slot;
    explicit SelfVisitingRecord(WindowAdapterSlot* s) : slot(s) {}
    // Defined after the descriptor, because the body needs that descriptor's table and the
    // descriptor in turn needs this record type.
    ~SelfVisitingRecord();
};

struct SelfVisitingDesc {
    using Record = SelfVisitingRecord;
    static constexpr auto& nodes = kPlainOneNode;
    static constexpr std::array items{item_entry<&SelfVisitingRecord::r>()};
    static WindowAdapterSlot* adapter_slot(Record& r) { return r.slot; }
};

SelfVisitingRecord::~SelfVisitingRecord() {
    FnItemVisitor visitor([](const ItemTreeRc&, std::uint32_t, ItemRef) { return kVisitContinue; });
    const ItemTreeVTable& vtable = item_tree_vtable<SelfVisitingDesc>();
    // Builds the reference by hand from the table and this. The family finds the header at a fixed
    // distance before the record, so that is enough. The strong count is already zero, the upgrade
    // inside visit_children fails, and that is fatal before the visitor is called.
    vtable.visit_children({&vtable, this}, -1, TraversalOrder::FrontToBack, visitor);
}

TEST(ItemTreeHandlesDeath, VisitingATreeThatIsBeingDestroyedIsFatal) {
    WindowAdapterSlot slot;
    EXPECT_DEATH(make_item_tree<SelfVisitingDesc>(&slot).reset(), "a required value was missing");
}

}  // namespace
}  // namespace tk
