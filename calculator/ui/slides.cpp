// The seven help slides as the window reaches them: one table of each
// slide's init, geometry and accessible texts, in strip order.
#include "slides.hpp"

#include "slide_content.hpp"

namespace calc::ui {
namespace {
using What = tk::AccessibleStringProperty;
}  // namespace

HelpSlidesRecord::HelpSlidesRecord(const PartHost& host, const std::array<KeyPartNodes, 2>& example_keys,
                                   std::uint32_t example_pieces_node, const KeyPartNodes& theme_button)
    : buttons(host, example_keys), input_field(host, example_pieces_node), theme(host, theme_button) {}

namespace {
// Each slide's three answers, in strip order.
struct SlideOps {
    void (*init)(HelpSlidesRecord&, Globals&);
    tk::Rect (*geometry)(HelpSlidesRecord&, std::uint32_t);
    std::optional<std::string> (*text)(HelpSlidesRecord&, std::uint32_t, What);
};

template <auto Member, auto Init, auto Geometry, auto Text>
constexpr SlideOps ops() {
    return {[](HelpSlidesRecord& s, Globals& g) { Init(s.*Member, g); },
            [](HelpSlidesRecord& s, std::uint32_t local) { return Geometry(s.*Member, local); },
            [](HelpSlidesRecord& s, std::uint32_t local, What what) { return Text(s.*Member, local, what); }};
}

constexpr std::array<SlideOps, 7> kSlideOps{
    ops<&HelpSlidesRecord::buttons, init_buttons_slide, buttons_slide_item_geometry, buttons_slide_accessible_text>(),
    ops<&HelpSlidesRecord::ui_structure, init_ui_structure_slide, ui_structure_slide_item_geometry,
        ui_structure_slide_accessible_text>(),
    ops<&HelpSlidesRecord::input_field, init_input_field_slide, input_field_slide_item_geometry,
        input_field_slide_accessible_text>(),
    ops<&HelpSlidesRecord::result_field, init_result_field_slide, result_field_slide_item_geometry,
        result_field_slide_accessible_text>(),
    ops<&HelpSlidesRecord::error_message, init_error_message_slide, error_message_slide_item_geometry,
        error_message_slide_accessible_text>(),
    ops<&HelpSlidesRecord::theme, init_theme_slide, theme_slide_item_geometry, theme_slide_accessible_text>(),
    ops<&HelpSlidesRecord::about, init_about_slide, about_slide_item_geometry, about_slide_accessible_text>(),
};
static_assert(kSlideOps.size() == slides::kTitles.size());
}  // namespace

void init_slides(HelpSlidesRecord& slides, Globals& globals) {
    for (const SlideOps& slide : kSlideOps) slide.init(slides, globals);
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
