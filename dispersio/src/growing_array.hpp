// A growing array of trivially copyable elements that grows with realloc, so
// that a large array is extended in place (or remapped) rather than copied.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <span>
#include <type_traits>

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

    // Counts `count` more elements, written in place after the last one.
    void extend_by(std::size_t count) { size_ += count; }

private:
    void reallocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        void* grown = std::realloc(data_, count * sizeof(T));
        if (grown == nullptr) throw std::bad_alloc();
        data_ = static_cast<T*>(grown);
        capacity_ = count;
    }

    [[gnu::noinline]] void grow() { reallocate(capacity_ < 1024 ? 1024 : capacity_ * 2); }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace dispersio
