// Tokens longer than the read buffer, which grows while one is half read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "growing_array.hpp"
#include "input.hpp"

namespace dispersio {
namespace {

// Hands out `text` at most `piece` bytes a read, noting how far into the text
// each read ended.
InputSource source_of(std::string_view text, std::size_t piece, std::vector<std::size_t>* read_ends = nullptr) {
    return [text, piece, read_ends, offset = std::size_t{0}](char* buffer, std::size_t size) mutable {
        const std::size_t bytes = std::min({size, piece, text.size() - offset});
        std::memcpy(buffer, text.data() + offset, bytes);
        offset += bytes;
        if (read_ends != nullptr && bytes != 0) read_ends->push_back(offset);
        return Transfer{bytes, 0};
    };
}

// The token lengths at which the buffer is full of one token and grows: each
// read of a token without end fills the room the buffer has, so the reads end
// where it grows. Beyond the size where the buffer moves to memory of its own
// and once more past that.
std::vector<std::size_t> buffer_boundaries() {
    constexpr std::size_t kLongest = std::size_t{17} << 20;
    const std::string token(kLongest, '7');
    std::vector<std::size_t> read_ends;
    GrowingArray<double> values;
    read_numbers(source_of(token, token.size(), &read_ends), values);
    read_ends.pop_back();  // the last one is the text's end
    return read_ends;
}

// A token of `length` bytes that quotes every byte of itself: digits with a
// two-byte character among every ten bytes, so that characters straddle the
// boundaries too.
std::string bad_token(std::size_t length) {
    std::string token;
    token.reserve(length + 10);
    while (token.size() < length)
        token +=
            "1234567\xc3\xa9"
            "8";
    token.resize(length);
    if ((static_cast<unsigned char>(token.back()) & 0xE0) == 0xC0) token.back() = 'x';  // no half character
    return token;
}

TEST(LongTokens, StraddleEveryBufferBoundaryOnBothPaths) {
    const std::vector<std::size_t> boundaries = buffer_boundaries();
    ASSERT_GE(boundaries.size(), 5u);
    for (const Path path : {Path::quick, Path::careful}) {
        for (std::size_t b = 0; b < boundaries.size(); ++b) {
            for (const std::size_t length : {boundaries[b] - 1, boundaries[b], boundaries[b] + 1}) {
                SCOPED_TRACE(::testing::Message() << (path == Path::quick ? "quick" : "careful") << " boundary " << b
                                                  << " length " << length);
                // "1.000…0" and 3: every digit read, none added.
                const std::string one = "1." + std::string(length - 2, '0');
                GrowingArray<double> values;
                const Numbers numbers = read_numbers(source_of(one + " 3", one.size() + 3), values, kReadBlock, path);
                EXPECT_EQ(numbers.token_count, 2u);
                EXPECT_FALSE(numbers.first_invalid.has_value());
                ASSERT_EQ(values.size(), 2u);
                EXPECT_EQ(values.data()[0], 1.0);
                EXPECT_EQ(values.data()[1], 3.0);
                // A bad token, quoted whole, also when read in small pieces.
                const std::string bad = bad_token(length);
                for (const std::size_t piece : {bad.size() + 3, std::size_t{4093}}) {
                    GrowingArray<double> unused;
                    const Numbers refused = read_numbers(source_of(bad + " 3", piece), unused, kReadBlock, path);
                    EXPECT_TRUE(refused.utf8);
                    EXPECT_EQ(refused.token_count, 2u);
                    ASSERT_TRUE(refused.first_invalid.has_value());
                    EXPECT_EQ(refused.first_invalid->size(), bad.size());
                    EXPECT_TRUE(*refused.first_invalid == bad);  // not printed: megabytes
                }
            }
        }
    }
}

// The numbers of the report: far more digits than a double holds.
TEST(LongTokens, ConvertWithAllTheirDigits) {
    const struct {
        std::string text;
        std::vector<double> values;
        std::optional<std::string> first_invalid;
    } cases[] = {
        {std::string(1049000, '1') + " 2", {HUGE_VAL, 2.0}, std::nullopt},
        {"0." + std::string(2000000, '0') + "1 0", {0.0, 0.0}, std::nullopt},
        {"1." + std::string(2999998, '0') + " 3", {1.0, 3.0}, std::nullopt},
        {std::string(1500000, 'x') + " 3", {}, std::string(1500000, 'x')},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        GrowingArray<double> values;
        const Numbers numbers = read_numbers(source_of(cases[i].text, cases[i].text.size() + 1), values);
        EXPECT_EQ(numbers.token_count, 2u);
        EXPECT_TRUE(numbers.first_invalid == cases[i].first_invalid);
        EXPECT_EQ(std::vector<double>(values.view().begin(), values.view().end()), cases[i].values);
    }
}

}  // namespace
}  // namespace dispersio
