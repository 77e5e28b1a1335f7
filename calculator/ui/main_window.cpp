#include "main_window.hpp"

#include <cmath>
#include <utility>

#include "icons.hpp"
#include "support.hpp"
#include "toolkit/core/fatal.hpp"
#include "toolkit/core/numeric.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/platform/fonts.hpp"
#include "toolkit/platform/window_adapter.hpp"
#include "toolkit/tree/item_tree_family.hpp"
#include "window_record.hpp"

namespace calc::ui {
namespace {

using tk::LayoutInfo;
using tk::Orientation;

// The key codes of the help panel's left and right keys.
constexpr std::string_view kLeftCode = "\uFAD0";
constexpr std::string_view kRightCode = "\uFAD1";

// ---------------------------------------------------------------------------
// Node array: item nodes take item indices in node order.

struct NodeSpec {
    bool dynamic = false;
    bool accessible = false;
    std::uint32_t count = 0;
    std::uint32_t first = 0;
    std::uint32_t parent = 0;
    std::uint32_t dyn_index = 0;
};

constexpr NodeSpec item(std::uint32_t count, std::uint32_t first, std::uint32_t parent, bool accessible = false) {
    return {false, accessible, count, first, parent, 0};
}
constexpr NodeSpec leaf(std::uint32_t parent, bool accessible = false) { return {false, accessible, 0, 0, parent, 0}; }
constexpr NodeSpec part(std::uint32_t dyn_index, std::uint32_t parent) { return {true, false, 0, 0, parent, dyn_index}; }

constexpr std::array<NodeSpec, node::kCount> kNodeSpecs{{
    item(1, 1, 0),                    // 0 window
    item(3, 2, 0),                    // 1 focus scope
    item(2, 5, 1),                    // 2 top row
    item(8, 15, 1),                   // 3 main column
    leaf(1),                          // 4 keypad
    item(4, 7, 2),                    // 5 theme key
    item(4, 11, 2),                   // 6 help key
    leaf(5),                          // 7 theme key's touch area
    part(0, 5), part(1, 5), part(2, 5),
    leaf(6),                          // 11 help key's touch area
    part(3, 6), part(4, 6), part(5, 6),
    part(6, 3),                       // 15 separator above the help panel
    item(1, 23, 3),                   // 16 help panel
    part(13, 3),                      // 17 separator below the help panel
    item(1, 45, 3),                   // 18 input field
    item(1, 49, 3),                   // 19 result field
    part(14, 3),                      // 20 separator above the error field
    item(1, 50, 3),                   // 21 error field
    leaf(3),                          // 22 closing line
    item(2, 24, 16),                  // 23 help panel clip
    item(3, 26, 23),                  // 24 header row
    item(1, 37, 23),                  // 25 slides area
    item(4, 29, 24),                  // 26 left key
    leaf(24, true),                   // 27 slide title
    item(4, 33, 24),                  // 28 right key
    leaf(26),                         // 29 left key's touch area
    part(7, 26), part(8, 26), part(9, 26),
    leaf(28),                         // 33 right key's touch area
    part(10, 28), part(11, 28), part(12, 28),
    item(7, 38, 25),                  // 37 slide strip
    leaf(37), leaf(37), leaf(37), leaf(37), leaf(37), leaf(37), leaf(37),
    item(1, 46, 18),                  // 45 input field's clip
    item(1, 47, 45),                  // 46 its touch area
    item(1, 48, 46),                  // 47 its row of pieces
    part(15, 47),                     // 48 the pieces
    leaf(19, true),                   // 49 result text
    item(1, 51, 21),                  // 50 error field clip
    leaf(50),                         // 51 error text
}};

constexpr std::array<tk::ItemTreeNode, node::kCount> build_nodes() {
    std::array<tk::ItemTreeNode, node::kCount> nodes{};
    std::uint32_t next_item = 0;
    for (std::size_t i = 0; i < kNodeSpecs.size(); ++i) {
        const NodeSpec& s = kNodeSpecs[i];
        nodes[i] = s.dynamic ? tk::ItemTreeNode::dynamic(s.dyn_index, s.parent)
                             : tk::ItemTreeNode::item(s.accessible, s.count, s.first, s.parent, next_item++);
    }
    return nodes;
}

constexpr std::size_t count_items() {
    std::size_t n = 0;
    for (const NodeSpec& s : kNodeSpecs) n += s.dynamic ? 0 : 1;
    return n;
}

template <std::size_t K>
constexpr tk::ItemArrayEntry slide_entry() {
    return tk::item_entry<[](MainWindowRecord& r) -> tk::EmptyItem& { return r.slides[K]; }>();
}

using R = MainWindowRecord;

constexpr std::array<tk::ItemArrayEntry, count_items()> kItems{
    tk::item_entry<&R::window>(),
    tk::item_entry<&R::focus_scope>(),
    tk::item_entry<&R::top_row>(),
    tk::item_entry<&R::main_column>(),
    tk::item_entry<&R::keypad>(),
    tk::item_entry<[](R& r) -> tk::BorderRectangle& { return r.theme_key.rect; }>(),
    tk::item_entry<[](R& r) -> tk::BorderRectangle& { return r.help_key.rect; }>(),
    tk::item_entry<[](R& r) -> tk::TouchArea& { return r.theme_key.touch; }>(),
    tk::item_entry<[](R& r) -> tk::TouchArea& { return r.help_key.touch; }>(),
    tk::item_entry<&R::help_panel>(),
    tk::item_entry<[](R& r) -> tk::EmptyItem& { return r.input_field.root; }>(),
    tk::item_entry<&R::result_field>(),
    tk::item_entry<&R::error_field>(),
    tk::item_entry<&R::closing_line>(),
    tk::item_entry<&R::help_clip>(),
    tk::item_entry<&R::header_row>(),
    tk::item_entry<&R::slides_area>(),
    tk::item_entry<[](R& r) -> tk::BorderRectangle& { return r.left_key.rect; }>(),
    tk::item_entry<&R::slide_title>(),
    tk::item_entry<[](R& r) -> tk::BorderRectangle& { return r.right_key.rect; }>(),
    tk::item_entry<[](R& r) -> tk::TouchArea& { return r.left_key.touch; }>(),
    tk::item_entry<[](R& r) -> tk::TouchArea& { return r.right_key.touch; }>(),
    tk::item_entry<&R::slide_strip>(),
    slide_entry<0>(), slide_entry<1>(), slide_entry<2>(), slide_entry<3>(),
    slide_entry<4>(), slide_entry<5>(), slide_entry<6>(),
    tk::item_entry<[](R& r) -> tk::Clip& { return r.input_field.clip; }>(),
    tk::item_entry<[](R& r) -> tk::TouchArea& { return r.input_field.touch; }>(),
    tk::item_entry<[](R& r) -> tk::EmptyItem& { return r.input_field.row; }>(),
    tk::item_entry<&R::result_text_input>(),
    tk::item_entry<&R::error_clip>(),
    tk::item_entry<&R::error_text_item>(),
};

// ---------------------------------------------------------------------------
// Separator lines: one-item trees, 1 high, across the window, in `border`.

struct SeparatorRecord {
    SeparatorRecord(MainWindowRecord* w, std::uint32_t e, std::uint32_t n)
        : owner(w->host.self), window(w), globals(w->host.globals), entry(e), parent(n) {}
    tk::BorderRectangle line;
    tk::ItemTreeWeak owner;
    MainWindowRecord* window;
    std::shared_ptr<Globals> globals;
    std::uint32_t entry;   // the main column cache's index entry of its position
    std::uint32_t parent;  // the window's dynamic node that holds it
    tk::ItemTreeWeak self;
};

struct Separator {
    using Record = SeparatorRecord;
    static constexpr auto& nodes = tk::kPlainOneNode;
    static constexpr std::array<tk::ItemArrayEntry, 1> items{tk::item_entry<&Record::line>()};
    static tk::WindowAdapterSlot* adapter_slot(Record& r) { return &r.globals->adapter_slot; }
    static void init(Record& r, const tk::ItemTreeRc& self) { r.self = self.downgrade(); }
    static void parent_node(Record& r, tk::ItemWeak& result) {
        if (r.owner.strong_count() == 0) return;
        result = tk::ItemWeak{r.owner, r.parent};
    }
    static LayoutInfo layout_info(Record&, Orientation orientation) {
        if (orientation == Orientation::Vertical) return {1.0f, 100.0f, 1.0f, 0.0f, 0.0f, 1.0f};
        return tk::kCellDefaultLayoutInfo;
    }
    static tk::Rect item_geometry(Record& r, std::uint32_t index) {
        if (index != 0) return {};
        const tk::ItemTreeRc owner = r.owner.upgrade();
        if (!owner) return {0.0f, 0.0f, 0.0f, 1.0f};
        return {0.0f, r.window->main_layout.get().indexed(r.entry), r.window->window.width.get(), 1.0f};
    }
};

tk::ItemTreeRc make_separator(MainWindowRecord& r, std::uint32_t entry, std::uint32_t parent) {
    return tk::untracked([&] {
        tk::ItemTreeRc line = tk::make_item_tree<Separator>(&r, entry, parent);
        SeparatorRecord& s = *tk::record_of<Separator>(line.borrow());
        s.line.border_color.set_binding(
            while_alive<tk::Brush>(&s.self, [g = s.globals.get()] { return g->theme->border.get(); }));
        s.line.border_width.set(1.0f);
        s.line.background.set_constant();
        s.line.border_radius.set_constant();
        s.line.border_width.set_constant();
        return line;
    });
}

// ---------------------------------------------------------------------------
// The window root's tree.

float nonnegative(float value) { return std::isnan(value) ? 0.0f : std::max(value, 0.0f); }

struct MainWindowTree {
    using Record = MainWindowRecord;
    static constexpr std::array<tk::ItemTreeNode, node::kCount> nodes = build_nodes();
    static constexpr const auto& items = kItems;

    static tk::WindowAdapterSlot* adapter_slot(Record& r) { return &r.host.globals->adapter_slot; }
    static void init(Record& r, const tk::ItemTreeRc& self) {
        r.host.self = self.downgrade();
        r.host.globals->window = self.downgrade();
    }
    static bool embed_in_parent(Record&, const tk::ItemTreeWeak&, std::uint32_t) { return false; }

    static LayoutInfo layout_info(Record& r, Orientation orientation) {
        return orientation == Orientation::Horizontal ? r.window_info_horizontal.get() : r.window_info_vertical.get();
    }

    static tk::DynamicNode* dynamic_node(Record& r, std::uint32_t index) {
        const std::pair<std::uint32_t, KeyButton Record::*> keys[] = {{dyn::kThemeKeyParts, &Record::theme_key},
                                                                      {dyn::kHelpKeyParts, &Record::help_key},
                                                                      {dyn::kLeftKeyParts, &Record::left_key},
                                                                      {dyn::kRightKeyParts, &Record::right_key}};
        for (const auto& [first, key] : keys) {
            if (index >= first && index < first + 3) return key_part_node(r.*key, index - first);
        }
        switch (index) {
            case dyn::kSeparator1: return &r.separators[0];
            case dyn::kSeparator2: return &r.separators[1];
            case dyn::kSeparator3: return &r.separators[2];
            case dyn::kInputPieces: return &r.input_field.repeater;
            default: return nullptr;
        }
    }

    static tk::Rect item_geometry(Record& r, std::uint32_t index) {
        const float w = r.window.width.get();
        auto outer = [&](std::size_t i) { return r.outer_layout.get().at(i); };
        auto main = [&](std::size_t i) { return r.main_layout.get().at(i); };
        auto column = [&](std::size_t i) { return r.help_column_layout.get().at(i); };
        auto header = [&](std::size_t i) { return r.header_layout.get().at(i); };
        if (index >= node::kFirstSlide && index < node::kFirstSlide + 7) {
            const std::size_t k = index - node::kFirstSlide;
            return {r.strip_layout.get().at(2 * k), 0.0f, kSlideWidth, kSlideHeight};
        }
        if (index >= node::kInputClip && index < node::kInputPieces) {
            return expression_view_item_geometry(r.input_field, index - node::kInputClip + 1);
        }
        switch (index) {
            case node::kWindow:
            case node::kFocusScope: return {0.0f, 0.0f, w, r.window.height.get()};
            case node::kTopRow: return {0.0f, outer(0), w, outer(1)};
            case node::kMainColumn: return {0.0f, outer(2), w, outer(3)};
            case node::kKeypad: return {0.0f, outer(4), w, outer(5)};
            case node::kThemeKey: return {r.top_row_layout.get().at(0), 5.0f, 90.0f, 30.0f};
            case node::kHelpKey: return {r.top_row_layout.get().at(2), 5.0f, 60.0f, 30.0f};
            case node::kThemeTouch: return {0.0f, 0.0f, 90.0f, 30.0f};
            case node::kHelpTouch: return {0.0f, 0.0f, 60.0f, 30.0f};
            case node::kHelpPanel: return {0.0f, main(2), w, r.help_panel_height.get()};
            case node::kInputField: return {0.0f, r.input_field.y.get(), r.input_field.width.get(), kExpressionViewHeight};
            case node::kResultField: return {0.0f, main(8), w, main(9)};
            case node::kErrorField: return {0.0f, main(12), w, r.error_field_height.get()};
            case node::kClosingLine: return {0.0f, main(14), w, 1.0f};
            case node::kHelpClip: return {0.0f, 0.0f, r.help_panel_width.get(), r.help_panel_height.get()};
            case node::kHeaderRow: return {0.0f, column(0), r.help_panel_width.get(), column(1)};
            case node::kSlidesArea: return {0.0f, column(2), r.help_panel_width.get(), column(3)};
            case node::kLeftKey: return {header(0), 5.0f, 50.0f, 50.0f};
            case node::kSlideTitle: return {header(2), 5.0f, r.slide_title.width.get(), r.slide_title.height.get()};
            case node::kRightKey: return {header(4), 5.0f, 50.0f, 50.0f};
            case node::kLeftTouch:
            case node::kRightTouch: return {0.0f, 0.0f, 50.0f, 50.0f};
            case node::kSlideStrip: return {r.strip_x.get(), 0.0f, r.strip_width.get(), column(3)};
            case node::kResultText:
                return {15.0f, r.result_layout.get().at(0), r.result_text_input.width.get(), 50.0f};
            case node::kErrorClip: return {0.0f, 0.0f, r.help_panel_width.get(), r.error_field_height.get()};
            case node::kErrorText: return {0.0f, r.error_text_y.get(), w, r.error_text_item.height.get()};
            default: return {};
        }
    }

    static tk::AccessibleRole accessible_role(Record&, std::uint32_t index) {
        if (index == node::kSlideTitle) return tk::AccessibleRole::Text;
        if (index == node::kResultText) return tk::AccessibleRole::TextInput;
        return tk::AccessibleRole::None;
    }

    static bool accessible_label(Record& r, std::uint32_t index, tk::AccessibleStringProperty what,
                                 std::string& result) {
        using What = tk::AccessibleStringProperty;
        if (index == node::kSlideTitle && what == What::Label) {
            result = r.slide_title.text.get();
            return true;
        }
        if (index == node::kResultText) {
            if (what == What::Value) {
                result = r.result_text_input.text.get();
                return true;
            }
            if (what == What::Enabled || what == What::ReadOnly) {
                result = "true";
                return true;
            }
        }
        return false;
    }
};

// ---------------------------------------------------------------------------
// Initialisation.

std::vector<LayoutInfo> part_infos(tk::Conditional& part, Orientation orientation) {
    part.ensure_updated();
    std::vector<LayoutInfo> infos;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const tk::ItemTreeRc& tree = part.instance(i);
        infos.push_back(tree.vtable().layout_info(tree.borrow(), orientation));
    }
    return infos;
}

// The cells of a box along one axis, with its conditional groups.
struct BoxCells {
    std::vector<LayoutInfo> cells;
    std::vector<tk::CellGroup> groups;

    void add(const LayoutInfo& info) { cells.push_back(info); }
    void add_group(tk::Conditional& part, Orientation orientation) {
        const std::vector<LayoutInfo> infos = part_infos(part, orientation);
        groups.push_back({static_cast<std::uint32_t>(cells.size()), static_cast<std::uint32_t>(infos.size())});
        cells.insert(cells.end(), infos.begin(), infos.end());
    }
};

LayoutInfo spanning(LayoutInfo info) {
    info.max_percent = 100.0f;
    info.min_percent = 100.0f;
    return info;
}

// The main column from the top: separator, help panel, separator, input
// field, result field, separator, error field, closing line. Across it the
// help panel and the error field span the whole width.
BoxCells main_column_cells(MainWindowRecord& r, Orientation orientation) {
    BoxCells c;
    if (orientation == Orientation::Horizontal) {
        c.cells = {spanning(r.help_column_info_horizontal.get()), tk::kCellDefaultLayoutInfo,
                   r.result_info_horizontal.get(), spanning(r.error_info_horizontal.get())};
        for (tk::Conditional& line : r.separators) c.add_group(line, orientation);
        return c;
    }
    c.add_group(r.separators[0], orientation);
    const LayoutInfo panel = r.help_column_info_vertical.get();
    const float panel_height = r.help_panel_height.get();
    c.add({panel_height, tk::min_ignoring_nan(panel.max_percent, 100.0f), panel_height, nonnegative(panel.min_percent),
           nonnegative(panel.preferred), tk::min_ignoring_nan(panel.stretch, 1.0f)});
    c.add_group(r.separators[1], orientation);
    c.add({kExpressionViewHeight, 100.0f, kExpressionViewHeight, 0.0f, 0.0f, 1.0f});
    c.add(r.result_info_vertical.get());
    c.add_group(r.separators[2], orientation);
    LayoutInfo error = r.error_info_vertical.get();
    error.max = error.min = r.error_field_height.get();
    c.add(error);
    c.add({1.0f, 100.0f, 1.0f, 0.0f, 0.0f, 1.0f});
    return c;
}

// Left key, slide title, right key; the keys are 50 square.
BoxCells header_cells(MainWindowRecord& r, Orientation orientation) {
    const bool along = orientation == Orientation::Horizontal;
    auto key = [&](KeyButton& k) {
        return tk::fixed_size_cell(along ? k.content_info_horizontal.get() : k.content_info_vertical.get(), 50.0f);
    };
    return {{key(r.left_key), text_info(r.slide_title, orientation, *r.host.globals),
             key(r.right_key)},
            {}};
}

// The theme key 90 × 30, the help key 60 × 30.
BoxCells top_row_cells(MainWindowRecord& r, Orientation orientation) {
    if (orientation == Orientation::Horizontal) {
        return {{tk::fixed_size_cell(r.theme_key.content_info_horizontal.get(), 90.0f),
                 tk::fixed_size_cell(r.help_key.content_info_horizontal.get(), 60.0f)},
                {}};
    }
    return {{tk::fixed_size_cell(r.theme_key.content_info_vertical.get(), 30.0f),
             tk::fixed_size_cell(r.help_key.content_info_vertical.get(), 30.0f)},
            {}};
}

// The header row above the slide strip, which takes the rest.
BoxCells help_column_cells(MainWindowRecord& r, Orientation orientation) {
    const LayoutInfo header =
        orientation == Orientation::Vertical ? r.header_info_vertical.get() : r.header_info_horizontal.get();
    return {{header, tk::kCellDefaultLayoutInfo}, {}};
}

// Seven slides of exactly 300 side by side.
BoxCells strip_cells(MainWindowRecord&, Orientation) {
    return {std::vector<LayoutInfo>(7, {kSlideWidth, 100.0f, kSlideWidth, 0.0f, kSlideWidth, 0.0f}), {}};
}

// The result text, 50 high.
BoxCells result_cells(MainWindowRecord& r, Orientation orientation) {
    LayoutInfo cell = text_info(r.result_text_input, orientation, *r.host.globals);
    if (orientation == Orientation::Vertical) cell.max = cell.min = 50.0f;
    return {{cell}, {}};
}

// What the keypad asks of the window's column until the keypad itself
// exists: whatever room is left.
LayoutInfo keypad_info(Orientation) { return tk::kCellDefaultLayoutInfo; }

// The top row, the main column, the keypad.
BoxCells outer_cells(MainWindowRecord& r, Orientation orientation) {
    if (orientation == Orientation::Vertical) {
        return {{r.top_row_info_vertical.get(), r.main_info_vertical.get(), keypad_info(orientation)}, {}};
    }
    return {{r.top_row_info_horizontal.get(), r.main_info_horizontal.get(), keypad_info(orientation)}, {}};
}

// The window's own constraints: the column's, never below 350 × 520.
LayoutInfo window_info(const LayoutInfo& i, float minimum) {
    return {tk::min_ignoring_nan(i.max, tk::kUnboundedMax), tk::min_ignoring_nan(i.max_percent, 100.0f), minimum,
            tk::max_ignoring_nan(i.min_percent, 0.0f), tk::max_ignoring_nan(i.preferred, 0.0f),
            tk::min_ignoring_nan(i.stretch, 0.0f)};
}

LayoutInfo clamped_error_info(const LayoutInfo& m) {
    return {tk::min_ignoring_nan(m.max, tk::kUnboundedMax), 100.0f, tk::max_ignoring_nan(m.min, 0.0f), 0.0f,
            tk::max_ignoring_nan(m.preferred, 0.0f), tk::min_ignoring_nan(m.stretch, 1.0f)};
}

// A box of the window: its solve along its axis and its two layout infos,
// all from one description of its cells.
struct Box {
    Orientation axis;
    float spacing = 0.0f;
    float padding = 0.0f;  // before and after alike
    tk::LayoutAlignment alignment = tk::LayoutAlignment::Stretch;
    BoxCells (*cells)(MainWindowRecord&, Orientation);
};

template <class Size>
void bind_box(MainWindowRecord* p, const Box& box, tk::Property<tk::LayoutCache>& layout, Size size,
              tk::Property<LayoutInfo>& along, tk::Property<LayoutInfo>* across) {
    layout.set_binding([p, box, size] {
        const BoxCells c = box.cells(*p, box.axis);
        return tk::solve_box_layout(
            {size(), box.spacing, box.padding, box.padding, box.alignment, c.cells, c.groups});
    });
    along.set_binding([p, box] {
        return tk::box_layout_info_along(box.cells(*p, box.axis).cells, box.spacing, box.padding, box.padding,
                                         box.alignment);
    });
    if (!across) return;
    const Orientation cross = box.axis == Orientation::Horizontal ? Orientation::Vertical : Orientation::Horizontal;
    across->set_binding([p, box, cross] {
        return tk::box_layout_info_across(box.cells(*p, cross).cells, box.padding, box.padding);
    });
}

void init_layouts(MainWindowRecord& r) {
    MainWindowRecord* p = &r;
    const auto width = [p] { return p->window.width.get(); };
    using A = tk::LayoutAlignment;
    constexpr Orientation kX = Orientation::Horizontal;
    constexpr Orientation kY = Orientation::Vertical;

    bind_box(p, {kY, 0, 0, A::Stretch, outer_cells}, r.outer_layout, [p] { return p->window.height.get(); },
             r.outer_info_vertical, &r.outer_info_horizontal);
    r.window_info_horizontal.set_binding([p] { return window_info(p->outer_info_horizontal.get(), 350.0f); });
    r.window_info_vertical.set_binding([p] { return window_info(p->outer_info_vertical.get(), 520.0f); });

    r.top_row_width.set_binding(width);
    bind_box(p, {kX, 0, 5, A::SpaceBetween, top_row_cells}, r.top_row_layout, [p] { return p->top_row_width.get(); },
             r.top_row_info_horizontal, &r.top_row_info_vertical);
    bind_box(p, {kY, 0, 0, A::Stretch, main_column_cells}, r.main_layout,
             [p] { return p->outer_layout.get().at(3); }, r.main_info_vertical, &r.main_info_horizontal);

    r.help_panel_width.set_binding(width);
    r.header_row_width.set_binding([p] { return p->help_panel_width.get(); });
    bind_box(p, {kY, 0, 0, A::Stretch, help_column_cells}, r.help_column_layout,
             [p] { return p->help_panel_height.get(); }, r.help_column_info_vertical, &r.help_column_info_horizontal);
    bind_box(p, {kX, 0, 5, A::SpaceBetween, header_cells}, r.header_layout, [p] { return p->header_row_width.get(); },
             r.header_info_horizontal, &r.header_info_vertical);
    // Slides 300 wide, one window width apart: the strip steps by the width.
    const auto strip_spacing = [p] { return (tk::len(p->header_row_width.get()) - kSlideWidth).to_float(); };
    r.strip_info.set_binding([p, strip_spacing] {
        return tk::box_layout_info_along(strip_cells(*p, kX).cells, strip_spacing(), 0.0f, 0.0f, A::Stretch);
    });
    r.strip_layout.set_binding([p, strip_spacing] {
        const BoxCells c = strip_cells(*p, kX);
        return tk::solve_box_layout({p->strip_width.get(), strip_spacing(), 0.0f, 0.0f, A::Stretch, c.cells, {}});
    });
    r.strip_width.set_binding([p] {
        const float preferred = p->strip_info.get().preferred;
        const float header = p->header_row_width.get();
        return std::isnan(preferred) ? header : std::max(preferred, header);
    });
    // The current slide centred in the panel.
    r.strip_x.set_binding([p] {
        const double step = p->header_row_width.get();
        return static_cast<float>((step - kSlideWidth) * 0.5 - static_cast<double>(p->help_slide.get()) * step);
    });
    bind_box(p, {kY, 0, 0, A::Stretch, result_cells}, r.result_layout, [p] { return p->main_layout.get().at(9); },
             r.result_info_vertical, &r.result_info_horizontal);

    // The error text wraps at the window's width; its band opens to its height.
    const auto error_measure = [p](Orientation orientation) {
        return text_info(p->error_text_item, orientation, *p->host.globals);
    };
    r.error_info_horizontal.set_binding([error_measure] { return clamped_error_info(error_measure(kX)); });
    r.error_info_vertical.set_binding([error_measure] { return clamped_error_info(error_measure(kY)); });
    r.error_text_item.height.set_binding([p, error_measure] {
        if (p->error_text.get().empty()) return 0.0f;
        return error_measure(kY).preferred;
    });
    tk::set_animated_binding<float>(r.error_field_height, [p] { return p->error_text_item.height.get(); },
                                    kAnimation100ms);
    r.error_text_y.set_binding([p] {
        return ((tk::len(p->error_field_height.get()) - tk::len(p->error_text_item.height.get())) * 0.5).to_float();
    });
}

void init_callbacks(MainWindowRecord& r) {
    MainWindowRecord* p = &r;
    Theme* theme = r.host.globals->theme.get();
    r.focus_scope.key_pressed.set_handler([p](std::string text) { p->key_input.call(std::move(text)); });
    r.cycle_theme.set_handler([theme] {
        const std::int32_t mode = theme->theme_mode.get();
        theme->theme_mode.set(mode < 2 ? mode + 1 : 0);
    });
    r.toggle_help.set_handler([p] { p->help_visible.set(!p->help_visible.get()); });
    r.move_left.set_handler([p] { p->key_input.call(std::string(kLeftCode)); });
    r.move_right.set_handler([p] { p->key_input.call(std::string(kRightCode)); });
    r.left_clicked.set_handler([p] { p->move_left.call(); });
    r.right_clicked.set_handler([p] { p->move_right.call(); });
    r.theme_key.clicked.set_handler([p] { p->cycle_theme.call(); });
    r.help_key.clicked.set_handler([p] { p->toggle_help.call(); });
    r.left_key.clicked.set_handler([p] { p->left_clicked.call(); });
    r.right_key.clicked.set_handler([p] { p->right_clicked.call(); });
}

void init_keys(MainWindowRecord& r) {
    MainWindowRecord* p = &r;
    const auto fixed = [](KeyButton& key, float width, float height) {
        key.width.set(width);
        key.height.set(height);
        key.width.set_constant();
        key.height.set_constant();
        init_key_button(key);
    };
    fixed(r.theme_key, 90.0f, 30.0f);
    r.theme_key.key_bind.set_binding([p] { return p->theme_name.get(); });
    r.theme_key.active.set(false);
    r.theme_key.active.set_constant();

    fixed(r.help_key, 60.0f, 30.0f);
    r.help_key.key_bind.set("I");
    r.help_key.key_bind.set_constant();
    r.help_key.active.set_binding([p] { return p->help_visible.get(); });

    fixed(r.left_key, 50.0f, 50.0f);
    r.left_key.key_bind.set("\u21E6");
    r.left_key.key_bind.set_constant();
    r.left_key.active.set_binding([p] { return !int_is(p->help_slide.get(), 0); });

    fixed(r.right_key, 50.0f, 50.0f);
    r.right_key.key_bind.set("\u21E8");
    r.right_key.key_bind.set_constant();
    // The last of the seven slides, whatever `slide-count` says.
    r.right_key.active.set_binding([p] { return !int_is(p->help_slide.get(), kLastSlide); });
}

void main_window_init(MainWindowRecord& r) {
    MainWindowRecord* p = &r;
    Globals* g = r.host.globals.get();
    Theme* theme = g->theme.get();

    r.separators[0].condition.set_binding([p] { return p->help_visible.get(); });
    r.separators[1].condition.set_binding([p] { return p->help_visible.get(); });
    r.separators[2].condition.set_binding([p] { return !p->error_text.get().empty(); });

    init_expression_view(r.input_field);

    tk::set_animated_binding<tk::Color>(r.window.background, [theme] { return theme->background.get(); },
                                        kAnimation100ms);
    r.window.default_font_size.set(20.0f);
    r.expression_pieces.set_binding(
        [] { return std::make_shared<const std::vector<calc_tree::ExpressionPiece>>(); });
    r.scroll_offset.set(0);
    r.error_text.set("testing an error that could occur");
    r.help_slide.set(0);
    r.result_text.set("156.358");
    r.theme_name.set_binding([theme] { return theme_name(theme->theme_mode.get(), theme->is_dark.get()); });
    tk::set_animated_binding<float>(
        r.help_panel_height, [p] { return p->help_visible.get() ? kHelpPanelOpenHeight : 0.0f; }, kAnimation200ms);
    r.slide_titles.set_binding([] {
        return std::make_shared<const std::vector<std::string>>(std::vector<std::string>{
            "Buttons", "UI Structure", "Input Field", "Result Field", "Error Message", "Theme", "About"});
    });
    r.help_visible.set(false);
    init_layouts(r);
    init_callbacks(r);
    init_keys(r);

    r.window.title.set("Orvel - calculator");
    r.focus_scope.enabled.set(true);
    r.help_panel.background.set_binding([theme] { return theme->surface.get(); });
    r.help_clip.clip.set(true);
    r.slide_title.color.set_binding([theme] { return theme->foreground.get(); });
    r.slide_title.font_size.set(30.0f);
    r.slide_title.vertical_alignment.set(tk::TextVerticalAlignment::Center);
    r.slide_title.text.set_binding([p] {
        const StringModel titles = p->slide_titles.get();
        const std::int32_t slide = p->help_slide.get();
        if (!titles || slide < 0 || static_cast<std::size_t>(slide) >= titles->size()) return std::string();
        return (*titles)[static_cast<std::size_t>(slide)];
    });
    r.slide_title.width.set_binding([p] { return p->header_layout.get().at(3); });
    r.slide_title.height.set_binding(
        [p] { return (tk::len(p->help_column_layout.get().at(1)) - 5 - 5).to_float(); });

    r.input_field.scroll_offset.set_binding([p] { return p->scroll_offset.get(); });
    r.input_field.pieces.set_binding([p] { return p->expression_pieces.get(); });
    r.input_field.selected_id.set_binding([p] { return p->selected_id.get(); });
    r.input_field.width.set_binding([p] { return p->window.width.get(); });
    r.input_field.y.set_binding([p] { return p->main_layout.get().at(6); });

    tk::TextInput& result = r.result_text_input;
    result.text.set_binding([p] { return p->result_text.get(); });
    result.color.set_binding([theme] { return theme->foreground.get(); });
    result.font_size.set(40.0f);
    result.height.set(50.0f);
    result.horizontal_alignment.set(tk::TextHorizontalAlignment::Right);
    result.enabled.set(true);
    result.selection_background_color.set(tk::Color::from_rgb(0x00, 0x78, 0xd4));
    result.text_cursor_width.set(1.0f);
    result.selection_foreground_color.set_binding([g] { return g->system_palette->scheme_color.get(); });
    result.width.set_binding([p] { return (tk::len(p->window.width.get()) - 15 - 15).to_float(); });

    r.error_field.background.set_binding([theme] { return error_background(theme->is_dark.get()); });
    r.error_clip.clip.set(true);
    r.error_text_item.text.set_binding([p] { return p->error_text.get(); });
    r.error_text_item.color.set_binding([theme] { return error_foreground(theme->is_dark.get()); });
    r.error_text_item.font_size.set(20.0f);
    r.error_text_item.wrap.set(tk::TextWrap::WordWrap);
    r.error_text_item.width.set_binding([p] { return p->window.width.get(); });

    r.closing_line.border_color.set_binding([theme] { return theme->border.get(); });
    r.closing_line.border_width.set(1.0f);

    // Nothing changes these any more.
    r.window.title.set_constant();
    r.window.default_font_size.set_constant();
    r.focus_scope.enabled.set_constant();
    r.help_clip.clip.set_constant();
    r.slide_title.font_size.set_constant();
    r.slide_title.font_weight.set_constant();
    r.slide_title.horizontal_alignment.set_constant();
    r.slide_title.vertical_alignment.set_constant();
    result.font_size.set_constant();
    result.height.set_constant();
    result.enabled.set_constant();
    result.font_family.set_constant();
    result.font_weight.set_constant();
    result.horizontal_alignment.set_constant();
    result.vertical_alignment.set_constant();
    result.selection_background_color.set_constant();
    result.text_cursor_width.set_constant();
    r.error_clip.clip.set_constant();
    r.error_text_item.font_family.set_constant();
    r.error_text_item.font_size.set_constant();
    r.error_text_item.font_italic.set_constant();
    r.error_text_item.wrap.set_constant();
    r.closing_line.background.set_constant();
    r.closing_line.border_radius.set_constant();
    r.closing_line.border_width.set_constant();
}

MainWindowRecord& record_of_tree(const tk::ItemTreeRc& tree) {
    MainWindowRecord* record = tk::record_of<MainWindowTree>(tree.borrow());
    if (!record) tk::fatal("not a main window");
    return *record;
}

// The window as the key-input handler sees it for one key: holds the window
// strongly, so it stays for the duration of the key.
class WindowContractAdapter final : public WindowContract {
public:
    explicit WindowContractAdapter(tk::ItemTreeRc window) : window_(std::move(window)) {}

    bool help_visible() const override { return read<bool>([](R& r) { return r.help_visible.get(); }); }
    void set_help_visible(bool visible) override { write([&](R& r) { r.help_visible.set(visible); }); }
    std::int32_t help_slide() const override { return read<std::int32_t>([](R& r) { return r.help_slide.get(); }); }
    void set_help_slide(std::int32_t slide) override { write([&](R& r) { r.help_slide.set(slide); }); }
    std::int32_t slide_count() const override {
        return read<std::int32_t>([](R& r) { return r.host.globals->help_slides->slide_count.get(); });
    }
    std::vector<calc_tree::ExpressionPiece> expression_pieces() const override {
        return read<std::vector<calc_tree::ExpressionPiece>>([](R& r) {
            const PiecesModel model = r.expression_pieces.get();
            return model ? *model : std::vector<calc_tree::ExpressionPiece>();
        });
    }
    void set_expression_pieces(std::vector<calc_tree::ExpressionPiece> pieces) override {
        write([&](R& r) {
            r.expression_pieces.set(std::make_shared<const std::vector<calc_tree::ExpressionPiece>>(std::move(pieces)));
        });
    }
    void set_selected_id(std::int32_t id) override { write([&](R& r) { r.selected_id.set(id); }); }
    void set_scroll_offset(std::int32_t offset) override { write([&](R& r) { r.scroll_offset.set(offset); }); }
    void set_result_text(std::string text) override { write([&](R& r) { r.result_text.set(std::move(text)); }); }
    void set_error_text(std::string text) override { write([&](R& r) { r.error_text.set(std::move(text)); }); }

private:
    template <class T, class F>
    T read(F f) const {
        return f(record_of_tree(window_));
    }
    template <class F>
    void write(F f) {
        f(record_of_tree(window_));
    }

    tk::ItemTreeRc window_;
};

}  // namespace

MainWindowRecord::MainWindowRecord(std::shared_ptr<Globals> globals)
    : host{{}, std::move(globals)},
      theme_key(host, {8, 9, 10}, {"", icon_image(Icon::Palette), 1.0f}),
      help_key(host, {12, 13, 14}, {"", icon_image(Icon::Information), 1.0f}),
      left_key(host, {30, 31, 32}, {"", icon_image(Icon::ChevronLeft), 10.0f}),
      right_key(host, {34, 35, 36}, {"", icon_image(Icon::ChevronRight), 10.0f}),
      input_field(host, node::kInputPieces),
      separators{tk::Conditional([this] { return make_separator(*this, 0, node::kSeparator1); }),
                 tk::Conditional([this] { return make_separator(*this, 4, node::kSeparator2); }),
                 tk::Conditional([this] { return make_separator(*this, 10, node::kSeparator3); })} {}

MainWindow::MainWindow(tk::ItemTreeRc tree) : tree_(std::move(tree)) { record_of_tree(tree_); }

MainWindowRecord& MainWindow::record() const { return record_of_tree(tree_); }

std::string MainWindow::result_text() const { return record().result_text.get(); }
void MainWindow::set_result_text(std::string text) const { record().result_text.set(std::move(text)); }
std::string MainWindow::error_text() const { return record().error_text.get(); }
void MainWindow::set_error_text(std::string text) const { record().error_text.set(std::move(text)); }
bool MainWindow::help_visible() const { return record().help_visible.get(); }
void MainWindow::set_help_visible(bool visible) const { record().help_visible.set(visible); }
std::int32_t MainWindow::help_slide() const { return record().help_slide.get(); }
void MainWindow::set_help_slide(std::int32_t slide) const { record().help_slide.set(slide); }
std::int32_t MainWindow::selected_id() const { return record().selected_id.get(); }
void MainWindow::set_selected_id(std::int32_t id) const { record().selected_id.set(id); }
std::int32_t MainWindow::scroll_offset() const { return record().scroll_offset.get(); }
void MainWindow::set_scroll_offset(std::int32_t offset) const { record().scroll_offset.set(offset); }
PiecesModel MainWindow::expression_pieces() const { return record().expression_pieces.get(); }
void MainWindow::set_expression_pieces(PiecesModel pieces) const { record().expression_pieces.set(std::move(pieces)); }

void MainWindow::on_key_input(std::function<void(std::string_view)> handler) const {
    record().key_input.set_handler([handler = std::move(handler)](std::string key) { handler(key); });
}
void MainWindow::invoke_key_input(std::string key) const { record().key_input.call(std::move(key)); }

Theme& MainWindow::theme() const { return *record().host.globals->theme; }
HelpSlides& MainWindow::help_slides() const { return *record().host.globals->help_slides; }

tk::platform::PlatformWindowAdapter& MainWindow::adapter() const {
    return tk::platform::platform_adapter(*record().host.globals->adapter_slot.get_or_init());
}

std::variant<MainWindow, tk::platform::PlatformError> main_window_new(WindowSetup setup) {
    if (std::optional<tk::platform::PlatformError> error = tk::platform::ensure_backend()) return *error;
    auto options = std::make_shared<WindowSetup>(std::move(setup));
    std::shared_ptr<Globals> globals = make_globals([options] {
        tk::platform::WindowOptions window_options;
        window_options.color_scheme = std::move(options->color_scheme);
        window_options.drive_clock = options->drive_clock;
        return tk::platform::PlatformWindowAdapter::create(std::move(window_options));
    });
    tk::ItemTreeRc tree = tk::make_item_tree<MainWindowTree>(globals);
    MainWindowRecord& record = record_of_tree(tree);
    main_window_init(record);

    const tk::WindowAdapterSlot::Created created = globals->adapter_slot.try_get_or_init();
    if (!created.adapter) return tk::platform::PlatformError{created.error};
    tk::platform::PlatformWindowAdapter& adapter = tk::platform::platform_adapter(*created.adapter);
    adapter.set_component(tree);

    start_expression_view(record.input_field);
    if (const auto error = adapter.register_font_from_memory(tk::fonts::space_mono_regular())) {
        tk::fatal("the renderer refused the embedded font: " + error->description);
    }
    adapter.set_focus_item(tree, node::kFocusScope);
    return MainWindow(std::move(tree));
}

std::optional<tk::platform::PlatformError> main_window_run(const MainWindow& window) {
    tk::platform::PlatformWindowAdapter& adapter = window.adapter();
    if (auto error = adapter.show()) return error;
    if (auto error = adapter.run_event_loop()) return error;
    return adapter.hide();
}

WeakWindow weak_window(const MainWindow& window) {
    return [weak = window.tree().downgrade()]() -> std::shared_ptr<WindowContract> {
        tk::ItemTreeRc tree = weak.upgrade();
        if (!tree) return nullptr;
        return std::make_shared<WindowContractAdapter>(std::move(tree));
    };
}

}  // namespace calc::ui
