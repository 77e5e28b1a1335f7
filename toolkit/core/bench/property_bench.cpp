#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "toolkit/core/property.hpp"

// Counts heap allocations, so the figures show that reads and re-evaluations
// reuse what they have. GCC cannot see that the replaced new and delete pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::size_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void report_allocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocations - before), benchmark::Counter::kAvgIterations);
}

// The loop's own cost, for comparison with a clean read.
void BM_PlainFloatRead(benchmark::State& state) {
    float value = 1.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_PlainFloatRead);

void BM_CleanRead(benchmark::State& state) {
    tk::Property<float> property(1.5f);
    const std::size_t before = allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(property.get());
    }
    report_allocations(state, before);
}
BENCHMARK(BM_CleanRead);

// A clean read of a bound property inside an evaluation, so the dependency is
// recorded.
void BM_CleanBoundReadRecorded(benchmark::State& state) {
    tk::Property<float> source(1.0f);
    tk::Property<float> bound;
    bound.set_binding([&] { return source.get() + 1.0f; });
    (void)bound.get();
    tk::PropertyTracker tracker;
    (void)tracker.evaluate([&] { return bound.get(); });
    const std::size_t before = allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tracker.evaluate([&] { return bound.get(); }));
    }
    report_allocations(state, before);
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
    source.set(++value);
    (void)chain.back()->get();
    const std::size_t before = allocations;
    for (auto _ : state) {
        source.set(++value);
        benchmark::DoNotOptimize(chain.back()->get());
    }
    report_allocations(state, before);
}
BENCHMARK(BM_ChainOf100AfterOneWrite);

// One write dirties 100 bindings that all read it; each is read again.
void BM_FanOutOf100AfterOneWrite(benchmark::State& state) {
    tk::Property<int> source(0);
    std::vector<std::unique_ptr<tk::Property<int>>> readers;
    for (int i = 0; i < 100; ++i) {
        auto p = std::make_unique<tk::Property<int>>();
        p->set_binding([&source, i] { return source.get() + i; });
        (void)p->get();
        readers.push_back(std::move(p));
    }
    int value = 0;
    const std::size_t before = allocations;
    for (auto _ : state) {
        source.set(++value);
        for (const auto& r : readers) {
            benchmark::DoNotOptimize(r->get());
        }
    }
    report_allocations(state, before);
}
BENCHMARK(BM_FanOutOf100AfterOneWrite);

}  // namespace
