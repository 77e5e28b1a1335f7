// libFuzzer target: loads the settings from arbitrary file contents, under
// AddressSanitizer and UndefinedBehaviorSanitizer, and stops when the text
// handed to the TOML parser is not ASCII. Built and run by scripts/fuzz.sh.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "main/ascii_toml.hpp"
#include "main/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    calc::settings_from_text(text);
    if (const std::optional<std::string> ascii = calc::ascii_toml(text)) {
        for (const char c : *ascii) {
            if (static_cast<unsigned char>(c) >= 0x80) std::abort();
        }
    }
    return 0;
}
