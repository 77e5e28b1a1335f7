#include "toolkit/layout/space_sharing.hpp"

#include <cstddef>
#include <vector>

#include "toolkit/layout/layout_info.hpp"

namespace tk::detail {

namespace {

// NaN, negative and zero stretch factors all mean "does not stretch"; an
// infinite one is held to the largest float so that the shares stay finite.
double stretch_weight(float stretch) {
    if (!(stretch > 0.0f)) return 0.0;
    return stretch < kUnboundedMax ? stretch : kUnboundedMax;
}

// A cell's part of `free`; a zero weight takes nothing, even of an infinite free.
double share_of(double free, double weight, double total) { return weight > 0.0 ? free * weight / total : 0.0; }

}  // namespace

void share_space(std::span<float> sizes, std::span<const float> min, std::span<const float> max,
                 std::span<const float> stretch, float available) {
    const std::size_t n = sizes.size();
    double free = available;
    for (float s : sizes) free -= s;
    if (!(free > 0.0) && !(free < 0.0)) return;  // exactly full, or NaN
    const bool grow = free > 0.0;

    std::vector<std::size_t> active;
    active.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (grow ? sizes[i] < max[i] : sizes[i] > min[i]) active.push_back(i);
    }

    // Each round either settles every active cell or pins at least one at its
    // bound, so there are at most n + 1 rounds.
    while (!active.empty()) {
        double total = 0.0;
        for (std::size_t i : active) total += stretch_weight(stretch[i]);
        const bool even = !(total > 0.0);
        if (even) total = static_cast<double>(active.size());

        bool pinned = false;
        std::size_t kept = 0;  // cells still free to move are compacted in place
        for (std::size_t i : active) {
            const double weight = even ? 1.0 : stretch_weight(stretch[i]);
            const double target = sizes[i] + share_of(free, weight, total);
            const float bound = grow ? max[i] : min[i];
            if (grow ? target >= bound : target <= bound) {
                free -= static_cast<double>(bound) - sizes[i];
                sizes[i] = bound;
                pinned = true;
            } else {
                active[kept++] = i;
            }
        }
        if (!pinned) {
            // Nothing was pinned, so every cell is still in `active`.
            for (std::size_t i : active) {
                const double weight = even ? 1.0 : stretch_weight(stretch[i]);
                sizes[i] = static_cast<float>(sizes[i] + share_of(free, weight, total));
            }
            return;
        }
        active.resize(kept);
    }
}

}  // namespace tk::detail
