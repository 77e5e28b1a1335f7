// Text measurement with the platform's fonts (and fonts registered from
// memory). Needs the backend.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "toolkit/items/renderer.hpp"

namespace tk::platform {

// The regular weight, used for a font weight of 0.
inline constexpr int kRegularWeight = 400;

class PlatformTextMeasurer final : public TextMeasurer {
public:
    // `default_font_size` gives the size of texts whose font size is 0 (the
    // window's default); without it such texts measure at size 0.
    explicit PlatformTextMeasurer(std::function<float()> default_font_size = {})
        : default_font_size_(std::move(default_font_size)) {}

    // Widest line and height of all lines; line feeds always break a line,
    // and with a wrap width lines also break between words (a longer word
    // stays whole). An empty text is one empty line high.
    Size measure_text(std::string_view text, const TextStyle& style, std::optional<float> wrap_width) override;

private:
    std::function<float()> default_font_size_;
};

}  // namespace tk::platform
