// Reading standard input whole, and cutting it into tokens at white space.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "deviation.hpp"
#include "growing_array.hpp"

namespace dispersio {

// The number of bytes after the input's end that the scanner may read: they
// are spaces, so that it can look at whole blocks without checking the end.
inline constexpr std::size_t kInputPadding = 64;

// Reads standard input to its end into `text` (which must be empty) in large
// blocks, and fills kInputPadding spaces after the last byte read. When the
// input is a regular file the buffer is sized from it once. Returns the
// error's text when a read fails.
std::optional<std::string> read_all(GrowingArray<char>& text);

// The text of the failure to read input that is not UTF-8.
inline constexpr std::string_view kInvalidUtf8Text = "stream did not contain valid UTF-8";

// Checks that `text[0, size)` is UTF-8 and appends its tokens, the pieces
// between runs of Unicode white space (the 25 code points of the White_Space
// property), to `tokens` in order. `text` must be followed by kInputPadding
// spaces. Returns false, with the tokens left incomplete, when the text is not
// UTF-8.
bool split_at_white_space(const char* text, std::size_t size, GrowingArray<std::string_view>& tokens);

// What one pass over the input found.
struct Numbers {
    bool utf8 = true;              // false: the scan stopped at bytes that are not UTF-8
    std::size_t token_count = 0;   // the tokens, whether they convert or not
    std::string_view first_invalid;  // the first token that is no number; data() is null when there is none
    LargestMagnitude largest;      // of the values converted
};

// Checks, splits and converts in one pass, as split_at_white_space and then
// parse_number on each token would, without keeping the tokens: appends the
// value of each token to `values` until the first one that does not convert,
// and from there on only counts tokens. `text` must be followed by
// kInputPadding spaces.
Numbers read_numbers(const char* text, std::size_t size, GrowingArray<double>& values);

}  // namespace dispersio
