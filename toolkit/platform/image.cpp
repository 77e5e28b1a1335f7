/*
 * Turns SVG bytes in memory into shared images and rasterises them at a wanted pixel size. Loading
 * goes through a per-thread cache; rendering draws afresh at each call.
 */
#include "toolkit/platform/qt_image.hpp"

#include <QPainter>

#include <map>
#include <utility>

namespace tk::platform {

SvgImage::SvgImage(QByteArray document)
    : document_(std::move(document)), renderer_(std::make_unique<QSvgRenderer>(document_)) {
    const QSize size = renderer_->isValid() ? renderer_->defaultSize() : QSize();
    if (size.width() > 0 && size.height() > 0)
        natural_ = {static_cast<std::uint32_t>(size.width()), static_cast<std::uint32_t>(size.height())};
}

Image load_image(std::span<const std::byte> bytes, std::string_view format) {
    if (format != "svg" || bytes.empty()) return nullptr;
    using Key = std::pair<const std::byte*, std::size_t>;
    thread_local std::map<Key, Image> cache;
    // The key is the address and length, not the content, so equal bytes elsewhere are decoded
    // again.
    const Key key{bytes.data(), bytes.size()};
    auto found = cache.find(key);
    if (found == cache.end()) {
        auto image = std::make_shared<const SvgImage>(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        // A document that fails is stored too, as the empty image, and is not parsed a second
        // time.
        found = cache.emplace(key, image->valid() ? Image(image) : Image()).first;
    }
    return found->second;
}

QImage render_image(const Image& image, QSize pixels, std::optional<QColor> tint) {
    const auto* svg = dynamic_cast<const SvgImage*>(image.get());
    // The cast gives null for an empty image as well as for another kind.
    if (!svg || !svg->valid() || pixels.isEmpty()) return {};
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    svg->renderer().render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    if (tint) {
        // SourceIn keeps the drawn alpha and replaces the colour: a half-covered edge pixel takes
        // an opaque tint at half strength.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(out.rect(), *tint);
    }
    return out;
}

}  // namespace tk::platform
