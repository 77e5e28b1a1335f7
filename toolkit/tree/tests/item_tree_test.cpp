#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/items/items.hpp"
#include "toolkit/tree/dynamic_nodes.hpp"
#include "toolkit/tree/item_tree_family.hpp"

namespace tk {
namespace {

using Log = std::vector<std::string>;

// Records what the window is told about trees; names come from the records.
class FakeAdapter final : public WindowAdapter {
public:
    explicit FakeAdapter(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void register_item_tree(const ItemTreeRc& tree, std::span<const ItemArrayEntry> items) override;
    void unregister_item_tree(ItemTreeRef tree, std::span<const ItemArrayEntry> items) override;

private:
    std::shared_ptr<Log> log_;
};

// What every test record holds: a name, the log, the window's adapter slot
// and (for parts) a weak link to the tree that created it.
struct Common {
    std::string name;
    std::shared_ptr<Log> log;
    WindowAdapterSlot* slot = nullptr;
    ItemTreeWeak parent;
};

// A one-item part, like a key's label.
struct PartRecord {
    BorderRectangle rect;
    Common common;
    explicit PartRecord(Common c) : common(std::move(c)) {}
    ~PartRecord() {
        common.log->push_back("drop " + common.name);
        // The parent may be mid-destruction: it must not come back to life,
        // and its storage must still be there to ask.
        if (!common.parent.empty()) {
            const bool alive = static_cast<bool>(common.parent.upgrade());
            common.log->push_back(common.name + (alive ? " sees parent" : " sees parent gone"));
        }
    }
};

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
    ItemTreeWeak self;
    Conditional part{[this] { return make_part("C"); }};
    Repeater<int> rows{[this](std::size_t row, const int&) { return make_part("R" + std::to_string(row)); },
                       [this](const ItemTreeRc&, std::size_t row, const int& value) {
                           common.log->push_back("update R" + std::to_string(row) + "=" +
                                                 std::to_string(value));
                       }};

    explicit ParentRecord(Common c) : common(std::move(c)) {}
    ~ParentRecord() { common.log->push_back("drop " + common.name); }

    ItemTreeRc make_part(const std::string& name) {
        return make_item_tree<PartDesc>(Common{name, common.log, common.slot, self});
    }
};

struct ParentDesc {
    using Record = ParentRecord;
    static constexpr std::array nodes{
        ItemTreeNode::item(false, 4, 1, 0, 0), ItemTreeNode::item(true, 2, 5, 0, 1),
        ItemTreeNode::dynamic(0, 0),           ItemTreeNode::item(false, 0, 7, 0, 2),
        ItemTreeNode::dynamic(1, 0),           ItemTreeNode::item(false, 0, 7, 1, 3),
        ItemTreeNode::item(false, 0, 7, 1, 4),
    };
    static constexpr std::array items{
        item_entry<&ParentRecord::root>(), item_entry<&ParentRecord::a>(),
        item_entry<&ParentRecord::b>(),
        item_entry<[](ParentRecord& r) -> TouchArea& { return r.c; }>(),
        item_entry<&ParentRecord::d>(),
    };
    static WindowAdapterSlot* adapter_slot(Record& r) { return r.common.slot; }
    static DynamicNode* dynamic_node(Record& r, std::uint32_t dyn_index) {
        if (dyn_index == 0) return &r.part;
        if (dyn_index == 1) return &r.rows;
        return nullptr;
    }
    static void init(Record& r, const ItemTreeRc& self) { r.self = self.downgrade(); }
};

std::string name_of(ItemTreeRef tree) {
    if (auto* part = record_of<PartDesc>(tree)) return part->common.name;
    if (auto* parent = record_of<ParentDesc>(tree)) return parent->common.name;
    return "?";
}

void FakeAdapter::register_item_tree(const ItemTreeRc& tree, std::span<const ItemArrayEntry>) {
    log_->push_back("register " + name_of(tree.borrow()));
}

void FakeAdapter::unregister_item_tree(ItemTreeRef tree, std::span<const ItemArrayEntry>) {
    log_->push_back("unregister " + name_of(tree));
}

struct Window {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    WindowAdapterSlot slot;
    Window() = default;
    explicit Window(bool with_adapter) {
        if (with_adapter) {
            slot = WindowAdapterSlot([log = log] {
                return WindowAdapterSlot::Created{std::make_shared<FakeAdapter>(log), {}};
            });
            slot.get_or_init();
        }
    }
    ItemTreeRc parent(const char* name = "P") {
        return make_item_tree<ParentDesc>(Common{name, log, &slot, {}});
    }
    ItemTreeRc part(const char* name, ItemTreeWeak parent_link = {}) {
        return make_item_tree<PartDesc>(Common{name, log, &slot, std::move(parent_link)});
    }
};

ParentRecord& parent_record(const ItemTreeRc& tree) { return *record_of<ParentDesc>(tree.borrow()); }

// --- Handles and release --------------------------------------------------

TEST(ItemTreeHandles, ReleaseUnregistersThenDropsAndKeepsStorageForWeakHandles) {
    struct Case {
        bool adapter;
        Log expected;
    };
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
    EXPECT_EQ(parent.vtable().subtree_range(parent.borrow(), 0), (IndexRange{0, 1}));
    EXPECT_EQ(parent.vtable().subtree_range(parent.borrow(), 1), (IndexRange{0, 1}));
    window.log->clear();

    // The parts hold the last weak links of the parent; without the strong
    // handles' weak count the first of them would free the parent under its
    // own destructor.
    parent.reset();
    const Log expected{"unregister P", "drop P",  "unregister R0",       "drop R0",
                       "R0 sees parent gone",    "unregister C", "drop C", "C sees parent gone"};
    EXPECT_EQ(*window.log, expected);
}

// Visits its own tree from its destructor, when no strong handle is left.
struct SelfVisitingRecord {
    Rectangle r;
    WindowAdapterSlot* slot;
    explicit SelfVisitingRecord(WindowAdapterSlot* s) : slot(s) {}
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
    vtable.visit_children({&vtable, this}, -1, TraversalOrder::FrontToBack, visitor);
}

TEST(ItemTreeHandlesDeath, VisitingATreeThatIsBeingDestroyedIsFatal) {
    WindowAdapterSlot slot;
    EXPECT_DEATH(make_item_tree<SelfVisitingDesc>(&slot).reset(), "a required value was missing");
}

}  // namespace
}  // namespace tk
