// libFuzzer target: reads arbitrary bytes through the quick path and the
// careful path, whole and in small pieces, and stops at the first
// difference in the tokens counted, the values (bit for bit), the first
// invalid token or the result (with the first pass over the values gathered
// while reading on the quick side, taken afterwards on the careful one).
// An input that starts with kLongMark stands for a long token: its first
// token repeated past the sizes where the read buffer moves and grows, then
// the rest; the first token is then checked against its
// conversion on its own. Built and run by scripts/fuzz.sh.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "deviation.hpp"
#include "growing_array.hpp"
#include "input.hpp"
#include "number_grammar.hpp"

namespace {

using dispersio::GrowingArray;
using dispersio::Numbers;
using dispersio::Path;

struct Reading {
    Numbers numbers;
    GrowingArray<double> values;
};

// Reads `text` handing out at most `piece` bytes a read.
void read(std::string_view text, Path path, std::size_t piece, std::size_t block, Reading& reading) {
    const dispersio::InputSource source = [&text, piece](char* buffer, std::size_t size) {
        const std::size_t bytes = std::min({size, piece, text.size()});
        std::memcpy(buffer, text.data(), bytes);
        text.remove_prefix(bytes);
        return dispersio::Transfer{bytes, 0};
    };
    reading.numbers = dispersio::read_numbers(source, reading.values, block, path);
}

[[noreturn]] void differ(const char* what) {
    std::fprintf(stderr, "the quick and careful paths differ: %s\n", what);
    std::abort();
}

[[noreturn]] void misread(const char* what) {
    std::fprintf(stderr, "a long token is read unlike on its own: %s\n", what);
    std::abort();
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expect_same(const Reading& quick, const Reading& careful) {
    const Numbers& a = quick.numbers;
    const Numbers& b = careful.numbers;
    if (a.read_error != b.read_error || a.utf8 != b.utf8) differ("read or UTF-8 check");
    if (!b.utf8) return;  // decides the outcome; the rest is not looked at
    if (a.token_count != b.token_count) differ("token count");
    if (a.first_invalid != b.first_invalid) differ("first invalid token");
    if (quick.values.size() != careful.values.size()) differ("value count");
    for (std::size_t i = 0; i < quick.values.size(); ++i) {
        if (!same_bits(quick.values.data()[i], careful.values.data()[i])) differ("value");
    }
    if (!same_bits(a.first_pass.largest(), b.first_pass.largest())) differ("largest magnitude");
    if (b.token_count < 2 || b.first_invalid) return;
    // The first pass gathered while reading against the one taken afterwards.
    const auto x = dispersio::sample_standard_deviation(quick.values.view(), a.first_pass);
    const auto y = dispersio::sample_standard_deviation(careful.values.view(), b.first_pass.largest());
    if (x.index() != y.index()) differ("result kind");
    if (const double* value = std::get_if<double>(&x); value != nullptr && !same_bits(*value, std::get<double>(y))) {
        differ("result");
    }
}

// The whole input as one token: the block check against the one a
// character at a time.
void parse_alone(std::string_view text) {
    std::string padded(text);
    padded.append(dispersio::kInputPadding, ' ');
    double by_block = 0.0;
    double by_character = 0.0;
    const bool block =
        dispersio::parse_number(std::string_view(padded).substr(0, text.size()), padded.size(), by_block);
    const bool character = dispersio::parse_number(text, text.size(), by_character);
    if (block != character) differ("single token accepted");
    if (block && !same_bits(by_block, by_character)) differ("single token value");
}

constexpr char kLongMark = '\x01';

bool is_ascii_space(char c) { return c == ' ' || static_cast<unsigned char>(c - 0x09) < 5; }

// The input after the mark and a length byte: its first token (up to ASCII
// white space, at least one byte) repeated to a length that the byte picks,
// from 8 KiB to 136 KiB, then the rest. The buffer moves to memory of its own
// and grows there twice within that range (see DISPERSIO_RESERVE_STEP), for
// every block the reads here use.
std::string long_token_text(std::string_view input, std::string& token) {
    const std::size_t length = (std::size_t{8} << 10) + (std::size_t{static_cast<unsigned char>(input[0])} << 9);
    input.remove_prefix(1);
    std::size_t piece_size = 1;
    while (piece_size < input.size() && !is_ascii_space(input[piece_size])) ++piece_size;
    const std::string_view piece = input.substr(0, piece_size);
    while (token.size() < length) token += piece;
    return token + std::string(input.substr(piece.size()));
}

// How a long token converts on its own; nothing when it is no UTF-8 or holds
// white space beyond ASCII, which make it something else than one token.
struct OnItsOwn {
    bool number = false;
    double value = 0.0;
};

std::optional<OnItsOwn> convert_on_its_own(const std::string& token) {
    std::string padded = token;
    padded.append(dispersio::kInputPadding, ' ');
    GrowingArray<std::string_view> tokens;
    if (!dispersio::split_at_white_space(padded.data(), token.size(), tokens) || tokens.size() != 1 ||
        tokens.data()[0].size() != token.size()) {
        return std::nullopt;
    }
    OnItsOwn result;
    result.number = dispersio::parse_number(token, token.size(), result.value);
    return result;
}

void expect_first_token(const std::string& token, const OnItsOwn& expected, const Reading& reading) {
    if (expected.number) {
        if (reading.values.size() == 0 || !same_bits(reading.values.data()[0], expected.value)) misread("value");
    } else if (reading.numbers.first_invalid != token) {
        misread("quoted");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string long_token;
    std::string long_text;
    if (size >= 3 && text[0] == kLongMark) {
        long_text = long_token_text(text.substr(1), long_token);
        text = long_text;
        size = text.size();
    } else {
        parse_alone(text);
    }
    // Small blocks, so that a run takes no large allocation.
    constexpr std::size_t kBlock = 1024;
    Reading careful;
    read(text, Path::careful, size + 1, kBlock, careful);
    const std::optional<OnItsOwn> on_its_own = long_token.empty() ? std::nullopt : convert_on_its_own(long_token);
    if (on_its_own) expect_first_token(long_token, *on_its_own, careful);
    // Whole, and in pieces that cut tokens, characters and white space; a
    // long token in larger pieces, as a byte at a time would take long.
    std::vector<std::size_t> pieces = {size + 1, 1, 7};
    if (!long_token.empty()) pieces = {size + 1, 4093};
    for (const std::size_t piece : pieces) {
        Reading quick;
        read(text, Path::quick, piece, piece > size ? kBlock : 16, quick);
        expect_same(quick, careful);
        if (on_its_own) expect_first_token(long_token, *on_its_own, quick);
    }
    return 0;
}
