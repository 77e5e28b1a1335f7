// One key on an expression of 200 pieces, from the key code to the presented
// frame: the handler edits the tree, the window lays the row out again and
// repaints.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "../tests/scene.hpp"

namespace calc::ui {
namespace {

void BM_KeyWith200Pieces(benchmark::State& state) {
    test::Scene scene;
    const MainWindow& window = scene.window();
    // "1+1+…": numbers and operators, 200 pieces.
    for (int i = 0; i < 100; ++i) {
        window.invoke_key_input("1");
        window.invoke_key_input("+");
    }
    scene.pass();
    if (window.expression_pieces()->size() != 200) state.SkipWithError("expected 200 pieces");
    for (auto _ : state) {
        // A new number after the last operator, then Backspace takes it off:
        // two keys, each with a new model, a new layout and a repaint.
        window.invoke_key_input("2");
        scene.pass();
        window.invoke_key_input("\b");
        scene.pass();
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_KeyWith200Pieces)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace calc::ui

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
