#include "slides.hpp"

#include "icons.hpp"

namespace calc::ui {

ButtonsSlide::ButtonsSlide(const PartHost& host, const std::array<KeyPartNodes, 2>& key_parts)
    : example_keys{KeyButton(host, key_parts[0], {"action", {}, 10.0f}),
                   KeyButton(host, key_parts[1], {"action", {}, 10.0f})} {}

InputFieldSlide::InputFieldSlide(const PartHost& host, std::uint32_t pieces_node)
    : example_view(host, pieces_node) {}

ThemeSlide::ThemeSlide(const PartHost& host, const KeyPartNodes& key_parts)
    : theme_button(host, key_parts, {"", icon_image(Icon::Palette), 10.0f}) {}

HelpSlidesRecord::HelpSlidesRecord(const PartHost& host, const std::array<KeyPartNodes, 2>& example_keys,
                                   std::uint32_t example_pieces_node, const KeyPartNodes& theme_button)
    : buttons(host, example_keys), input_field(host, example_pieces_node), theme(host, theme_button) {}

tk::Rect slide_item_geometry(HelpSlidesRecord&, std::uint32_t, std::uint32_t) { return {}; }

}  // namespace calc::ui
