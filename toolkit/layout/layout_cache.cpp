/*
 * Holds a layout result in one immutable array and reads it with two degrees of strictness: an
 * entry asked for directly must exist or the program ends, while the target named by a stored
 * index may lie outside and reads 0.
 */
#include "toolkit/layout/layout_cache.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "toolkit/core/fatal.hpp"
#include "toolkit/core/numeric.hpp"

namespace tk {

LayoutCache::LayoutCache(std::vector<float> entries)
    : data_(std::make_shared<const std::vector<float>>(std::move(entries))) {}

float LayoutCache::at(std::size_t index, std::source_location where) const {
    if (index >= size()) {
        fatal("layout cache index out of bounds: the length is " + std::to_string(size()) + " but the index is " +
              std::to_string(index) + " (" + where.file_name() + ":" + std::to_string(where.line()) + ")");
    }
    return (*data_)[index];
}

float LayoutCache::indexed(std::size_t index_entry, std::source_location where) const {
    const std::uint64_t target = saturating_index(at(index_entry, where));
    return target < size() ? (*data_)[target] : 0.0f;
}

bool operator==(const LayoutCache& a, const LayoutCache& b) {
    // Copies share one array, so this skips the scan. It also makes a cache holding NaN equal to
    // its own copies.
    if (a.data_ == b.data_) return true;
    return std::ranges::equal(a.entries(), b.entries());
}

}  // namespace tk
