/*
 * Works out what to repaint between two frames. A first pass finds where each item's run of
 * commands starts in the old list; the second pairs new commands with old ones by item and
 * position. A pair that differs adds both its bounds, to erase the old and draw the new.
 */
#include "toolkit/platform/display_list.hpp"

#include <unordered_map>

namespace tk::platform {

QRegion changed_region(const DisplayList& before, const DisplayList& after) {
    // Where each item's commands begin in `before`, and how many there are.
    struct Run {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    std::unordered_map<const void*, Run> runs;
    for (std::size_t i = 0; i < before.size(); ++i) ++runs.try_emplace(before[i].item, Run{i, 0}).first->second.count;

    QRegion region;
    std::vector<bool> kept(before.size(), false);
    for (std::size_t i = 0; i < after.size();) {
        const auto found = runs.find(after[i].item);
        const Run run = found != runs.end() ? found->second : Run{};
        // i and n grow together, so i - n stays at the run's first command.
        for (std::size_t n = 0; i < after.size() && after[i].item == after[i - n].item; ++i, ++n) {
            if (n < run.count) {
                const DrawCommand& old = before[run.first + n];
                kept[run.first + n] = true;
                if (old == after[i]) continue;
                region += old.bounds.toAlignedRect();
            }
            region += after[i].bounds.toAlignedRect();
        }
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Left without a partner: the item is gone or now gives fewer commands.
        if (!kept[i]) region += before[i].bounds.toAlignedRect();
    }
    return region;
}

}  // namespace tk::platform
