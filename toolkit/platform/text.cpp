/*
 * Lays out, measures and draws text with Qt, and converts between points, cursor positions and
 * text offsets. A style becomes a font request in resolve_font, shared_layout finds or builds the
 * layout for it, and the drawing and geometry functions then read that layout together with a
 * placement. Layouts are made at a pixel size equal to the font's units per em, and their scale
 * factor brings lengths back to the requested size. Functions that take a placement share the same
 * two alignment helpers, so drawn text, cursor and hit testing agree. Positions count UTF-16 units
 * over the whole text, line feeds included.
 */
#include "toolkit/platform/qt_text.hpp"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextOption>

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace tk::platform {
namespace {

QFont base_font(const ResolvedFont& request) {
    QFont font;
    // With no family named, the font keeps the application's default family.
    if (!request.family.empty()) font.setFamilies({QString::fromStdString(request.family)});
    // QFont takes weights from 1 to 1000 only, so a request outside that range is brought to the
    // nearer end.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(request.weight, 1, 1000)));
    font.setItalic(request.italic);
    // Unhinted outlines keep the font's own advances, so a measurement is the
    // same on every screen and in off-screen rendering.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Font units per em of the font that the request resolves to. Qt tells them
// only by loading the font, here at the size most fonts' texts are then laid
// out at (2048 units per em, as most TrueType fonts have), so that the text
// layout that follows usually finds that font loaded.
int units_per_em(const ResolvedFont& request) {
    using Key = std::tuple<std::string, int, bool>;
    thread_local std::map<Key, int> cache;
    // The size is not part of the key, because units per em are the same at any size of a font.
    const Key key{request.family, request.weight, request.italic};
    auto found = cache.find(key);
    if (found == cache.end()) {
        QFont font = base_font(request);
        font.setPixelSize(2048);
        const int units = static_cast<int>(QRawFont::fromFont(font).unitsPerEm());
        // The fallback of 1000 keeps the result above zero, which layout_text relies on when it
        // divides by it.
        found = cache.emplace(key, units > 0 ? units : 1000).first;
    }
    return found->second;
}

// Both widths must be in the same unit: draw_text passes layout units, text_block passes box
// units. The result is negative when a centred or right-aligned line is wider than its box: a line
// of 140 centred in a box of 100 starts at -20 and sticks out equally on both sides. With
// FromStart such a line starts at 0 instead, so its beginning stays in the box.
double line_offset(double box_width, double line_width, const TextPlacement& placement) {
    if (placement.overflow == TextOverflow::FromStart && line_width > box_width) return 0;
    switch (placement.horizontal) {
        case TextHorizontalAlignment::Center: return (box_width - line_width) / 2;
        case TextHorizontalAlignment::Right: return box_width - line_width;
        case TextHorizontalAlignment::Left: break;
    }
    return 0;
}

// Works in box units, since the height of the text is already scaled. A text taller than its box
// starts above the box when it is aligned to the centre or bottom.
double block_top(const LaidOutText& text, const TextPlacement& placement) {
    switch (placement.vertical) {
        case TextVerticalAlignment::Center: return placement.box.top() + (placement.box.height() - text.height) / 2;
        case TextVerticalAlignment::Bottom: return placement.box.top() + placement.box.height() - text.height;
        case TextVerticalAlignment::Top: break;
    }
    return placement.box.top();
}

// Recently laid-out texts, shared by everyone who asks for the same text,
// font and wrapping: a layout measures each text along both axes and the
// next frame draws it, and shaping a text anew costs tens of microseconds.
// Two generations bound the memory: a full young generation becomes the old
// one, and what the old one still holds when it goes was not used since.
// Looked up by view, so that finding a text already laid out copies nothing.
struct TextKeyView {
    std::string_view utf8;
    const ResolvedFont& font;
    std::optional<float> wrap;
};

// The owning form of the key, which the maps store. Its view refers to its own members, so hashing
// and comparing go through one form for both kinds of key.
struct TextKey {
    std::string utf8;
    ResolvedFont font;
    std::optional<float> wrap;
    TextKeyView view() const { return {utf8, font, wrap}; }
};

struct TextKeyHash {
    using is_transparent = void;
    // A stored key and a view of equal content must hash alike, or lookups by view would miss; the
    // overload for stored keys therefore delegates to this one. A new field in the font request
    // that affects layout must take part in the equality, and should be mixed in here as well.
    std::size_t operator()(const TextKeyView& key) const noexcept {
        std::size_t h = std::hash<std::string_view>{}(key.utf8);
        const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<std::string>{}(key.font.family));
        mix(std::hash<float>{}(key.font.size));
        mix(std::hash<int>{}(key.font.weight));
        mix(key.font.italic);
        mix(std::hash<float>{}(key.font.letter_spacing));
        // No wrapping contributes a fixed 1. A wrap width that happens to hash to the same value
        // does no harm, because the equality still tells the two apart.
        mix(key.wrap ? std::hash<float>{}(*key.wrap) : 1);
        return h;
    }
    std::size_t operator()(const TextKey& key) const noexcept { return (*this)(key.view()); }
};

struct TextKeyEqual {
    using is_transparent = void;
    static TextKeyView view(const TextKeyView& key) { return key; }
    static TextKeyView view(const TextKey& key) { return key.view(); }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
        const TextKeyView x = view(a), y = view(b);
        return x.utf8 == y.utf8 && x.font == y.font && x.wrap == y.wrap;
    }
};

using TextGeneration = std::unordered_map<TextKey, std::shared_ptr<const LaidOutText>, TextKeyHash, TextKeyEqual>;
// Counts the entries of one generation, so a thread holds at most 512 entries in both.
constexpr std::size_t kTextGeneration = 256;
// Each thread has its own pair of maps, so lookups need no lock and layouts are not shared between
// threads through them.
thread_local TextGeneration young_texts;
thread_local TextGeneration old_texts;

}  // namespace

// Sizes and weights of zero or below count as unset. If the default size is zero too, the request
// keeps size zero, which layout_text turns into a scale of zero.
ResolvedFont resolve_font(const TextStyle& style, float default_size) {
    ResolvedFont request;
    request.family = style.font_family;
    request.size = style.font_size > 0.0f ? style.font_size : default_size;
    request.weight = style.font_weight > 0 ? style.font_weight : kRegularWeight;
    request.italic = style.italic;
    request.letter_spacing = style.letter_spacing;
    return request;
}

LaidOutText layout_text(std::string_view utf8, const ResolvedFont& request, std::optional<float> wrap_width) {
    LaidOutText result;
    result.text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const int reference = units_per_em(request);
    // For a request of 16 pixels and 2048 units per em the scale is 0.0078125. A scale of zero
    // marks a text without size: it measures as zero by zero, and functions that divide by the
    // scale return early for it.
    result.scale = request.size > 0.0f ? static_cast<double>(request.size) / reference : 0.0;
    QFont font = base_font(request);
    font.setPixelSize(reference);
    // The spacing is given at the requested size, so it is enlarged to layout units: 2 pixels at a
    // scale of 0.0078125 become 256, and scaling the result brings them back to 2.
    if (request.letter_spacing != 0.0f && result.scale > 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, request.letter_spacing / result.scale);

    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(wrap_width ? QTextOption::WordWrap : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    // The wrap width is converted to layout units as well: 200 pixels at a scale of 0.0078125 are
    // 25600. A negative width counts as zero.
    const double line_width =
        wrap_width && result.scale > 0 ? std::max(0.0, static_cast<double>(*wrap_width) / result.scale) : 0.0;
    double y = 0;
    double width = 0;
    qsizetype start = 0;
    // Splitting keeps empty parts, so an empty text still has one paragraph and a blank line keeps
    // its height. For "a", a blank line and "b" the paragraphs start at 0, 2 and 3.
    for (const QString& paragraph : result.text.split(u'\n')) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font);
        layout->setTextOption(option);
        // Keeps the shaped text after endLayout, so that later drawing and cursor queries on a
        // shared layout need not shape it again.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // The line needs its width or column count before its height and natural width mean
            // anything. Without wrapping, one line takes all characters of the paragraph.
            if (wrap_width)
                line.setLineWidth(line_width);
            else
                line.setNumColumns(static_cast<int>(paragraph.size()));
            // The height runs on across paragraphs, so a line's y is measured from the top of the
            // whole text. Drawing and hit testing rely on this and add no offset per paragraph.
            line.setPosition(QPointF(0, y));
            y += line.height();
            width = std::max(width, line.naturalTextWidth());
        }
        layout->endLayout();
        result.paragraphs.push_back(std::move(layout));
        result.paragraph_starts.push_back(start);
        // The extra one stands for the line feed that the split removed.
        start += paragraph.size() + 1;
    }
    result.width = static_cast<float>(width * result.scale);
    result.height = static_cast<float>(y * result.scale);
    return result;
}

void draw_text(QPainter& painter, const LaidOutText& text, const TextPlacement& placement, const QColor& color,
               const std::optional<SelectionColors>& selection) {
    if (text.scale <= 0) return;
    painter.save();
    painter.setPen(color);
    // Moving comes before scaling because the box is in the painter's own units, while everything
    // drawn afterwards is in layout units.
    painter.translate(placement.box.left(), block_top(text, placement));
    painter.scale(text.scale, text.scale);
    const double box_width = placement.box.width() / text.scale;
    for (std::size_t p = 0; p < text.paragraphs.size(); ++p) {
        const QTextLayout& paragraph = *text.paragraphs[p];
        QList<QTextLayout::FormatRange> formats;
        if (selection) {
            const qsizetype begin = text.paragraph_starts[p];
            // Turns the selection into positions within this paragraph. With "ab" and "cde" on two
            // lines and a selection from 1 to 5, the first paragraph gets 1 to 2 and the second,
            // starting at 3, gets 0 to 2. A paragraph outside the selection ends up with from at
            // or past to, and gets no range.
            const qsizetype from = std::max(selection->start - begin, qsizetype{0});
            const qsizetype to = std::min(selection->end - begin, paragraph.text().size());
            if (from < to) {
                QTextLayout::FormatRange range;
                range.start = static_cast<int>(from);
                range.length = static_cast<int>(to - from);
                range.format.setForeground(selection->foreground);
                range.format.setBackground(selection->background);
                formats.append(range);
            }
        }
        for (int i = 0; i < paragraph.lineCount(); ++i) {
            const QTextLine line = paragraph.lineAt(i);
            const double x = line_offset(box_width, line.naturalTextWidth(), placement);
            // Each line is drawn by itself so it keeps its own alignment.
            line.draw(&painter, QPointF(x, 0));
            // The selected part: its background, then its glyphs once more in
            // the selection's colour, both clipped to the selected range.
            for (const QTextLayout::FormatRange& range : formats) {
                // A wrapped paragraph has several lines, so the range is cut down to the
                // characters of this line.
                const qsizetype from = std::max<qsizetype>(range.start, line.textStart());
                const qsizetype to =
                    std::min<qsizetype>(range.start + range.length, line.textStart() + line.textLength());
                if (from >= to) continue;
                // cursorToX knows nothing of the alignment, which is why x is added when the area
                // is built.
                const double left = line.cursorToX(static_cast<int>(from));
                const double right = line.cursorToX(static_cast<int>(to));
                const QRectF area(x + left, line.y(), right - left, line.height());
                // Saving here limits the narrower clip and the selection's pen to this one redraw;
                // the next line starts again with the normal colour.
                painter.save();
                painter.setClipRect(area, Qt::IntersectClip);
                painter.fillRect(area, range.format.background());
                painter.setPen(range.format.foreground().color());
                line.draw(&painter, QPointF(x, 0));
                painter.restore();
            }
        }
    }
    painter.restore();
}

// The text's width is that of its widest line, so the block is placed as that line is. Nothing
// here divides by the scale, so a text without size gives an empty rectangle at its aligned place.
QRectF text_block(const LaidOutText& text, const TextPlacement& placement) {
    const double left = placement.box.left() + line_offset(placement.box.width(), text.width, placement);
    return QRectF(left, block_top(text, placement), text.width, text.height);
}

// Joins the bounds of the glyphs' outlines, in contrast to text_block, which uses line heights and
// advances.
QRectF text_ink(const LaidOutText& text, const TextPlacement& placement) {
    if (text.scale <= 0) return {};
    const double box_width = placement.box.width() / text.scale;
    QRectF ink;
    for (const auto& paragraph : text.paragraphs) {
        for (int i = 0; i < paragraph->lineCount(); ++i) {
            const QTextLine line = paragraph->lineAt(i);
            const double x = line_offset(box_width, line.naturalTextWidth(), placement);
            for (const QGlyphRun& run : line.glyphRuns()) {
                // A run's own bounding rectangle is its line's height.
                const QRawFont font = run.rawFont();
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                // The glyph positions already include the line's y, so only the alignment offset
                // is added.
                for (qsizetype g = 0; g < glyphs.size() && g < positions.size(); ++g)
                    ink |= font.boundingRect(glyphs[g]).translated(positions[g] + QPointF(x, 0));
            }
        }
    }
    // A text with nothing to paint, such as one of spaces, has no ink.
    if (ink.isEmpty()) return {};
    return QRectF(placement.box.left() + ink.left() * text.scale, block_top(text, placement) + ink.top() * text.scale,
                  ink.width() * text.scale, ink.height() * text.scale);
}

QRectF text_cursor_rect(const LaidOutText& text, const TextPlacement& placement, qsizetype position, double width) {
    if (text.scale <= 0) return {};
    const double box_width = placement.box.width() / text.scale;
    for (std::size_t p = 0; p < text.paragraphs.size(); ++p) {
        const QTextLayout& paragraph = *text.paragraphs[p];
        const bool last_paragraph = p + 1 == text.paragraphs.size();
        // Clamping lets a position before the text show at its start and one past the end show at
        // its end.
        const qsizetype local = std::clamp<qsizetype>(position - text.paragraph_starts[p], 0, paragraph.text().size());
        // The end of a paragraph still belongs to it: with "ab" and "cd" on two lines, position 2
        // is after the b and position 3 is before the c.
        if (!last_paragraph && position > text.paragraph_starts[p] + paragraph.text().size()) continue;
        for (int i = 0; i < paragraph.lineCount(); ++i) {
            const QTextLine line = paragraph.lineAt(i);
            // Where a paragraph wraps, the position between two lines goes to the start of the
            // lower one. If the lines cover 0 to 4 and 4 to 7, position 4 is on the second line,
            // while 7 stays at the end of the last.
            if (local >= line.textStart() + line.textLength() && i + 1 < paragraph.lineCount()) continue;
            const double x =
                line_offset(box_width, line.naturalTextWidth(), placement) + line.cursorToX(static_cast<int>(local));
            double left = placement.box.left() + x * text.scale;
            // Keeps the whole cursor in the box: at x 100 in a box from 0 to 100, a cursor 2 wide
            // moves to 98. The check comes first because std::clamp needs its lower bound not to
            // exceed its upper one.
            if (placement.box.width() >= width)
                left = std::clamp(left, placement.box.left(), placement.box.right() - width);
            return QRectF(left, block_top(text, placement) + line.y() * text.scale, width, line.height() * text.scale);
        }
    }
    return {};
}

qsizetype text_position_at(const LaidOutText& text, const TextPlacement& placement, QPointF point) {
    if (text.scale <= 0 || text.paragraphs.empty()) return 0;
    const double x = (point.x() - placement.box.left()) / text.scale;
    const double y = (point.y() - block_top(text, placement)) / text.scale;
    const double box_width = placement.box.width() / text.scale;
    for (std::size_t p = 0; p < text.paragraphs.size(); ++p) {
        const QTextLayout& paragraph = *text.paragraphs[p];
        for (int i = 0; i < paragraph.lineCount(); ++i) {
            const QTextLine line = paragraph.lineAt(i);
            const bool last = p + 1 == text.paragraphs.size() && i + 1 == paragraph.lineCount();
            // Lines come from top to bottom, so the first whose bottom lies below the point is the
            // one hit. A point above the text takes the first line and one below it takes the
            // last.
            if (y < line.y() + line.height() || last) {
                const double offset = line_offset(box_width, line.naturalTextWidth(), placement);
                // xToCursor answers within the paragraph, so the paragraph's start makes it a
                // position in the whole text.
                return text.paragraph_starts[p] + line.xToCursor(x - offset);
            }
        }
    }
    return text.text.size();
}

// Converts the text before the offset and counts its units, so the cost grows with the offset. A
// character of four UTF-8 bytes counts as two units: offset 4 after it gives 2. Offsets past the
// end count as the end.
qsizetype utf16_position(std::string_view utf8, std::size_t byte_offset) {
    byte_offset = std::min(byte_offset, utf8.size());
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(byte_offset)).size();
}

// The reverse of utf16_position, also by converting the text in front: position 2 after a
// four-byte character gives 4.
std::size_t utf8_offset(const QString& text, qsizetype position) {
    position = std::clamp<qsizetype>(position, 0, text.size());
    return static_cast<std::size_t>(text.left(position).toUtf8().size());
}

std::shared_ptr<const LaidOutText> shared_layout(std::string_view utf8, const ResolvedFont& font,
                                                 std::optional<float> wrap_width) {
    const TextKeyView key{utf8, font, wrap_width};
    if (auto found = young_texts.find(key); found != young_texts.end()) return found->second;
    std::shared_ptr<const LaidOutText> laid_out;
    // A text found in the old generation is entered into the young one again, so it survives the
    // next change of generations.
    if (auto found = old_texts.find(key); found != old_texts.end())
        laid_out = found->second;
    else
        laid_out = std::make_shared<const LaidOutText>(layout_text(utf8, font, wrap_width));
    // The change must come before the insertion, so that the new entry lands in the emptied young
    // map. Dropping the old map cannot destroy the layout at hand, because laid_out shares
    // ownership of it; the same holds for layouts that callers still keep.
    if (young_texts.size() == kTextGeneration) old_texts = std::exchange(young_texts, {});
    young_texts.emplace(TextKey{std::string(utf8), font, wrap_width}, laid_out);
    return laid_out;
}

Size PlatformTextMeasurer::measure_text(std::string_view text, const TextStyle& style,
                                        std::optional<float> wrap_width) {
    // Without a source for the default size, texts that set no size of their own measure as zero
    // by zero.
    const float default_size = default_font_size_ ? default_font_size_() : 0.0f;
    const std::shared_ptr<const LaidOutText> laid_out =
        shared_layout(text, resolve_font(style, default_size), wrap_width);
    return {laid_out->width, laid_out->height};
}

}  // namespace tk::platform
