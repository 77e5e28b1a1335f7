// The seven help slides as the window reaches them: each slide's init,
// geometry and accessible texts, in strip order.
#include "slides.hpp"

#include <array>
#include <tuple>
#include <utility>

#include "slide_content.hpp"

namespace calc::ui {
namespace {

// A slide added without a title, or a title without a slide, stops the build.
static_assert(slides::kTitles.size() == kSlideCount);

using What = tk::AccessibleStringProperty;

// A slide's own functions, bound to the slide they serve.
template <class Slide>
struct SlideFunctions {
    // All three pointers must name the same slide type, or the template argument cannot be deduced
    // and the entry does not compile.
    void (*init)(Slide&, Globals&);
    tk::Rect (*geometry)(Slide&, std::uint32_t);
    std::optional<std::string> (*text)(Slide&, std::uint32_t, What);
};

// In strip order; a slide out of its place does not compile.
constexpr std::tuple kSlideFunctions{
    SlideFunctions{init_buttons_slide, buttons_slide_item_geometry, buttons_slide_accessible_text},
    SlideFunctions{init_ui_structure_slide, ui_structure_slide_item_geometry, ui_structure_slide_accessible_text},
    SlideFunctions{init_input_field_slide, input_field_slide_item_geometry, input_field_slide_accessible_text},
    SlideFunctions{init_result_field_slide, result_field_slide_item_geometry, result_field_slide_accessible_text},
    SlideFunctions{init_error_message_slide, error_message_slide_item_geometry, error_message_slide_accessible_text},
    SlideFunctions{init_theme_slide, theme_slide_item_geometry, theme_slide_accessible_text},
    SlideFunctions{init_about_slide, about_slide_item_geometry, about_slide_accessible_text},
};
static_assert(std::tuple_size_v<decltype(kSlideFunctions)> == kSlideCount);

// Slide K's answers, reached by its place in the strip.
struct SlideOps {
    // These take the whole record instead of one slide, which gives every slide the same pointer
    // types and lets them share one array.
    tk::Rect (*geometry)(HelpSlidesRecord&, std::uint32_t);
    std::optional<std::string> (*text)(HelpSlidesRecord&, std::uint32_t, What);
};

// K is fixed at compile time and picks the same place in the function table and in the record. The
// lambdas capture nothing, so they convert to plain function pointers.
template <std::size_t K>
constexpr SlideOps ops() {
    return {[](HelpSlidesRecord& s, std::uint32_t local) {
                return std::get<K>(kSlideFunctions).geometry(std::get<K>(s), local);
            },
            [](HelpSlidesRecord& s, std::uint32_t local, What what) {
                return std::get<K>(kSlideFunctions).text(std::get<K>(s), local, what);
            }};
}

// Expands K from 0 to 6, so the entry at index K serves slide K and a runtime number can select
// it.
constexpr auto kSlideOps = []<std::size_t... K>(std::index_sequence<K...>) { return std::array{ops<K>()...}; }
(std::make_index_sequence<kSlideCount>{});

}  // namespace

void init_slides(HelpSlidesRecord& slides, Globals& globals) {
    // The comma fold runs from left to right, which gives the strip order.
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        (std::get<K>(kSlideFunctions).init(std::get<K>(slides), globals), ...);
    }
    (std::make_index_sequence<kSlideCount>{});
}

tk::Rect slide_item_geometry(HelpSlidesRecord& slides, std::uint32_t slide, std::uint32_t local) {
    // Array indexing does not check its range, so slide 7 or above must be turned away here. The
    // local number is left to the slide's own function.
    if (slide >= kSlideOps.size()) return {};
    return kSlideOps[slide].geometry(slides, local);
}

std::optional<std::string> slide_accessible_text(HelpSlidesRecord& slides, std::uint32_t slide, std::uint32_t local,
                                                 What what) {
    // The same bound as for geometry, with "no text" as the answer.
    if (slide >= kSlideOps.size()) return std::nullopt;
    return kSlideOps[slide].text(slides, local, what);
}

}  // namespace calc::ui
