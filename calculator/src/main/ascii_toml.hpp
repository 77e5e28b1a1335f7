// The settings file rewritten into ASCII before it is parsed: the toml++
// release we build with (3.3.0) reaches undefined behaviour for many
// characters beyond ASCII where it asks whether they are white space, even
// inside a string after a line-ending backslash. Given only ASCII, it never
// asks that of such a character.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// The TOML document `text` in ASCII alone, with the same keys, values and
// validity: a character beyond ASCII in a basic string becomes its \u or \U
// escape, a literal string becomes the basic string of the same value, and
// one in a comment becomes "?". Nothing when `text` cannot be a TOML document:
// it is no UTF-8, it holds a character beyond ASCII outside strings and
// comments, a backslash escapes such a character, a string is left open, or
// two strings stand side by side.
// A leading byte-order mark is dropped, as the parser would skip it.
std::optional<std::string> ascii_toml(std::string_view text);

}  // namespace calc
