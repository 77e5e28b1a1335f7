// What a frame draws, command by command in window coordinates. The window
// keeps the last frame's list so that the next frame repaints only where the
// two lists differ.
#pragma once

#include "toolkit/items/renderer.hpp"
#include "toolkit/platform/qt_text.hpp"

#include <QPointF>
#include <QRectF>
#include <QRegion>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tk::platform {

struct FillCommand {
    Rect box;
    Color background;
    friend bool operator==(const FillCommand&, const FillCommand&) = default;
};

struct BorderCommand {
    Rect box;
    Color background;
    float border_width = 0.0f;
    float border_radius = 0.0f;
    Color border_color;
    friend bool operator==(const BorderCommand&, const BorderCommand&) = default;
};

// A text as placed in its item's box.
struct PlacedText {
    Rect box;
    std::string text;
    ResolvedFont font;  // with the window's default size filled in
    std::optional<float> wrap;
    Color color;
    TextHorizontalAlignment horizontal = TextHorizontalAlignment::Left;
    TextVerticalAlignment vertical = TextVerticalAlignment::Top;
    TextOverflow overflow = TextOverflow::Spill;
    friend bool operator==(const PlacedText&, const PlacedText&) = default;
};

struct TextCommand {
    PlacedText text;
    std::optional<TextSelection> selection;
    friend bool operator==(const TextCommand&, const TextCommand&) = default;
};

struct TextCursorCommand {
    PlacedText text;
    std::size_t position = 0;  // a byte offset in the text
    float width = 0.0f;
    friend bool operator==(const TextCursorCommand&, const TextCursorCommand&) = default;
};

struct ImageCommand {
    Rect target;
    Image image;
    Color tint;
    friend bool operator==(const ImageCommand&, const ImageCommand&) = default;
};

struct DrawCommand {
    const void* item = nullptr;  // the item drawn: its caches are the renderer's
    QPointF origin;              // the item's top-left corner
    QRectF clip;                 // what the clips above the item leave
    QRectF bounds;               // every pixel the command may touch, inside the clip
    std::variant<FillCommand, BorderCommand, TextCommand, TextCursorCommand, ImageCommand> draw;
    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

// An item's commands are consecutive, in the order the item gave them.
using DisplayList = std::vector<DrawCommand>;

// Where two frames differ, in whole logical pixels: the bounds of every
// command that one frame has and the other has not, or has otherwise. An
// item's n-th command is compared with the same item's n-th command.
QRegion changed_region(const DisplayList& before, const DisplayList& after);

}  // namespace tk::platform
