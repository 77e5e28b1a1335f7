#include "key_button.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "part_tree.hpp"
#include "support.hpp"
#include "toolkit/core/numeric.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/tree/item_tree_family.hpp"

namespace calc::ui {
namespace {

// What every part keeps of the key it belongs to. The key lives in the
// owner's record, so it is touched only while the owner's tree lives; what
// the parts need once it is gone (the key's constants) is copied here.
struct PartLink : PartPlace {
    PartLink(PartPlace place, KeyButton* k, float p, std::optional<tk::Size> s)
        : PartPlace(std::move(place)), key(k), padding(p), size(s) {}
    KeyButton* key = nullptr;
    float padding = 0.0f;
    std::optional<tk::Size> size;

    // f(key) while the owner lives, `gone` once it has.
    template <class T, class F>
    T read(F f, T gone) const {
        const tk::ItemTreeRc alive = owner.upgrade();
        if (!alive) return gone;
        return f(*key);
    }
    // The key's size as its parts place themselves in it: a declared size
    // needs no owner; a keypad key's is read from it, 0 once it is gone.
    float key_width() const {
        return size ? size->width : read([](KeyButton& k) { return k.width.get(); }, 0.0f);
    }
    float key_height() const {
        return size ? size->height : read([](KeyButton& k) { return k.height.get(); }, 0.0f);
    }
};

// A height less the content padding above and below, computed in double
// precision as every length sum is.
float less_padding(float height, float padding) { return (tk::len(height) - padding - padding).to_float(); }

float content_height(const KeyButton& key) { return less_padding(key.height.get(), key.setup.content_padding); }

// The content row's cells: the icon part's, then the label part's, each a
// conditional cell.
constexpr std::size_t kIconCell = 0;
constexpr std::size_t kLabelCell = 1;

// The icon and label parts sit in their cell of the content row, between
// the content padding above and below.
template <class Record>
tk::Rect cell_geometry(Record& r, std::uint32_t index, std::size_t cell) {
    if (index != 0) return {};
    const float padding = r.link.padding;
    const float height = less_padding(r.link.key_height(), padding);
    const std::optional<tk::LayoutCache> cache =
        r.link.read([](KeyButton& key) { return std::optional<tk::LayoutCache>(key.content_layout.get()); },
                    std::optional<tk::LayoutCache>());
    if (!cache) return {0.0f, padding, 0.0f, height};
    return {cache->instance_position(cell), padding, cache->instance_size(cell), height};
}

// ---------------------------------------------------------------------------
// Icon part: the icon, fitted into its cell of the content row and tinted.

struct IconPartRecord {
    explicit IconPartRecord(PartLink l) : link(std::move(l)) {}
    tk::ImageItem image;
    PartLink link;
    tk::ItemTreeWeak self;
};

struct IconPart : PartTree<IconPartRecord, &IconPartRecord::image, tk::AccessibleRole::Image> {
    static tk::LayoutInfo layout_info(Record& r, tk::Orientation orientation) {
        return tk::item_layout_info(tk::ItemRef{tk::ItemKind::Image, &r.image}, orientation,
                                    text_measurer(*r.link.globals));
    }
    static tk::Rect item_geometry(Record& r, std::uint32_t index) { return cell_geometry(r, index, kIconCell); }
};

// ---------------------------------------------------------------------------
// Text parts: one line of text, labelled with itself for accessibility.

// A key's texts take whole pixels: their one-line width rounded up, where the
// toolkit keeps it fractional for texts that stand side by side.
tk::LayoutInfo whole_pixels(tk::Text& text, tk::Orientation orientation, Globals& globals) {
    tk::LayoutInfo info = text_info(text, orientation, globals);
    info.min = std::ceil(info.min);
    info.preferred = std::ceil(info.preferred);
    return info;
}

struct TextPartRecord {
    explicit TextPartRecord(PartLink l) : link(std::move(l)) {}
    tk::Text text;
    PartLink link;
    tk::ItemTreeWeak self;
};

struct TextPart : PartTree<TextPartRecord, &TextPartRecord::text, tk::AccessibleRole::Text> {
    static tk::LayoutInfo layout_info(Record& r, tk::Orientation orientation) {
        return whole_pixels(r.text, orientation, *r.link.globals);
    }
    static bool accessible_label(Record& r, std::uint32_t index, tk::AccessibleStringProperty what,
                                 std::string& result) {
        if (index != 0 || what != tk::AccessibleStringProperty::Label) return false;
        result = r.text.text.get();
        return true;
    }
};

// Label part: the key's label, centred vertically in its cell.
struct LabelPart : TextPart {
    static tk::Rect item_geometry(Record& r, std::uint32_t index) { return cell_geometry(r, index, kLabelCell); }
};

// Key-bind part: the binding's text at size 10, in the key's bottom-right
// corner, 4 from the right edge and 2 above the bottom edge.
struct KeyBindPart : TextPart {
    static tk::Rect item_geometry(Record& r, std::uint32_t index) {
        if (index != 0) return {};
        const float height = r.text.height.get();
        const float width = r.text.width.get();
        return {(tk::len(r.link.key_width()) - tk::len(width) - 4).to_float(),
                (tk::len(r.link.key_height()) - tk::len(height) - 2).to_float(), width, height};
    }
    // A binding that follows the owner (the theme's name) is read through
    // it, and is empty once the owner is gone; a fixed one is the part's own.
    static bool accessible_label(Record& r, std::uint32_t index, tk::AccessibleStringProperty what,
                                 std::string& result) {
        if (index != 0 || what != tk::AccessibleStringProperty::Label) return false;
        result = r.text.text.is_constant()
                     ? r.text.text.get()
                     : r.link.read([](KeyButton& key) { return key.key_bind.get(); }, std::string());
        return true;
    }
};

// Where the parts hang: their numbers in the key's own declaration, which
// the key's base turns into its owner's.
using KeyTree = tk::ComponentTree<KeyButton>;
constexpr std::uint32_t kIconNode = KeyTree::node("icon");
constexpr std::uint32_t kLabelNode = KeyTree::node("label");
constexpr std::uint32_t kKeyBindNode = KeyTree::node("bind");

// A binding of a part: reads the key only while the key's owner lives.
template <class T, class Record, class F>
std::function<T()> part_binding(Record* r, F compute) {
    return while_alive<T>(&r->link.owner, [r, compute = std::move(compute)] { return compute(*r->link.key); });
}

// Parts are made while some binding or paint asks about the key: what their
// creation reads must not become a dependency of that asker.
template <class Part>
tk::ItemTreeRc make_part(KeyButton& key, std::uint32_t node, void (*install)(typename Part::Record&)) {
    return tk::untracked([&] {
        tk::ItemTreeRc part = tk::make_item_tree<Part>(
            PartLink({key.host.self, node, key.host.globals}, &key, key.setup.content_padding, key.setup.size));
        install(*tk::record_of<Part>(part.borrow()));
        return part;
    });
}

void install_icon_part(IconPartRecord& r) {
    r.image.colorize.set_binding(part_binding<tk::Brush>(&r, [](KeyButton& key) { return key_content_color(key); }));
    r.image.height.set_binding(part_binding<float>(&r, [](KeyButton& key) { return content_height(key); }));
    r.image.source.set_constant(r.link.key->setup.icon);
    r.image.width.set_binding(
        part_binding<float>(&r, [](KeyButton& key) { return key.content_layout.get().instance_size(kIconCell); }));
}

void install_label_part(TextPartRecord& r) {
    r.text.color.set_binding(part_binding<tk::Brush>(&r, [](KeyButton& key) { return key_content_color(key); }));
    r.text.height.set_binding(part_binding<float>(&r, [](KeyButton& key) { return content_height(key); }));
    r.text.text.set_constant(r.link.key->setup.label);
    r.text.vertical_alignment.set_constant(tk::TextVerticalAlignment::Center);
    r.text.width.set_binding(
        part_binding<float>(&r, [](KeyButton& key) { return key.content_layout.get().instance_size(kLabelCell); }));
    r.text.font_size.set_constant();  // the defaults, kept
    r.text.font_weight.set_constant();
    r.text.horizontal_alignment.set_constant();
}

void install_key_bind_part(TextPartRecord& r) {
    const tk::Property<std::string>& key_bind = r.link.key->key_bind;
    if (key_bind.is_constant()) {
        r.text.text.set_constant(key_bind.get());
    } else {
        r.text.text.set_binding(part_binding<std::string>(&r, [](KeyButton& key) { return key.key_bind.get(); }));
    }
    r.text.font_size.set_constant(10.0f);
    r.text.color.set_binding(part_binding<tk::Brush>(&r, [](KeyButton& key) { return key_content_color(key); }));
    // The text is as large as it needs, so it never wraps or clips.
    const auto own_size = [&r](tk::Orientation orientation) {
        const tk::LayoutInfo info = whole_pixels(r.text, orientation, *r.link.globals);
        return tk::combine_min_preferred(info.preferred, info.min);
    };
    r.text.width.set_binding(while_alive<float>(&r.self, [own_size] { return own_size(tk::Orientation::Horizontal); }));
    r.text.height.set_binding(while_alive<float>(&r.self, [own_size] { return own_size(tk::Orientation::Vertical); }));
}

// The cells of the content row along one axis: the icon part's, then the
// label part's, each only while the part exists.
struct RowCells {
    std::vector<tk::LayoutInfo> cells;
    std::array<tk::CellGroup, 2> groups{};
};

RowCells content_cells(KeyButton& key, tk::Orientation orientation) {
    RowCells row;
    tk::Conditional* parts[2] = {&key.icon_part, &key.label_part};
    for (std::size_t g = 0; g < 2; ++g) {
        parts[g]->ensure_updated();
        row.groups[g].first = static_cast<std::uint32_t>(row.cells.size());
        for (std::size_t i = 0; i < parts[g]->size(); ++i) {
            const tk::ItemTreeRc& part = parts[g]->instance(i);
            row.cells.push_back(part.vtable().layout_info(part.borrow(), orientation));
        }
        row.groups[g].count = static_cast<std::uint32_t>(parts[g]->size());
    }
    return row;
}

tk::Color base_color(const KeyButton& key, Theme& theme) {
    return key.active.get() ? theme.accent.get() : theme.key_background.get();
}

}  // namespace

KeyButton::KeyButton(const ComponentPlace& place, KeyButtonSetup s)
    : icon_part([this] { return make_part<IconPart>(*this, base + kIconNode, install_icon_part); }),
      label_part([this] { return make_part<LabelPart>(*this, base + kLabelNode, install_label_part); }),
      key_bind_part([this] { return make_part<KeyBindPart>(*this, base + kKeyBindNode, install_key_bind_part); }),
      host(place.host),
      base(place.base),
      setup(std::move(s)) {}

tk::Color key_content_color(const KeyButton& key) {
    Theme& theme = *key.host.globals->theme;
    return key.active.get() ? theme.accent_foreground.get() : theme.key_foreground.get();
}

void init_key_button(KeyButton& key) {
    Theme& theme = *key.host.globals->theme;
    KeyButton* k = &key;
    if (key.setup.size) {
        key.width.set_constant(key.setup.size->width);
        key.height.set_constant(key.setup.size->height);
    }
    tk::set_animated_binding<tk::Color>(
        key.rect.background,
        [k, &theme] {
            const tk::Color base = base_color(*k, theme);
            if (k->touch.pressed.get()) return tk::darker(base, 0.2f);
            if (k->touch.has_hover.get()) return tk::darker(base, 0.1f);
            return base;
        },
        kAnimation100ms);
    key.rect.border_color.set_binding(
        [k, &theme] { return k->touch.has_hover.get() ? theme.accent.get() : theme.border.get(); });
    key.rect.border_radius.set_constant(4.0f);
    key.rect.border_width.set_constant(1.0f);
    key.touch.enabled.set_constant(true);
    key.touch.mouse_cursor.set_constant(tk::MouseCursor::Pointer);
    key.touch.clicked.set_handler([k] { k->clicked.call(); });

    const tk::NaturalSize icon = tk::natural_size(key.setup.icon);
    key.icon_part.condition.set(icon.width != 0 && icon.height != 0);
    key.label_part.condition.set(!key.setup.label.empty());
    key.key_bind_part.condition.set_binding([k] { return !k->key_bind.get().empty(); });

    const float padding = key.setup.content_padding;
    key.content_layout.set_binding([k, padding] {
        const RowCells row = content_cells(*k, tk::Orientation::Horizontal);
        return tk::solve_box_layout({.size = k->width.get(),
                                     .spacing = 5.0f,
                                     .padding_before = padding,
                                     .padding_after = padding,
                                     .alignment = tk::LayoutAlignment::Center,
                                     .cells = row.cells,
                                     .groups = row.groups});
    });
    key.content_info_horizontal.set_binding([k, padding] {
        const RowCells row = content_cells(*k, tk::Orientation::Horizontal);
        return tk::box_layout_info_along(row.cells, 5.0f, padding, padding, tk::LayoutAlignment::Center);
    });
    key.content_info_vertical.set_binding([k, padding] {
        const RowCells row = content_cells(*k, tk::Orientation::Vertical);
        return tk::box_layout_info_across(row.cells, padding, padding);
    });
}

tk::Rect key_rect(const KeyButton& key, float x, float y) { return {x, y, key.width.get(), key.height.get()}; }

tk::Rect key_touch_rect(const KeyButton& key) { return key_rect(key, 0.0f, 0.0f); }

tk::LayoutInfo fixed_key_cell(const KeyButton& key, tk::Orientation orientation) {
    if (orientation == tk::Orientation::Horizontal) {
        return tk::fixed_size_cell(key.content_info_horizontal.get(), key.setup.size->width);
    }
    return tk::fixed_size_cell(key.content_info_vertical.get(), key.setup.size->height);
}

}  // namespace calc::ui
