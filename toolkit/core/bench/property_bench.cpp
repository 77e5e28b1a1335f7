#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "toolkit/core/property.hpp"

namespace {

void BM_CleanRead(benchmark::State& state) {
    tk::Property<float> property(1.5f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(property.get());
    }
}
BENCHMARK(BM_CleanRead);

// A clean read of a bound property inside another binding's evaluation, so
// the dependency is recorded.
void BM_CleanBoundReadRecorded(benchmark::State& state) {
    tk::Property<float> source(1.0f);
    tk::Property<float> bound;
    bound.set_binding([&] { return source.get() + 1.0f; });
    (void)bound.get();
    tk::PropertyTracker tracker;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tracker.evaluate([&] { return bound.get(); }));
    }
}
BENCHMARK(BM_CleanBoundReadRecorded);

// One write dirties a chain of 100 bindings; reading the end re-evaluates all.
void BM_ChainOf100AfterOneWrite(benchmark::State& state) {
    tk::Property<int> source(0);
    std::vector<std::unique_ptr<tk::Property<int>>> chain;
    const tk::Property<int>* previous = &source;
    for (int i = 0; i < 100; ++i) {
        auto p = std::make_unique<tk::Property<int>>();
        p->set_binding([previous] { return previous->get() + 1; });
        previous = p.get();
        chain.push_back(std::move(p));
    }
    int value = 0;
    for (auto _ : state) {
        source.set(++value);
        benchmark::DoNotOptimize(chain.back()->get());
    }
}
BENCHMARK(BM_ChainOf100AfterOneWrite);

}  // namespace
