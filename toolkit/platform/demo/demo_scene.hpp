// A small window of the toolkit: a button, a clip, a label, a tinted icon and
// a read-only text input. Used by the demo program and by the tests, which
// change its properties and geometry to make their cases.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/items/items.hpp"
#include "toolkit/platform/fonts.hpp"
#include "toolkit/platform/image.hpp"
#include "toolkit/platform/window_adapter.hpp"
#include "toolkit/tree/item_tree_family.hpp"
#include "toolkit/tree/tree_declaration.hpp"

namespace tk::demo {

// The fill is white, but the scene tints the icon, so only the shape's coverage shows. The view
// box runs from -960 to 0 downwards: the path's start at 504, -480 lands at 12.6, 12 in the 24 by
// 24 picture. As constant program data it meets load_image()'s demand that the bytes stay in
// place.
inline constexpr std::string_view kChevronRight =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" height=\"24px\" viewBox=\"0 -960 960 960\" "
    "width=\"24px\" fill=\"#FFFFFF\"><path d=\"M504-480 320-664l56-56 240 240-240 240-56-56 "
    "184-184Z\"/></svg>";

// All the state of one scene. The declaration below reaches the items by member pointer, so a new
// item needs a member here, an element there, a row in geometry and a name in Node.
struct SceneRecord {
    explicit SceneRecord(WindowAdapterSlot::Factory factory) : adapter(std::move(factory)) {}

    WindowItem window;
    FocusScope scope;
    Rectangle button;
    Clip clip;
    StyledText label;
    ImageItem icon;
    TextInput input;
    TouchArea button_area;
    // Larger than its parent on all sides: at -20, -20 and 80 by 80 it would span 80 to 160 across
    // and -10 to 70 down in the window, of which the clip leaves 100 to 140 and 10 to 50.
    Rectangle clipped;
    TouchArea clipped_area;

    WindowAdapterSlot adapter;
    // Where each node lies in its parent, by node number (checked against
    // the declaration below); the window fills the window.
    std::array<Rect, 10> geometry{{
        {},
        {0, 0, 240, 160},
        {10, 10, 60, 40},
        {100, 10, 40, 40},
        {10, 60, 130, 30},
        {150, 60, 40, 40},
        {10, 110, 220, 40},
        {0, 0, 60, 40},
        {-20, -20, 80, 80},
        {-20, -20, 80, 80},
    }};
    // The 240 here and the 160 in the next line match the scope's width and height in geometry.
    LayoutInfo horizontal{kUnboundedMax, 100, 200, 0, 240, 0};
    LayoutInfo vertical{kUnboundedMax, 100, 150, 0, 160, 0};
};

// The scene's tree, declared once; node numbers and item indices follow.
inline constexpr auto kSceneDeclaration = element<&SceneRecord::window>(
    "window", element<&SceneRecord::scope>(
                  "scope", element<&SceneRecord::button>("button", element<&SceneRecord::button_area>("button_area")),
                  element<&SceneRecord::clip>("clip", element<&SceneRecord::clipped>("clipped"),
                                              element<&SceneRecord::clipped_area>("clipped_area")),
                  element<&SceneRecord::label, kAccessible>("label"), element<&SceneRecord::icon, kAccessible>("icon"),
                  element<&SceneRecord::input, kAccessible>("input")));
using SceneTree = DeclaredTree<kSceneDeclaration>;

// Node numbers of the scene's items.
enum Node : std::uint32_t {
    // The numbers are looked up by name at compile time, so a reordered declaration renumbers them
    // without an edit here; the rows of geometry have to be moved by hand.
    kWindow = SceneTree::node("window"),
    kScope = SceneTree::node("scope"),
    kButton = SceneTree::node("button"),
    kClip = SceneTree::node("clip"),
    kLabel = SceneTree::node("label"),
    kIcon = SceneTree::node("icon"),
    kInput = SceneTree::node("input"),
    kButtonArea = SceneTree::node("button_area"),
    kClipped = SceneTree::node("clipped"),
    kClippedArea = SceneTree::node("clipped_area"),
    kNodeCount = SceneTree::kNodeCount,
};
// Catches a missing or surplus row in geometry, but not two rows in the wrong order.
static_assert(std::tuple_size_v<decltype(SceneRecord::geometry)> == kNodeCount);

// What make_item_tree() needs to know of the scene. The functions are static and work on the
// record they are handed, so several scenes can exist side by side.
struct Scene {
    using Record = SceneRecord;

    static constexpr const auto& nodes = SceneTree::nodes;
    static constexpr const auto& items = SceneTree::items;

    static WindowAdapterSlot* adapter_slot(Record& r) { return &r.adapter; }

    static LayoutInfo layout_info(Record& r, Orientation o) {
        return o == Orientation::Horizontal ? r.horizontal : r.vertical;
    }

    static Rect item_geometry(Record& r, std::uint32_t index) {
        // The window's row in geometry is only a placeholder: its size is read from its properties
        // at each call and so follows a resize.
        if (index == kWindow) return {0, 0, r.window.width.get(), r.window.height.get()};
        return index < kNodeCount ? r.geometry[index] : Rect{};
    }

    static AccessibleRole accessible_role(Record&, std::uint32_t index) {
        return declared_accessible_role<SceneTree>(index);
    }

    // Returns whether the item has the property asked for. On false, result is left as it was, so
    // the return value has to be looked at first.
    static bool accessible_label(Record& r, std::uint32_t index, AccessibleStringProperty what, std::string& result) {
        if (index == kLabel && what == AccessibleStringProperty::Label) {
            result = r.label.text.get();
            return true;
        }
        if (index != kInput) return false;
        switch (what) {
            case AccessibleStringProperty::Value: result = r.input.text.get(); return true;
            // Properties travel as strings, so a flag is answered in words; these two share one
            // answer.
            case AccessibleStringProperty::Enabled:
            case AccessibleStringProperty::ReadOnly: result = "true"; return true;
            default: return false;
        }
    }

    // The scene's starting values.
    static void init(Record& r, const ItemTreeRc&) {
        r.window.title.set("tk demo");
        r.window.background.set(Color::from_rgb(0xff, 0xff, 0xff));
        // The label names a family but no size, which leaves its size to this default; the input
        // sets its own.
        r.window.default_font_size.set(20);
        r.button.background.set(Color::from_rgb(0xff, 0, 0));
        r.button_area.mouse_cursor.set(MouseCursor::Pointer);
        r.clipped.background.set(Color::from_rgb(0, 0xff, 0));
        r.label.text.set("Hello");
        r.label.font_family.set("Space Mono");
        r.label.color.set(Color::from_rgb(0, 0, 0));
        // The view's size leaves out the literal's closing null, so the loader sees the SVG text
        // alone.
        r.icon.source.set(
            platform::load_image(std::as_bytes(std::span(kChevronRight.data(), kChevronRight.size())), "svg"));
        r.icon.colorize.set(Color::from_rgb(0x00, 0x78, 0xd4));
        r.input.text.set("1268.1265413");
        r.input.font_size.set(20);
        r.input.color.set(Color::from_rgb(0, 0, 0));
        r.input.horizontal_alignment.set(TextHorizontalAlignment::Right);
        r.input.selection_background_color.set(Color::from_rgb(0x00, 0x78, 0xd4));
        r.input.selection_foreground_color.set(Color::from_rgb(0xff, 0xff, 0xff));
    }
};

// The scene in a window of its own, not yet shown: the adapter made with the
// options `options` gives (the defaults when empty), the embedded font
// registered, the keyboard on the focus scope.
struct OpenedScene {
    ItemTreeRc tree;
    // Points into the tree, so it is good only while the tree is held. It is set even when opening
    // failed.
    SceneRecord* record = nullptr;
    // Null after every failure, so this one test tells whether the scene can be used.
    platform::PlatformWindowAdapter* adapter = nullptr;
    std::string error;  // why there is no window, when there is none
};

// Works in a fixed order: the tree makes the record, the record's slot makes the adapter, and the
// adapter then gets the tree, the font and the focus. A failure stops the sequence and is told in
// error.
inline OpenedScene open_scene(std::function<platform::WindowOptions()> options = {}) {
    OpenedScene opened;
    // The factory owns the options function and calls it only when an adapter is made, not when
    // the tree is.
    opened.tree = make_item_tree<Scene>([options = std::move(options)] {
        return platform::PlatformWindowAdapter::create(options ? options() : platform::WindowOptions{});
    });
    opened.record = record_of<Scene>(opened.tree.borrow());
    const WindowAdapterSlot::Created created = opened.record->adapter.try_get_or_init();
    if (!created.adapter) {
        opened.error = created.error;
        return opened;
    }
    opened.adapter = &platform::platform_adapter(*created.adapter);
    opened.adapter->set_component(opened.tree);
    // Supplies the Space Mono family that the label asks for by name.
    if (auto error = opened.adapter->register_font_from_memory(fonts::space_mono_regular())) {
        opened.error = "the font was refused: " + error->description;
        // The window exists by now, but the pointer is cleared so that callers see this failure
        // like the other.
        opened.adapter = nullptr;
        return opened;
    }
    // Key presses then go to the scope, whose key_pressed handler a program can set.
    opened.adapter->set_focus_item(opened.tree, kScope);
    return opened;
}

}  // namespace tk::demo
