// libFuzzer target: reads arbitrary bytes through the quick path and the
// careful path, whole and in small pieces, and stops at the first
// difference in the tokens counted, the values (bit for bit), the first
// invalid token or the result (with the first pass over the values gathered
// while reading on the quick side, taken afterwards on the careful one).
// Built and run by scripts/fuzz.sh.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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
    const bool block = dispersio::parse_number(std::string_view(padded).substr(0, text.size()), padded.size(), by_block);
    const bool character = dispersio::parse_number(text, text.size(), by_character);
    if (block != character) differ("single token accepted");
    if (block && !same_bits(by_block, by_character)) differ("single token value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    parse_alone(text);
    // Small blocks, so that a run takes no large allocation.
    constexpr std::size_t kBlock = 1024;
    Reading careful;
    read(text, Path::careful, size + 1, kBlock, careful);
    // Whole, and in pieces that cut tokens, characters and white space.
    for (const std::size_t piece : {size + 1, std::size_t{1}, std::size_t{7}}) {
        Reading quick;
        read(text, Path::quick, piece, piece > size ? kBlock : 16, quick);
        expect_same(quick, careful);
    }
    return 0;
}
