// The result of a layout solve: a shared array of floats read by index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <source_location>
#include <span>
#include <vector>

namespace tk {

// A solve's (position, size) pairs, plus index entries for conditional and
// repeated groups. Copies share the array; a new solve makes a new one.
class LayoutCache {
public:
    LayoutCache() = default;
    explicit LayoutCache(std::vector<float> entries);

    // The number of entries.
    std::size_t size() const { return data_ ? data_->size() : 0; }
    bool empty() const { return size() == 0; }
    std::span<const float> entries() const { return data_ ? std::span<const float>(*data_) : std::span<const float>(); }

    // A directly indexed entry. Reading past the end is a broken invariant of
    // the caller and ends the program, naming the read's source position.
    float at(std::size_t index, std::source_location where = std::source_location::current()) const;

    // Cell `cell` of a solve: its position and its size along the axis, the
    // pair of entries 2 cell and 2 cell + 1, which must exist (as for `at`).
    float position(std::size_t cell, std::source_location where = std::source_location::current()) const {
        return at(2 * cell, where);
    }
    float size(std::size_t cell, std::source_location where = std::source_location::current()) const {
        return at(2 * cell + 1, where);
    }

    // A conditional or repeated cell: the position and size of its first
    // instance, through the cell's pair of index entries (see `indexed`).
    float instance_position(std::size_t cell, std::source_location where = std::source_location::current()) const {
        return indexed(2 * cell, where);
    }
    float instance_size(std::size_t cell, std::source_location where = std::source_location::current()) const {
        return indexed(2 * cell + 1, where);
    }

    // Follows the index entry at `index_entry` (which must exist, as for
    // `at`) to the entry it names; a named entry outside the cache reads 0.
    float indexed(std::size_t index_entry, std::source_location where = std::source_location::current()) const;

    // Equal contents, so that re-solving to the same result changes nothing.
    friend bool operator==(const LayoutCache& a, const LayoutCache& b);

private:
    std::shared_ptr<const std::vector<float>> data_;
};

}  // namespace tk
