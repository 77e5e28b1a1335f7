// A growing array of trivially copyable elements that is never copied as it
// grows large. On Linux a large array lives in a stretch of address space
// reserved once and made writable 8 MB at a time as it grows: it never moves.
// Its pages are the small ones: on virtual machines that hand free memory back
// to their host, the kernel finds small pages still at hand where a large
// one often has to come back from the host first, at several times the cost.
// Elsewhere it grows with realloc, which extends or remaps a large block.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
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
    ~GrowingArray() {
#ifdef __linux__
        if (reserved_ != nullptr) {
            ::munmap(reserved_, kReservedBytes);
            return;
        }
#endif
        std::free(data_);
    }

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
    [[gnu::noinline]] void grow() {
#ifdef __linux__
        if (reserved_ != nullptr) {
            reallocate(capacity_ + kStep / sizeof(T));
            return;
        }
#endif
        reallocate(capacity_ < 1024 ? 1024 : capacity_ * 2);
    }

    // Counts `count` more elements, written in place after the last one.
    void extend_by(std::size_t count) { size_ += count; }

    // Removes the first `count` elements; the others move to the front.
    void erase_front(std::size_t count) {
        if (count != 0) std::memmove(data_, data_ + count, (size_ - count) * sizeof(T));
        size_ -= count;
    }

private:
    void reallocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
#ifdef __linux__
        // Without a reserve (the address space may be limited) it grows as elsewhere.
        if (reserved_ != nullptr || count * sizeof(T) >= kLargeArray) {
            if (grow_in_reserve(count)) return;
            if (reserved_ != nullptr) throw std::bad_alloc();
        }
#endif
        void* grown = std::realloc(data_, count * sizeof(T));
        if (grown == nullptr) throw std::bad_alloc();
        data_ = static_cast<T*>(grown);
        capacity_ = count;
    }

#ifdef __linux__
#ifdef DISPERSIO_RESERVE_STEP
    // A fuzz build moves small arrays already, so that short inputs reach the move.
    static constexpr std::size_t kStep = DISPERSIO_RESERVE_STEP;
#else
    static constexpr std::size_t kStep = std::size_t{8} << 20;
#endif
    static constexpr std::size_t kLargeArray = kStep / 4;
    // Address space only: no memory is committed until it is made writable.
    static constexpr std::size_t kReservedBytes = std::size_t{1} << 40;

    // Makes the reserve writable up to `count` elements, in whole steps;
    // reserves it first (and moves the small array there). False when the
    // system refuses.
    bool grow_in_reserve(std::size_t count) {
        if (count * sizeof(T) > kReservedBytes) return false;
        if (reserved_ == nullptr) {
            void* area = ::mmap(nullptr, kReservedBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (area == MAP_FAILED) return false;
            reserved_ = area;
        }
        char* const start = static_cast<char*>(reserved_);
        const std::size_t writable = data_ == reinterpret_cast<T*>(start) ? capacity_ * sizeof(T) : 0;
        const std::size_t bytes = (count * sizeof(T) + kStep - 1) & ~(kStep - 1);
        if (::mprotect(start + writable, bytes - writable, PROT_READ | PROT_WRITE) != 0) return false;
        if (writable == 0) {
            if (size_ != 0) std::memcpy(start, data_, size_ * sizeof(T));
            std::free(data_);
            data_ = reinterpret_cast<T*>(start);
        }
        capacity_ = bytes / sizeof(T);
        return true;
    }

    void* reserved_ = nullptr;
#endif

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace dispersio
