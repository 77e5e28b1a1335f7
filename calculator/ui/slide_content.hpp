// What the seven help slides say: their titles, paragraphs and example
// values, character for character (the misspellings are the program's own
// texts and stay as they are).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace calc::ui::slides {

inline constexpr auto kTitles = std::to_array<std::string_view>(
    {"Buttons", "UI Structure", "Input Field", "Result Field", "Error Message", "Theme", "About"});

inline constexpr auto kButtonsParagraphs = std::to_array<std::string_view>({
    "The effect of a button is displayed in the middle.",
    "Every button is bound to a key. The coresponding key is in the right-bottom corner.",
    "You can either click the button, or use the keybind. The effect is identical.",
});
// Both example keys show these.
inline constexpr std::string_view kExampleLabel = "action";
inline constexpr std::string_view kExampleKeyBind = "key-bind";

inline constexpr std::string_view kUiStructureParagraph =
    "UI consists of the following areas. All of them are explained in the next slides.";
// The diagram's boxes from the top, as the window stacks its areas.
inline constexpr auto kDiagramLabels =
    std::to_array<std::string_view>({"input field", "result field", "error message?", "keypad"});

inline constexpr auto kInputFieldParagraphs = std::to_array<std::string_view>({
    "It handles functions as \"containers\" for other parts of the equation.",
    "You can move the selected \"container\" with arrow keys or arrow buttons. Currently selected container is "
    "highlighted with a different color",
    "Deleting the selected \"container\" deletes all of its contents.",
    "IMPORTANT: new operations are inserted only at the end of a container.",
});

// The example expression cos(1.52+cos(π)*8), its inner cos selected.
struct ExamplePiece {
    std::string_view text;
    std::int32_t id;
};
inline constexpr auto kExamplePieces = std::to_array<ExamplePiece>({
    {"cos(1.52+", 1},
    {"cos(", 3},
    {"\u03C0", 0},
    {")", 3},
    {"*8)", 0},
});
inline constexpr std::int32_t kExampleSelectedId = 3;

// Paragraphs and example results of the result-field slide, in column order.
inline constexpr auto kResultFieldParagraphs = std::to_array<std::string_view>({
    "It shows the result of the current equation (or the last successfull if an error occured).",
    "If the number is not too big / small, it will display it with all decimals (overflowing if it's too long), "
    "though the whole number part is allways visible.",
    "If the number is too big / small, it will use the scientific notaion",
});
inline constexpr auto kExampleResults = std::to_array<std::string_view>({"1268.1265413", "1.589642e-15"});

inline constexpr std::string_view kErrorMessageParagraph = "It shows the currently encountered error (if one occured).";
inline constexpr std::string_view kExampleError = "Error type:\nerror details";

inline constexpr auto kThemeParagraphs = std::to_array<std::string_view>({
    "The calculator supports three different themes: Native, Light and Dark",
    "Native uses the color of your operating system but can cause problems.",
});

// The authors' list names the program's parts rather than people.
inline constexpr auto kAboutParagraphs = std::to_array<std::string_view>({
    "This project was created for the 2026 Orvel seminar.",
    "Authors:",
    "The expression library\nThe expression tree\nThe user interface",
});
inline constexpr float kAboutHeadlineSize = 30.0f;

}  // namespace calc::ui::slides
