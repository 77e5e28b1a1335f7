// One step of ICU's UTF-8 decoder, over a text of any length.
#pragma once

#include <unicode/utf8.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace calc {

struct CodePoint {
    // Negative for bytes that are no UTF-8 (overlong forms and surrogates
    // included); `length` then covers the bytes taken as one bad sequence.
    std::int32_t value;
    std::size_t length;
};

// The code point at the start of `text`, which must not be empty.
inline CodePoint first_code_point(std::string_view text) {
    // No sequence is longer than four bytes: ICU's 32-bit offsets stay small.
    const auto window = static_cast<std::int32_t>(std::min<std::size_t>(4, text.size()));
    std::int32_t length = 0;
    UChar32 value = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), length, window, value);
    return {value, static_cast<std::size_t>(length)};
}

}  // namespace calc
