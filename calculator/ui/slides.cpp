// The seven help slides as the window reaches them: each slide's init,
// geometry and accessible texts, in strip order.
#include "slides.hpp"

#include <array>
#include <utility>

#include "slide_content.hpp"

namespace calc::ui {
namespace {

static_assert(slides::kTitles.size() == kSlideCount);

using What = tk::AccessibleStringProperty;

// Slide K's answers, reached by its place in the strip.
struct SlideOps {
    tk::Rect (*geometry)(HelpSlidesRecord&, std::uint32_t);
    std::optional<std::string> (*text)(HelpSlidesRecord&, std::uint32_t, What);
};

template <std::size_t K>
constexpr SlideOps ops() {
    return {[](HelpSlidesRecord& s, std::uint32_t local) { return slide_item_geometry(std::get<K>(s), local); },
            [](HelpSlidesRecord& s, std::uint32_t local, What what) {
                return slide_accessible_text(std::get<K>(s), local, what);
            }};
}

constexpr auto kSlideOps = []<std::size_t... K>(std::index_sequence<K...>) { return std::array{ops<K>()...}; }
(std::make_index_sequence<kSlideCount>{});

}  // namespace

void init_slides(HelpSlidesRecord& slides, Globals& globals) {
    std::apply([&globals](auto&... slide) { (init_slide(slide, globals), ...); }, slides);
}

tk::Rect slide_item_geometry(HelpSlidesRecord& slides, std::uint32_t slide, std::uint32_t local) {
    if (slide >= kSlideOps.size()) return {};
    return kSlideOps[slide].geometry(slides, local);
}

std::optional<std::string> slide_accessible_text(HelpSlidesRecord& slides, std::uint32_t slide, std::uint32_t local,
                                                 What what) {
    if (slide >= kSlideOps.size()) return std::nullopt;
    return kSlideOps[slide].text(slides, local, what);
}

}  // namespace calc::ui
