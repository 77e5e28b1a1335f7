// One key on an expression of 200 pieces, from the key code (or the click on
// the keypad) to the presented frame: the handler edits the tree, the window
// lays the row out again and repaints.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "../tests/scene.hpp"
#include "../window_tree.hpp"

namespace calc::ui {
namespace {

// "1+1+…": numbers and operators, 200 pieces.
bool type_200_pieces(test::Scene& scene) {
    const MainWindow& window = scene.window();
    for (int i = 0; i < 100; ++i) {
        window.invoke_key_input("1");
        window.invoke_key_input("+");
    }
    scene.pass();
    return window.expression_pieces()->size() == 200;
}

void BM_KeyWith200Pieces(benchmark::State& state) {
    test::Scene scene;
    const MainWindow& window = scene.window();
    if (!type_200_pieces(scene)) state.SkipWithError("expected 200 pieces");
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

// The same two keys while a screen reader listens: each also brings the
// accessibility bridge's announcements of what changed.
void BM_KeyWith200PiecesAndAScreenReader(benchmark::State& state) {
    test::Scene scene;
    const MainWindow& window = scene.window();
    if (!type_200_pieces(scene)) state.SkipWithError("expected 200 pieces");
    scene.accessible_texts();
    scene.accessible_events();  // from now on the bridge's events are kept
    std::size_t events = 0;
    for (auto _ : state) {
        for (const char* key : {"2", "\b"}) {
            window.invoke_key_input(key);
            scene.pass();
            scene.wait(0);  // the turn of the event loop that announces
            events += tk::platform::testing::WindowHarness::take_accessible_events().size();
        }
    }
    if (events == 0) state.SkipWithError("nothing was announced");
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_KeyWith200PiecesAndAScreenReader)->Unit(benchmark::kMicrosecond);

// The same two keys clicked on the keypad: pointer press and release on "2",
// then on "DEL", each followed by the pass that repaints.
void BM_KeypadClickWith200Pieces(benchmark::State& state) {
    test::Scene scene;
    if (!type_200_pieces(scene)) state.SkipWithError("expected 200 pieces");
    const tk::Rect two = scene.rect_of(node::kKeypadKeys[21]);
    const tk::Rect del = scene.rect_of(node::kKeypadKeys[3]);
    for (auto _ : state) {
        scene.click(two.x + two.width / 2, two.y + two.height / 2);
        scene.click(del.x + del.width / 2, del.y + del.height / 2);
    }
    if (scene.window().expression_pieces()->size() != 200) state.SkipWithError("the clicks did not edit");
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_KeypadClickWith200Pieces)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace calc::ui

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
