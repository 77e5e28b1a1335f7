// Images as properties hold them: shared, compared by identity, decoded by
// the backend. A null image is the empty image, 0 × 0.
#pragma once

#include <cstdint>
#include <memory>

namespace tk {

// Whole pixels, as the decoded document declares them.
struct NaturalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const NaturalSize&, const NaturalSize&) = default;
};

class ImageData {
public:
    virtual ~ImageData() = default;
    // 0 × 0 for a document that could not be decoded.
    virtual NaturalSize natural_size() const = 0;
};

using Image = std::shared_ptr<const ImageData>;

inline NaturalSize natural_size(const Image& image) { return image ? image->natural_size() : NaturalSize{}; }

}  // namespace tk
