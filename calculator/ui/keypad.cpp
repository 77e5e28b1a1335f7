#include "keypad.hpp"

#include <algorithm>
#include <utility>

#include "toolkit/core/numeric.hpp"

namespace calc::ui {
namespace {

using tk::LayoutInfo;
using tk::Orientation;

constexpr float kSpacing = 5.0f;
constexpr float kPadding = 15.0f;
// Inside a key: around its content row.
constexpr float kContentPadding = 10.0f;

// The keypad numbered from its own declaration: local node k is its k-th
// node below its root.
using KeypadTree = tk::ComponentTree<Keypad>;
constexpr auto kKeyNodes = KeypadTree::family<kKeypadKeyCount>("keypad_key");
static_assert(std::ranges::all_of(kKeyNodes,
                                  [](std::uint32_t n) { return KeypadTree::embeds<tk::ComponentTree<KeyButton>>(n); }));

template <std::size_t... K>
std::array<KeyButton, kKeypadKeyCount> make_keys(const ComponentPlace& place, std::index_sequence<K...>) {
    const auto setup = [](const KeypadKey& key) {
        return KeyButtonSetup{.label = std::string(key.label),
                              .icon = key.icon ? icon_image(*key.icon) : tk::Image{},
                              .content_padding = kContentPadding};
    };
    return {KeyButton(place.inner(KeypadTree::base_at(kKeyNodes[K])), setup(kKeypadKeys[K]))...};
}

std::vector<tk::GridCellRecord> cell_records() {
    std::vector<tk::GridCellRecord> records;
    for (const KeypadKey& key : kKeypadKeys) {
        records.push_back({.new_row = key.new_row, .column = key.column, .column_span = key.column_span});
    }
    return records;
}

// What a key asks of the grid along one axis: its content row's needs, but
// never more than one share of stretch. Across the keypad a key asks for no
// width at all: the columns share the keypad's width.
LayoutInfo cell_constraint(const LayoutInfo& row, Orientation orientation) {
    const bool along_x = orientation == Orientation::Horizontal;
    return {.max = tk::min_ignoring_nan(row.max, tk::kUnboundedMax),
            .max_percent = tk::min_ignoring_nan(row.max_percent, 100.0f),
            .min = along_x ? 0.0f : tk::max_ignoring_nan(row.min, 0.0f),
            .min_percent = tk::max_ignoring_nan(row.min_percent, 0.0f),
            .preferred = along_x ? 0.0f : tk::max_ignoring_nan(row.preferred, 0.0f),
            .stretch = tk::min_ignoring_nan(row.stretch, 1.0f)};
}

std::array<LayoutInfo, kKeypadKeyCount> cell_constraints(Keypad& keypad, Orientation orientation) {
    std::array<LayoutInfo, kKeypadKeyCount> constraints;
    for (std::size_t k = 0; k < kKeypadKeyCount; ++k) {
        const KeyButton& key = keypad.keys[k];
        constraints[k] = cell_constraint(orientation == Orientation::Horizontal ? key.content_info_horizontal.get()
                                                                                : key.content_info_vertical.get(),
                                         orientation);
    }
    return constraints;
}

tk::LayoutCache solve(Keypad& keypad, Orientation orientation) {
    const GridCells cells = keypad.cells.get();
    const float size = orientation == Orientation::Horizontal ? keypad.width.get() : keypad.height.get();
    return tk::solve_grid_layout(
        {.size = size, .spacing = kSpacing, .padding_before = kPadding, .padding_after = kPadding, .cells = *cells},
        cell_constraints(keypad, orientation), orientation);
}

LayoutInfo grid_info(Keypad& keypad, Orientation orientation) {
    const GridCells cells = keypad.cells.get();
    return tk::grid_layout_info(*cells, cell_constraints(keypad, orientation), kSpacing, kPadding, kPadding,
                                orientation);
}

// Each local node of the keypad: a key, a key's touch area, or neither (the
// parts' dynamic nodes), as the window's declaration places them, with the
// key's cell in the grid.
struct LocalNode {
    enum class What : std::uint8_t { None, Key, Touch } what = What::None;
    std::uint32_t cell = 0;
};

constexpr auto kLocalNodes = [] {
    std::array<LocalNode, KeypadTree::kNodeCount> nodes{};
    for (std::uint32_t n = 1; n < KeypadTree::kNodeCount; ++n) {
        const std::string_view name = KeypadTree::name_of(n);
        const LocalNode::What what = name == "keypad_key" ? LocalNode::What::Key
                                     : name == "touch"    ? LocalNode::What::Touch
                                                          : LocalNode::What::None;
        const std::uint32_t key = what == LocalNode::What::Touch ? KeypadTree::nodes[n].parent : n;
        nodes[n] = {what, KeypadTree::cell_of(key)};
    }
    return nodes;
}();

}  // namespace

Keypad::Keypad(const ComponentPlace& place)
    : keys(make_keys(place, std::make_index_sequence<kKeypadKeyCount>{})), host(place.host) {}

void init_keypad(Keypad& keypad) {
    Keypad* p = &keypad;
    keypad.horizontal_layout.set_binding([p] { return solve(*p, Orientation::Horizontal); });
    keypad.vertical_layout.set_binding([p] { return solve(*p, Orientation::Vertical); });
    keypad.cells.set_binding([] {
        const std::vector<tk::GridCellRecord> records = cell_records();
        return std::make_shared<const std::vector<tk::GridCell>>(tk::organise_grid(records));
    });
    keypad.info_horizontal.set_binding([p] { return grid_info(*p, Orientation::Horizontal); });
    keypad.info_vertical.set_binding([p] { return grid_info(*p, Orientation::Vertical); });

    for (std::size_t k = 0; k < kKeypadKeyCount; ++k) {
        const KeypadKey& spec = kKeypadKeys[k];
        KeyButton& key = keypad.keys[k];
        key.clicked.set_handler([p, code = spec.code] { p->key_pressed.call(std::string(code)); });
        // The keys are the keypad's children in table order: key k is cell k.
        key.width.set_binding([p, k] { return p->horizontal_layout.get().size(k); });
        key.height.set_binding([p, k] { return p->vertical_layout.get().size(k); });
        key.key_bind.set_constant(std::string(spec.key_bind));
        key.active.set_constant(spec.accent);
        init_key_button(key);
    }
}

tk::Rect keypad_item_geometry(Keypad& keypad, std::uint32_t local_node) {
    if (local_node >= kLocalNodes.size()) return {};
    const LocalNode& n = kLocalNodes[local_node];
    // The keys are the keypad's children in table order: cell k holds key k.
    const KeyButton& key = keypad.keys[n.cell];
    switch (n.what) {
        case LocalNode::What::Key:
            return key_rect(key, keypad.horizontal_layout.get().position(n.cell),
                            keypad.vertical_layout.get().position(n.cell));
        case LocalNode::What::Touch: return key_touch_rect(key);
        case LocalNode::What::None: break;
    }
    return {};
}

}  // namespace calc::ui
