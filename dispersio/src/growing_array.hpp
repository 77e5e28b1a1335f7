// A growing array of trivially copyable elements that grows with realloc, so
// that a large array is extended in place (or remapped) rather than copied.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <span>
#include <type_traits>

#ifdef __linux__
#include <sys/mman.h>

#include <cstdint>
#endif

namespace dispersio {

template <class T>
class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowingArray() = default;
    GrowingArray(const GrowingArray&) = delete;
    GrowingArray& operator=(const GrowingArray&) = delete;
    ~GrowingArray() { std::free(data_); }

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    std::span<const T> view() const { return {data_, size_}; }

    // Makes room for at least `count` elements in all.
    void reserve(std::size_t count) {
        if (count > capacity_) reallocate(count);
    }

    void push_back(const T& value) {
        if (size_ == capacity_) grow();
        data_[size_++] = value;
    }

    // Makes room for more elements, twice as many as there is room for now.
    [[gnu::noinline]] void grow() { reallocate(capacity_ < 1024 ? 1024 : capacity_ * 2); }

    // Counts `count` more elements, written in place after the last one.
    void extend_by(std::size_t count) { size_ += count; }

private:
    void reallocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        void* grown = std::realloc(data_, count * sizeof(T));
        if (grown == nullptr) throw std::bad_alloc();
        data_ = static_cast<T*>(grown);
        capacity_ = count;
        ask_for_large_pages();
    }

    // A large array is filled once, front to back: with 2 MB pages the kernel
    // takes one fault where it would otherwise take 512. The whole pages that
    // the array touches are marked, so that a mapping of its own stays one
    // piece that realloc can still move without copying; a refusal costs
    // nothing but the speed.
    void ask_for_large_pages() {
#ifdef __linux__
        constexpr std::size_t kWorthIt = std::size_t{8} << 20;
        constexpr std::uintptr_t kPage = 4096;
        if (capacity_ * sizeof(T) < kWorthIt) return;
        const auto begin = reinterpret_cast<std::uintptr_t>(data_) & ~(kPage - 1);
        const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data_ + capacity_) + kPage - 1) & ~(kPage - 1);
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
    }


    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace dispersio
