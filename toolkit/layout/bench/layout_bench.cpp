// Cost of the solves that run on every resize.
#include <benchmark/benchmark.h>

#include <vector>

#include "toolkit/layout/box_layout.hpp"
#include "toolkit/layout/grid_layout.hpp"

namespace {

// 100 cells of mixed kinds: fixed, bounded and stretching, so that the stretch
// rule needs several rounds.
std::vector<tk::LayoutInfo> hundred_cells() {
    std::vector<tk::LayoutInfo> cells;
    for (int i = 0; i < 100; ++i) {
        const auto f = static_cast<float>(i % 7);
        switch (i % 3) {
            case 0: cells.push_back({20 + f, 100, 20 + f, 0, 20 + f, 0}); break;
            case 1: cells.push_back({30 + 2 * f, 100, 5, 0, 10 + f, 1}); break;
            default: cells.push_back({tk::kUnboundedMax, 100, 0, 0, f, 1 + f}); break;
        }
    }
    return cells;
}

void BM_BoxSolve100Cells(benchmark::State& state) {
    const std::vector<tk::LayoutInfo> cells = hundred_cells();
    // Large enough that the bounded cells reach their maxima one after another.
    tk::BoxLayoutData data{4000, 5, 10, 10, tk::LayoutAlignment::Stretch, cells, {}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(tk::solve_box_layout(data));
        data.size = data.size == 4000 ? 4001 : 4000;
    }
}
BENCHMARK(BM_BoxSolve100Cells);

// The keypad: 29 keys in six rows, "=" across the last two columns; organised
// and solved along both axes, as after a resize of a fresh window.
void BM_KeypadGrid(benchmark::State& state) {
    std::vector<tk::GridCellRecord> records(29);
    for (std::size_t i = 0; i < records.size(); ++i) records[i].new_row = i % 5 == 0;
    records[28].column = 3;
    records[28].column_span = 2;
    const std::vector<tk::LayoutInfo> along_x(29, {tk::kUnboundedMax, 100, 0, 0, 0, 0});
    const std::vector<tk::LayoutInfo> along_y(29, {tk::kUnboundedMax, 100, 32, 0, 36, 0});
    for (auto _ : state) {
        const std::vector<tk::GridCell> cells = tk::organise_grid(records);
        benchmark::DoNotOptimize(tk::solve_grid_layout({350, 5, 15, 15, cells}, along_x, tk::Orientation::Horizontal));
        benchmark::DoNotOptimize(tk::solve_grid_layout({369, 5, 15, 15, cells}, along_y, tk::Orientation::Vertical));
    }
}
BENCHMARK(BM_KeypadGrid);

}  // namespace
