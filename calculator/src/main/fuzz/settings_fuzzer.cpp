// libFuzzer target: loads the settings from arbitrary file contents, under
// AddressSanitizer and UndefinedBehaviorSanitizer, and stops when the text
// handed to the TOML parser is not ASCII, or when a file of ASCII alone, which
// toml++ parses safely as it is, reads differently once rewritten: valid where
// it was not, refused where it was valid, or with other keys and values.
// Built and run by scripts/fuzz.sh.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <toml++/toml.h>

#include "main/ascii_toml.hpp"
#include "main/settings.hpp"

namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The document as toml++ writes it back, which compares NaN with NaN; nothing
// when toml++ refuses the text.
std::optional<std::string> parsed(std::string_view text) {
    try {
        std::ostringstream out;
        out << toml::parse(text);
        return out.str();
    } catch (const toml::parse_error&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    calc::settings_from_text(text);
    const std::optional<std::string> ascii = calc::ascii_toml(text);
    if (ascii && !is_ascii(*ascii)) std::abort();
    if (is_ascii(text) && parsed(text) != (ascii ? parsed(*ascii) : std::nullopt)) std::abort();
    return 0;
}
