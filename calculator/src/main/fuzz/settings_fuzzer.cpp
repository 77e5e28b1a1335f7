// libFuzzer target: loads the settings from arbitrary file contents, under
// AddressSanitizer and UndefinedBehaviorSanitizer, and stops when the text
// handed to the TOML parser is not ASCII, or when a file of ASCII alone, which
// toml++ parses safely as it is, reads differently once rewritten: valid where
// it was not, refused where it was valid, or with other keys and values.
// Built and run by scripts/fuzz.sh.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <toml++/toml.h>

#include "main/ascii_toml.hpp"
#include "main/settings.hpp"

namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether two documents hold the same keys and values; a float is compared
// by its bits, so that NaN equals NaN and -0.0 differs from 0.0.
bool same(const toml::node& a, const toml::node& b) {
    return a.visit([&b](const auto& x) {
        using Node = std::remove_cvref_t<decltype(x)>;
        const Node* y = b.as<Node>();
        if (!y) return false;
        if constexpr (std::is_same_v<Node, toml::table>) {
            if (x.size() != y->size()) return false;
            return std::all_of(x.begin(), x.end(), [y](const auto& entry) {
                const toml::node* other = y->get(entry.first);
                return other && same(entry.second, *other);
            });
        } else if constexpr (std::is_same_v<Node, toml::array>) {
            if (x.size() != y->size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (!same(x[i], (*y)[i])) return false;
            }
            return true;
        } else if constexpr (std::is_same_v<Node, toml::value<double>>) {
            return std::bit_cast<std::uint64_t>(x.get()) == std::bit_cast<std::uint64_t>(y->get());
        } else {
            return x == *y;
        }
    });
}

// Nothing when toml++ refuses the text.
std::optional<toml::table> parsed(std::string_view text) {
    try {
        return toml::parse(text);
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
    if (!is_ascii(text)) return 0;
    const std::optional<toml::table> direct = parsed(text);
    const std::optional<toml::table> rewritten = ascii ? parsed(*ascii) : std::nullopt;
    if (direct.has_value() != rewritten.has_value() || (direct && !same(*direct, *rewritten))) std::abort();
    return 0;
}
