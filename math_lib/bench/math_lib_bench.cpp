// evaluate on a typical expression, on a long one and on the largest whole
// factorial, with the traces written to a stream that discards them.
#include <ostream>
#include <streambuf>
#include <string>
#include <variant>

#include <benchmark/benchmark.h>

#include "math_lib/math_lib.hpp"

namespace {

class NullBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

void run(benchmark::State& state, const std::string& text) {
    NullBuffer buffer;
    std::ostream null_stream(&buffer);
    const auto tokens = math_lib::tokenize(text);
    if (!std::holds_alternative<math_lib::TokenList>(tokens) ||
        !std::holds_alternative<double>(math_lib::evaluate(text, null_stream))) {
        state.SkipWithError("the expression does not evaluate");
        return;
    }
    for (auto _ : state) {
        auto outcome = math_lib::evaluate(text, null_stream);
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["characters"] = static_cast<double>(text.size());
    state.counters["tokens"] = static_cast<double>(std::get<math_lib::TokenList>(tokens).size());
}

// About 40 characters with functions, a root and a factorial.
void typical_expression(benchmark::State& state) { run(state, "sin(0.5)+cos(π/4)*(3√27.5)-deg(0.2)+5!/2"); }
BENCHMARK(typical_expression);

// About 1,000 tokens: the same kind of expression, 40 times over.
void long_expression(benchmark::State& state) {
    std::string text = "1";
    for (int i = 0; i < 40; ++i) text += "+sin(0.5)*cos(1.25)-(3√27.5)/rad(12.5)^2+4!";
    run(state, text);
}
BENCHMARK(long_expression);

void largest_whole_factorial(benchmark::State& state) { run(state, "2147483647!"); }
BENCHMARK(largest_whole_factorial);

}  // namespace
