// Reading the input: checking that it is UTF-8, cutting it into tokens at
// white space and converting them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "deviation.hpp"
#include "growing_array.hpp"
#include "standard_streams.hpp"

namespace dispersio {

// The number of bytes after a text's end that the scanner may read: they
// are spaces, so that it can look at whole blocks without checking the end.
inline constexpr std::size_t kInputPadding = 64;

// The text of the failure to read input that is not UTF-8.
inline constexpr std::string_view kInvalidUtf8Text = "stream did not contain valid UTF-8";

// Checks that `text[0, size)` is UTF-8 and appends its tokens, the pieces
// between runs of Unicode white space (the 25 code points of the White_Space
// property), to `tokens` in order. `text` must be followed by kInputPadding
// spaces. Returns false, with the tokens left incomplete, when the text is not
// UTF-8.
bool split_at_white_space(const char* text, std::size_t size, GrowingArray<std::string_view>& tokens);

// Where the input comes from: reads at most `size` bytes into `buffer`, and
// reads no bytes at the end.
using InputSource = std::function<Transfer(char* buffer, std::size_t size)>;

// What one pass over the input found, in the order in which it decides the
// outcome.
struct Numbers {
    std::optional<std::string> read_error;     // the text of the failed read
    bool utf8 = true;                          // false: the input is not UTF-8
    std::size_t token_count = 0;               // the tokens, whether they convert or not
    std::optional<std::string> first_invalid;  // the first token that is no number
    FirstPass first_pass;                      // over the values converted
};

// The size of the block that read_numbers reads into and scans while it is
// still in the cache; a longer piece without white space grows it.
inline constexpr std::size_t kReadBlock = std::size_t{1} << 18;

// How read_numbers converts the common token: quick looks at a short token
// as a whole and converts it from its digits; careful walks every token one
// character at a time and converts it with the standard library. Both give
// the same results, bit for bit.
enum class Path { quick, careful };

// Reads the input to its end and, block by block, checks, splits and converts
// it as split_at_white_space and then parse_number on each token would,
// without keeping the text: appends the value of each token to `values` until
// the first one that does not convert, and from there on only counts tokens.
// After bytes that are not UTF-8 it only reads on, since a failed read still
// comes first.
Numbers read_numbers(const InputSource& source, GrowingArray<double>& values, std::size_t block = kReadBlock,
                     Path path = Path::quick);

}  // namespace dispersio
