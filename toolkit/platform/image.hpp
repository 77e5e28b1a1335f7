// The image loader: SVG documents held in memory, decoded once per data block
// (per thread) and shared from then on.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "toolkit/items/image.hpp"

namespace tk::platform {

// `format` is a hint ("svg"). A document that cannot be decoded gives the
// empty image. The data block keys the cache, so it must stay alive and
// unchanged for the life of the thread, as constant program data does.
Image load_image(std::span<const std::byte> data, std::string_view format);

}  // namespace tk::platform
