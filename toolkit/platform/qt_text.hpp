// Qt side of text handling, shared by measurement and painting.
//
// Qt positions glyphs in 1/64 pixel steps, which would make Space Mono's
// 0.612 em advance 12.234 px at size 20 instead of 12.24. Text is therefore
// laid out at a reference size of one font unit per pixel, where advances are
// whole numbers, and scaled to the requested size.
#pragma once

#include "toolkit/platform/text.hpp"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace tk::platform {

struct ResolvedFont {
    std::string family;  // empty: the platform's default
    float size = 0.0f;   // logical pixels
    int weight = kRegularWeight;
    bool italic = false;
    float letter_spacing = 0.0f;
    friend bool operator==(const ResolvedFont&, const ResolvedFont&) = default;
};

ResolvedFont resolve_font(const TextStyle& style, float default_size);

struct LaidOutText {
    QString text;
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;  // one per hard line
    std::vector<qsizetype> paragraph_starts;               // in `text`, UTF-16
    double scale = 0.0;                                    // from layout units to logical pixels
    float width = 0.0f;                                    // widest line, logical pixels
    float height = 0.0f;                                   // all lines, logical pixels
};

LaidOutText layout_text(std::string_view utf8, const ResolvedFont& font, std::optional<float> wrap_width);

// The same, shared with whoever recently asked for the same text, font and
// wrapping (measurements and frames alike).
std::shared_ptr<const LaidOutText> shared_layout(std::string_view utf8, const ResolvedFont& font,
                                                 std::optional<float> wrap_width);

// Where the block of lines and each line go inside a box.
struct TextPlacement {
    QRectF box;
    TextHorizontalAlignment horizontal = TextHorizontalAlignment::Left;
    TextVerticalAlignment vertical = TextVerticalAlignment::Top;
    // A line wider than the box: by its alignment, or at the box's left edge.
    TextOverflow overflow = TextOverflow::Spill;
};

struct SelectionColors {
    qsizetype start = 0;  // UTF-16 range in the laid-out text
    qsizetype end = 0;
    QColor foreground;
    QColor background;
};

void draw_text(QPainter& painter, const LaidOutText& text, const TextPlacement& placement, const QColor& color,
               const std::optional<SelectionColors>& selection);

// Where the lines of a text lie when placed in a box: its widest line's
// width and all lines' height, moved by the alignment (inside the box or,
// for a larger text, past it).
QRectF text_block(const LaidOutText& text, const TextPlacement& placement);

// Where the glyphs of a placed text are drawn: the smallest rectangle that
// holds their outlines, without the space of their lines around them.
QRectF text_ink(const LaidOutText& text, const TextPlacement& placement);

// Where the text cursor before a text position (UTF-16) stands: `width` wide,
// one line high, kept inside the box where the box is wide enough.
QRectF text_cursor_rect(const LaidOutText& text, const TextPlacement& placement, qsizetype position, double width);

// The text position (UTF-16) nearest to a point in the box's coordinates.
qsizetype text_position_at(const LaidOutText& text, const TextPlacement& placement, QPointF point);

// UTF-8 byte offsets and UTF-16 positions of the same text.
qsizetype utf16_position(std::string_view utf8, std::size_t byte_offset);
std::size_t utf8_offset(const QString& text, qsizetype position);

}  // namespace tk::platform
