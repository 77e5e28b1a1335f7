/*
 * Builds the main window's item tree and answers the toolkit's questions about it: where an item
 * stands, how much room the window needs and what a screen reader is told. The answers are read
 * from the properties of one `MainWindowRecord`, whose layouts are attached elsewhere, so geometry
 * follows them without being stored here. Indices inside an embedded component are turned into
 * that component's own numbering and passed on to it. The record's constructor gives the
 * components their places in the tree, and the tree's `init` then fills in the weak handle to the
 * tree. The separators are trees of their own, made through the record's conditionals; they copy
 * that handle, so `init` must have run before one is made.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "icons.hpp"
#include "part_tree.hpp"
#include "support.hpp"
#include "toolkit/core/fatal.hpp"
#include "toolkit/tree/item_tree_family.hpp"
#include "window_internal.hpp"
#include "window_tree.hpp"

namespace calc::ui {
namespace {

using tk::LayoutInfo;
using tk::Orientation;

// ---------------------------------------------------------------------------
// Separator lines: one-item trees, 1 high, across the window, in `border`.

struct SeparatorRecord {
    SeparatorRecord(MainWindowRecord* w, std::uint32_t c, std::uint32_t node)
        : link{w->host.self, node, w->host.globals}, window(w), cell(c) {}
    tk::BorderRectangle line;
    PartPlace link;
    // A plain pointer that keeps nothing alive: it may be followed only while `link.owner` can be
    // upgraded.
    MainWindowRecord* window;
    std::uint32_t cell;  // its cell in the main column
    // Weak, because this record belongs to the very tree the handle names; a strong one would be a
    // cycle that is never freed.
    tk::ItemTreeWeak self;
};

struct Separator : PartTree<SeparatorRecord, &SeparatorRecord::line, tk::AccessibleRole::None> {
    static LayoutInfo layout_info(Record&, Orientation orientation) {
        // Equal minimum and maximum pin the line to 1 whatever space is left over. Sideways it
        // asks for nothing special and gets its width from the geometry below.
        if (orientation == Orientation::Vertical) return {.max = 1.0f, .min = 1.0f, .stretch = 1.0f};
        return tk::kCellDefaultLayoutInfo;
    }
    static tk::Rect item_geometry(Record& r, std::uint32_t index) {
        if (index != 0) return {};
        // The upgraded handle is held until the function returns, which keeps the window's record
        // valid for the reads below. If the window is gone, the line still reports its height of 1
        // but touches nothing of the record.
        const tk::ItemTreeRc owner = r.link.owner.upgrade();
        if (!owner) return {0.0f, 0.0f, 0.0f, 1.0f};
        return {0.0f, r.window->main_layout.get().instance_position(r.cell), r.window->window.width.get(), 1.0f};
    }
};

tk::ItemTreeRc make_separator(MainWindowRecord& r, std::uint32_t cell, std::uint32_t parent) {
    return tk::untracked([&] {
        tk::ItemTreeRc line = tk::make_item_tree<Separator>(&r, cell, parent);
        SeparatorRecord& s = *tk::record_of<Separator>(line.borrow());
        // The brush is read from the theme when the binding is evaluated, so a line that is
        // already shown takes on the new border colour when the theme changes.
        s.line.border_color.set_binding(
            while_alive<tk::Brush>(&s.self, [g = s.link.globals.get()] { return g->theme->border.get(); }));
        s.line.border_width.set_constant(1.0f);
        s.line.background.set_constant();  // the defaults, kept
        s.line.border_radius.set_constant();
        return line;
    });
}

// ---------------------------------------------------------------------------
// The window root's tree.

struct MainWindowTree {
    using Record = MainWindowRecord;
    // References to the shared tables, not copies, so the tree and the code that looks nodes up by
    // number work from the same data.
    static constexpr const auto& nodes = WindowTree::nodes;
    static constexpr const auto& items = WindowTree::items;

    static tk::WindowAdapterSlot* adapter_slot(Record& r) { return &r.host.globals->adapter_slot; }
    // Stores the tree's handle for the window's parts and for the globals. Both are weak since the
    // tree owns this record, and a strong handle to itself would keep the window from ever being
    // freed. The constructor cannot do this, as the tree's handle does not exist yet while the
    // record is built.
    static void init(Record& r, const tk::ItemTreeRc& self) {
        r.host.self = self.downgrade();
        r.host.globals->window = self.downgrade();
    }
    // This tree is the root, so there is no parent to embed it in.
    static bool embed_in_parent(Record&, const tk::ItemTreeWeak&, std::uint32_t) { return false; }

    static LayoutInfo layout_info(Record& r, Orientation orientation) {
        return orientation == Orientation::Horizontal ? r.window_info_horizontal.get() : r.window_info_vertical.get();
    }

    static tk::DynamicNode* dynamic_node(Record& r, std::uint32_t index) { return WindowTree::dynamic_node(&r, index); }

    static tk::Rect item_geometry(Record& r, std::uint32_t index) {
        const float w = r.window.width.get();
        // The layouts are wrapped in lambdas so that a query evaluates just the one its item
        // needs. Reading them all up front would make the place of every item depend on every
        // layout.
        const auto outer = [&] { return r.outer_layout.get(); };
        const auto main = [&] { return r.main_layout.get(); };
        const auto column = [&] { return r.help_column_layout.get(); };
        const auto header = [&] { return r.header_layout.get(); };
        // Slides and component interiors are ranges of indices, so they are tested before the
        // switch, which handles single nodes. `local` turns a window index into one counted within
        // the component.
        for (std::uint32_t k = 0; k < node::kSlides.size(); ++k) {
            if (index == node::kSlides[k]) return {r.strip_layout.get().position(k), 0.0f, kSlideWidth, kSlideHeight};
            if (node::kSlideInteriors[k].contains(index)) {
                return slide_item_geometry(r.slides, k, node::kSlideInteriors[k].local(index));
            }
        }
        if (node::kInputFieldInterior.contains(index)) {
            return expression_view_item_geometry(r.input_field, node::kInputFieldInterior.local(index));
        }
        if (node::kKeypadInterior.contains(index)) {
            return keypad_item_geometry(r.keypad, node::kKeypadInterior.local(index));
        }
        switch (index) {
            case node::kWindow:
            case node::kFocusScope: return {0.0f, 0.0f, w, r.window.height.get()};
            case node::kTopRow: return {0.0f, outer().position(cell::kTopRow), w, outer().size(cell::kTopRow)};
            case node::kMainColumn:
                return {0.0f, outer().position(cell::kMainColumn), w, outer().size(cell::kMainColumn)};
            case node::kKeypad: return {0.0f, outer().position(cell::kKeypad), w, outer().size(cell::kKeypad)};
            // The cell gives the key's x, and 5 is its distance from the top: with a key height of
            // 30 and 5 below it, this makes up the top row's 40.
            case node::kThemeKey: return key_rect(r.theme_key, r.top_row_layout.get().position(cell::kThemeKey), 5.0f);
            case node::kHelpKey: return key_rect(r.help_key, r.top_row_layout.get().position(cell::kHelpKey), 5.0f);
            case node::kThemeTouch: return key_touch_rect(r.theme_key);
            case node::kHelpTouch: return key_touch_rect(r.help_key);
            // The height comes from the animated property and not from the cell, as does the
            // clip's below. Halfway through opening both are 230, so the content is cut exactly at
            // the panel's edge, and a closed panel shows none of it.
            case node::kHelpPanel: return {0.0f, main().position(cell::kHelpPanel), w, r.help_panel_height.get()};
            case node::kInputField:
                return {0.0f, r.input_field.y.get(), r.input_field.width.get(), kExpressionViewHeight};
            case node::kResultField:
                return {0.0f, main().position(cell::kResultField), w, main().size(cell::kResultField)};
            case node::kErrorField: return {0.0f, main().position(cell::kErrorField), w, r.error_field_height.get()};
            case node::kClosingLine: return {0.0f, main().position(cell::kClosingLine), w, 1.0f};
            case node::kHelpClip: return {0.0f, 0.0f, r.help_panel_width.get(), r.help_panel_height.get()};
            case node::kHeaderRow:
                return {0.0f, column().position(cell::kHeaderRow), r.help_panel_width.get(),
                        column().size(cell::kHeaderRow)};
            case node::kSlidesArea:
                return {0.0f, column().position(cell::kSlidesArea), r.help_panel_width.get(),
                        column().size(cell::kSlidesArea)};
            case node::kLeftKey: return key_rect(r.left_key, header().position(cell::kLeftKey), 5.0f);
            case node::kSlideTitle:
                return {header().position(cell::kSlideTitle), 5.0f, r.slide_title.width.get(),
                        r.slide_title.height.get()};
            case node::kRightKey: return key_rect(r.right_key, header().position(cell::kRightKey), 5.0f);
            case node::kLeftTouch: return key_touch_rect(r.left_key);
            case node::kRightTouch: return key_touch_rect(r.right_key);
            // Paging moves the strip as a whole by its x; the slides keep their places within it.
            case node::kSlideStrip:
                return {r.strip_x.get(), 0.0f, r.strip_width.get(), column().size(cell::kSlidesArea)};
            case node::kResultText:
                return {15.0f, r.result_layout.get().position(cell::kResultText), r.result_text_input.width.get(),
                        r.result_text_input.height.get()};
            case node::kErrorClip: return {0.0f, 0.0f, r.help_panel_width.get(), r.error_field_height.get()};
            case node::kErrorText: return {0.0f, r.error_text_y.get(), w, r.error_text_item.height.get()};
            // Nodes without a case get an empty rectangle. The separators are among them: their
            // geometry comes from their own trees.
            default: return {};
        }
    }

    static tk::AccessibleRole accessible_role(Record&, std::uint32_t index) {
        return tk::declared_accessible_role<WindowTree>(index);
    }

    // Returns false when the item has no such string and leaves `result` as it was, so a caller
    // must look at the return value before using the text.
    static bool accessible_label(Record& r, std::uint32_t index, tk::AccessibleStringProperty what,
                                 std::string& result) {
        using What = tk::AccessibleStringProperty;
        if (index == node::kSlideTitle && what == What::Label) {
            result = r.slide_title.text.get();
            return true;
        }
        for (std::uint32_t k = 0; k < node::kSlideInteriors.size(); ++k) {
            if (!node::kSlideInteriors[k].contains(index)) continue;
            // Once the slide that holds the index is found its answer is final, and an empty
            // optional ends the search with false.
            std::optional<std::string> text =
                slide_accessible_text(r.slides, k, node::kSlideInteriors[k].local(index), what);
            if (!text) return false;
            result = std::move(*text);
            return true;
        }
        if (index == node::kResultText) {
            if (what == What::Value) {
                result = r.result_text_input.text.get();
                return true;
            }
            // The result can be focused and read but not edited, so it reports both states as
            // true. It gets no label here, which is why it appears with an empty name.
            if (what == What::Enabled || what == What::ReadOnly) {
                result = "true";
                return true;
            }
        }
        return false;
    }
};

// The window's own keys: each size stated once, here; their cells,
// rectangles and parts read it from the key.
constexpr tk::Size kThemeKeySize{90.0f, 30.0f};
constexpr tk::Size kHelpKeySize{60.0f, 30.0f};
constexpr tk::Size kHeaderKeySize{50.0f, 50.0f};

// Where each component stands in the window's tree.
ComponentPlace place_of(const PartHost& host, std::uint32_t node) { return {host, WindowTree::base_at(node)}; }

template <std::size_t... K>
auto slide_places(const PartHost& host, std::index_sequence<K...>) {
    // Expands to one place per slide, in slide order, so element k of the tuple belongs to node
    // `kSlides[k]`.
    return std::tuple{place_of(host, node::kSlides[K])...};
}

}  // namespace

// Members are initialised in the order they are declared, and the places below are made from
// `host`, so `host` must stay the first member of the record. Its handle to the tree is still
// empty here and is set by the tree's `init`. The separators' lambdas capture `this`, which is
// sound because the record can be neither copied nor assigned; they merely store how to make a
// line, and no separator exists yet when the constructor returns.
MainWindowRecord::MainWindowRecord(std::shared_ptr<Globals> globals)
    : host{{}, std::move(globals)},
      theme_key(place_of(host, node::kThemeKey),
                {.icon = icon_image(Icon::Palette), .content_padding = 1.0f, .size = kThemeKeySize}),
      help_key(place_of(host, node::kHelpKey),
               {.icon = icon_image(Icon::Information), .content_padding = 1.0f, .size = kHelpKeySize}),
      left_key(place_of(host, node::kLeftKey),
               {.icon = icon_image(Icon::ChevronLeft), .content_padding = 10.0f, .size = kHeaderKeySize}),
      right_key(place_of(host, node::kRightKey),
                {.icon = icon_image(Icon::ChevronRight), .content_padding = 10.0f, .size = kHeaderKeySize}),
      slides(slide_places(host, std::make_index_sequence<kSlideCount>{})),
      input_field(place_of(host, node::kInputField)),
      keypad(place_of(host, node::kKeypad)),
      separators{tk::Conditional([this] { return make_separator(*this, cell::kSeparator1, node::kSeparator1); }),
                 tk::Conditional([this] { return make_separator(*this, cell::kSeparator2, node::kSeparator2); }),
                 tk::Conditional([this] { return make_separator(*this, cell::kSeparator3, node::kSeparator3); })} {}

tk::ItemTreeRc make_main_window_tree(std::shared_ptr<Globals> globals) {
    // The globals are handed on to the record's constructor, so the record is created together
    // with its tree and lives inside it.
    return tk::make_item_tree<MainWindowTree>(std::move(globals));
}

MainWindowRecord& record_of_tree(const tk::ItemTreeRc& tree) {
    // The lookup gives null for a tree of another type. The reference returned points into the
    // tree, so the caller has to hold the tree for as long as it uses the record.
    MainWindowRecord* record = tk::record_of<MainWindowTree>(tree.borrow());
    if (!record) tk::fatal("not a main window");
    return *record;
}

}  // namespace calc::ui
