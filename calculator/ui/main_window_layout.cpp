/*
 * Binds the window's geometry as a net of dependent properties. Each box has a function listing
 * its cells, and `bind_box` derives from it both the solved layout and the size constraints the
 * box reports. Constraints flow inward to outward, from the result text through the main column to
 * the outer box and the window; sizes flow back, the window's height being divided by
 * `outer_layout` and the main column's share by `main_layout`. The constraints must never read the
 * solved sizes of their own box, since that would close a loop. Animated heights enter as cells,
 * so the column is solved again as they change.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "support.hpp"
#include "toolkit/core/numeric.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "window_internal.hpp"
#include "window_tree.hpp"

namespace calc::ui {
namespace {

using tk::LayoutInfo;
using tk::Orientation;

// NaN is tested first because `std::max(NaN, 0.0f)` returns its first argument when the comparison
// is false, and so would pass the NaN on. A value of -3 gives 0.
float nonnegative(float value) { return std::isnan(value) ? 0.0f : std::max(value, 0.0f); }

// ---------------------------------------------------------------------------
// Initialisation.

std::vector<LayoutInfo> part_infos(tk::Conditional& part, Orientation orientation) {
    // The instances have to match the condition before they are counted; otherwise a separator
    // just switched on or off would be measured in its old state.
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
    // `groups` describes ranges inside `cells`, so cells must be appended in their order on the
    // axis and not inserted or removed before a recorded group.
    std::vector<LayoutInfo> cells;
    std::vector<tk::CellGroup> groups;

    void add(const LayoutInfo& info) { cells.push_back(info); }
    void add_group(tk::Conditional& part, Orientation orientation) {
        const std::vector<LayoutInfo> infos = part_infos(part, orientation);
        // The start is taken before the cells are appended. In the vertical main column with the
        // help panel hidden, the first separator has no instances and gives {0, 0}, the panel
        // becomes cell 0 and the second separator gives {1, 0}. An empty group is still recorded,
        // so the solver is told of the gap.
        groups.push_back({static_cast<std::uint32_t>(cells.size()), static_cast<std::uint32_t>(infos.size())});
        cells.insert(cells.end(), infos.begin(), infos.end());
    }
};

// With both percentages at 100 the cell can be neither narrower nor wider than the space across
// the column.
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
        // This order differs from the vertical one. These cells serve only the constraints across
        // the column, and `bind_box` passes on no groups for those.
        c.cells = {spanning(r.help_column_info_horizontal.get()), tk::kCellDefaultLayoutInfo,
                   r.result_info_horizontal.get(), spanning(r.error_info_horizontal.get())};
        for (tk::Conditional& line : r.separators) c.add_group(line, orientation);
        return c;
    }
    c.add_group(r.separators[0], orientation);
    const LayoutInfo panel = r.help_column_info_vertical.get();
    const float panel_height = r.help_panel_height.get();
    // Equal `min` and `max` pin the cell to the animated height: halfway through an animation from
    // 0 to 200 it would be exactly 100, whatever the help column inside prefers.
    c.add({.max = panel_height,
           .max_percent = tk::min_ignoring_nan(panel.max_percent, 100.0f),
           .min = panel_height,
           .min_percent = nonnegative(panel.min_percent),
           .preferred = nonnegative(panel.preferred),
           .stretch = tk::min_ignoring_nan(panel.stretch, 1.0f)});
    c.add_group(r.separators[1], orientation);
    c.add({.max = kExpressionViewHeight, .min = kExpressionViewHeight, .stretch = 1.0f});
    c.add(r.result_info_vertical.get());
    c.add_group(r.separators[2], orientation);
    LayoutInfo error = r.error_info_vertical.get();
    // Pinned to the animated height, not the text's own, so the band opens and closes gradually
    // and ends at 0 when the error text is empty.
    error.max = error.min = r.error_field_height.get();
    c.add(error);
    c.add({.max = 1.0f, .min = 1.0f, .stretch = 1.0f});
    return c;
}

// Left key, slide title, right key; the keys at their size.
BoxCells header_cells(MainWindowRecord& r, Orientation orientation) {
    return {{fixed_key_cell(r.left_key, orientation), text_info(r.slide_title, orientation, *r.host.globals),
             fixed_key_cell(r.right_key, orientation)},
            {}};
}

// The theme key and the help key at their sizes.
BoxCells top_row_cells(MainWindowRecord& r, Orientation orientation) {
    return {{fixed_key_cell(r.theme_key, orientation), fixed_key_cell(r.help_key, orientation)}, {}};
}

// The header row above the slide strip, which takes the rest.
BoxCells help_column_cells(MainWindowRecord& r, Orientation orientation) {
    const LayoutInfo header =
        orientation == Orientation::Vertical ? r.header_info_vertical.get() : r.header_info_horizontal.get();
    return {{header, tk::kCellDefaultLayoutInfo}, {}};
}

// The slides side by side, each exactly 300.
BoxCells strip_cells(MainWindowRecord&, Orientation) {
    return {std::vector<LayoutInfo>(kSlideCount, {.max = kSlideWidth, .min = kSlideWidth, .preferred = kSlideWidth}),
            {}};
}

// The result text, exactly as high as it is set.
BoxCells result_cells(MainWindowRecord& r, Orientation orientation) {
    LayoutInfo cell = text_info(r.result_text_input, orientation, *r.host.globals);
    // Only the height is pinned, to the 50 that `main_window_init` sets; along the width the cell
    // keeps the measured text's constraints.
    if (orientation == Orientation::Vertical) cell.max = cell.min = r.result_text_input.height.get();
    return {{cell}, {}};
}

// The top row, the main column, the keypad.
BoxCells outer_cells(MainWindowRecord& r, Orientation orientation) {
    if (orientation == Orientation::Vertical) {
        return {{r.top_row_info_vertical.get(), r.main_info_vertical.get(), r.keypad.info_vertical.get()}, {}};
    }
    return {{r.top_row_info_horizontal.get(), r.main_info_horizontal.get(), r.keypad.info_horizontal.get()}, {}};
}

// The window's own constraints: the column's, never below 350 × 520.
LayoutInfo window_info(const LayoutInfo& i, float minimum) {
    // `min` is the given value outright and `i.min` is not read. The other fields are bounded,
    // with NaN giving way to the bound.
    return {.max = tk::min_ignoring_nan(i.max, tk::kUnboundedMax),
            .max_percent = tk::min_ignoring_nan(i.max_percent, 100.0f),
            .min = minimum,
            .min_percent = tk::max_ignoring_nan(i.min_percent, 0.0f),
            .preferred = tk::max_ignoring_nan(i.preferred, 0.0f),
            .stretch = tk::min_ignoring_nan(i.stretch, 0.0f)};
}

// The percentages keep their defaults here; `main_column_cells` sets them to 100 for the
// horizontal case through `spanning`.
LayoutInfo clamped_error_info(const LayoutInfo& m) {
    return {.max = tk::min_ignoring_nan(m.max, tk::kUnboundedMax),
            .min = tk::max_ignoring_nan(m.min, 0.0f),
            .preferred = tk::max_ignoring_nan(m.preferred, 0.0f),
            .stretch = tk::min_ignoring_nan(m.stretch, 1.0f)};
}

// A box of the window: its solve along its axis and its two layout infos,
// all from one description of its cells.
struct Box {
    Orientation axis;
    float spacing = 0.0f;
    float padding = 0.0f;  // before and after alike
    tk::LayoutAlignment alignment = tk::LayoutAlignment::Stretch;
    // Called at each evaluation, with `axis` for the solve and the constraints along it, and with
    // the other axis for those across, so one function has to answer for both orientations.
    BoxCells (*cells)(MainWindowRecord&, Orientation);
};

// Installs up to three bindings from one description. `size` is a callable read inside the solve,
// which makes the layout follow the available space. `box` is captured by value because callers
// pass a temporary.
template <class Size>
void bind_box(MainWindowRecord* p, const Box& box, tk::Property<tk::LayoutCache>& layout, Size size,
              tk::Property<LayoutInfo>& along, tk::Property<LayoutInfo>* across) {
    layout.set_binding([p, box, size] {
        const BoxCells c = box.cells(*p, box.axis);
        return tk::solve_box_layout({.size = size(),
                                     .spacing = box.spacing,
                                     .padding_before = box.padding,
                                     .padding_after = box.padding,
                                     .alignment = box.alignment,
                                     .cells = c.cells,
                                     .groups = c.groups});
    });
    // Reads the cells but neither `size` nor `layout`, which lets an enclosing box use this result
    // while it works out the size it will hand down.
    along.set_binding([p, box] {
        return tk::box_layout_info_along(box.cells(*p, box.axis).cells, box.spacing, box.padding, box.padding,
                                         box.alignment);
    });
    // A null `across` leaves the constraints on the other axis unbound.
    if (!across) return;
    const Orientation cross = box.axis == Orientation::Horizontal ? Orientation::Vertical : Orientation::Horizontal;
    // The spacing is left out: it separates cells along the axis and adds nothing across it.
    across->set_binding(
        [p, box, cross] { return tk::box_layout_info_across(box.cells(*p, cross).cells, box.padding, box.padding); });
}

}  // namespace

// The order of these calls carries no data from one to the next: each only installs bindings,
// linked through the record's properties.
void init_layouts(MainWindowRecord& r) {
    MainWindowRecord* p = &r;
    const auto width = [p] { return p->window.width.get(); };
    using A = tk::LayoutAlignment;
    // As constexpr values passed by value, these can be used in the lambdas below without being
    // captured.
    constexpr Orientation kX = Orientation::Horizontal;
    constexpr Orientation kY = Orientation::Vertical;

    bind_box(
        p, {.axis = kY, .alignment = A::Stretch, .cells = outer_cells}, r.outer_layout,
        [p] { return p->window.height.get(); }, r.outer_info_vertical, &r.outer_info_horizontal);
    r.window_info_horizontal.set_binding([p] { return window_info(p->outer_info_horizontal.get(), 350.0f); });
    r.window_info_vertical.set_binding([p] { return window_info(p->outer_info_vertical.get(), 520.0f); });

    r.top_row_width.set_binding(width);
    bind_box(
        p, {.axis = kX, .padding = 5, .alignment = A::SpaceBetween, .cells = top_row_cells}, r.top_row_layout,
        [p] { return p->top_row_width.get(); }, r.top_row_info_horizontal, &r.top_row_info_vertical);
    bind_box(
        p, {.axis = kY, .alignment = A::Stretch, .cells = main_column_cells}, r.main_layout,
        [p] { return p->outer_layout.get().size(cell::kMainColumn); }, r.main_info_vertical, &r.main_info_horizontal);

    r.help_panel_width.set_binding(width);
    r.header_row_width.set_binding([p] { return p->help_panel_width.get(); });
    bind_box(
        p, {.axis = kY, .alignment = A::Stretch, .cells = help_column_cells}, r.help_column_layout,
        [p] { return p->help_panel_height.get(); }, r.help_column_info_vertical, &r.help_column_info_horizontal);
    bind_box(
        p, {.axis = kX, .padding = 5, .alignment = A::SpaceBetween, .cells = header_cells}, r.header_layout,
        [p] { return p->header_row_width.get(); }, r.header_info_horizontal, &r.header_info_vertical);
    // Slides 300 wide, one window width apart: the strip steps by the width.
    const auto strip_spacing = [p] { return (tk::len(p->header_row_width.get()) - kSlideWidth).to_float(); };
    // With a header row 350 wide the spacing is 50, so neighbouring slides start 350 apart and
    // only one fits the panel at a time.
    r.strip_info.set_binding([p, strip_spacing] {
        return tk::box_layout_info_along(strip_cells(*p, kX).cells, strip_spacing(), 0.0f, 0.0f, A::Stretch);
    });
    r.strip_layout.set_binding([p, strip_spacing] {
        const BoxCells c = strip_cells(*p, kX);
        return tk::solve_box_layout({.size = p->strip_width.get(),
                                     .spacing = strip_spacing(),
                                     .alignment = A::Stretch,
                                     .cells = c.cells,
                                     .groups = {}});
    });
    // At least as wide as the header row. It reads `strip_info`, not `strip_layout`, because the
    // latter is solved from this width. The NaN test is needed as `std::max` would return a NaN
    // given first.
    r.strip_width.set_binding([p] {
        const float preferred = p->strip_info.get().preferred;
        const float header = p->header_row_width.get();
        return std::isnan(preferred) ? header : std::max(preferred, header);
    });
    // The current slide centred in the panel.
    r.strip_x.set_binding([p] {
        const double step = p->header_row_width.get();
        // At a width of 350, slide 0 puts the strip at 25. Slide 1 puts it at 25 - 350 = -325, and
        // as that slide starts 350 into the strip, it too appears at 25.
        return static_cast<float>((step - kSlideWidth) * 0.5 - static_cast<double>(p->help_slide.get()) * step);
    });
    bind_box(
        p, {.axis = kY, .alignment = A::Stretch, .cells = result_cells}, r.result_layout,
        [p] { return p->main_layout.get().size(cell::kResultField); }, r.result_info_vertical,
        &r.result_info_horizontal);

    // The error text wraps at the window's width; its band opens to its height.
    const auto error_measure = [p](Orientation orientation) {
        return text_info(p->error_text_item, orientation, *p->host.globals);
    };
    r.error_info_horizontal.set_binding([error_measure] { return clamped_error_info(error_measure(kX)); });
    r.error_info_vertical.set_binding([error_measure] { return clamped_error_info(error_measure(kY)); });
    r.error_text_item.height.set_binding([p, error_measure] {
        // Returned before measuring, so that an empty text closes the band whatever height the
        // measurement would report for it.
        if (p->error_text.get().empty()) return 0.0f;
        return error_measure(kY).preferred;
    });
    // The text's height changes at once and this one follows over the animation; the column uses
    // this one, so the layout does not jump.
    tk::set_animated_binding<float>(
        r.error_field_height, [p] { return p->error_text_item.height.get(); }, kAnimation100ms);
    // Centres the text in the band. While the band is at 10 and the text is 24 high, the offset is
    // -7 and the text overhangs equally at both ends; once the band is fully open it is 0.
    r.error_text_y.set_binding([p] {
        return ((tk::len(p->error_field_height.get()) - tk::len(p->error_text_item.height.get())) * 0.5).to_float();
    });
}

}  // namespace calc::ui
