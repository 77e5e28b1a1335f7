// Qt side of images: decoded SVG documents and their rendering.
#pragma once

#include "toolkit/platform/image.hpp"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QSvgRenderer>

#include <memory>
#include <optional>

namespace tk::platform {

class SvgImage final : public ImageData {
public:
    explicit SvgImage(QByteArray document);
    bool valid() const { return natural_.width > 0 && natural_.height > 0; }
    NaturalSize natural_size() const override { return natural_; }
    QSvgRenderer& renderer() const { return *renderer_; }

private:
    QByteArray document_;
    std::unique_ptr<QSvgRenderer> renderer_;
    NaturalSize natural_;
};

// Renders the image scaled to `pixels` (device pixels). With a tint, every
// painted pixel takes the tint's colour and keeps the image's coverage as
// alpha. An empty image or size gives a null QImage.
QImage render_image(const Image& image, QSize pixels, std::optional<QColor> tint);

}  // namespace tk::platform
