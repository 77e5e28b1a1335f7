// Change trackers: watch a value computed from properties and report when it
// differs from the value seen last. A change only queues the tracker; the
// event loop runs the queue once per pass through process_pending_trackers(),
// so several changes between two passes cost one comparison.
#pragma once

#include <functional>
#include <utility>

#include "toolkit/core/fatal.hpp"
#include "toolkit/core/property.hpp"

namespace tk {

// Runs every queued tracker; trackers queued by the handlers of one pass run
// in a further pass of the same call. Called by the event loop once per pass,
// before painting.
void process_pending_trackers();

// Whether a tracker is waiting for process_pending_trackers().
bool has_pending_trackers();

namespace detail {

struct TrackerQueue;

class TrackerBase : protected Node {
public:
    TrackerBase(const TrackerBase&) = delete;
    TrackerBase& operator=(const TrackerBase&) = delete;

protected:
    TrackerBase() = default;
    ~TrackerBase();

    // Reads, compares, and calls the handler if the value differs.
    virtual void run() = 0;

    void unqueue();

    // Set by run() for the handler's duration: destroying the tracker from its
    // own handler must not leave run() writing to freed memory.
    bool* alive_ = nullptr;
    bool running_ = false;

private:
    friend void tk::process_pending_trackers();
    friend struct TrackerQueue;

    void mark_dirty() final;

    TrackerQueue* queue_ = nullptr;
    TrackerBase* prev_ = nullptr;
    TrackerBase* next_ = nullptr;
};

}  // namespace detail

template <class T>
class ChangeTracker final : private detail::TrackerBase {
public:
    using Read = std::function<T()>;
    using Handler = std::function<void(const T&)>;

    ChangeTracker() = default;

    // Reads the value at once, recording what it reads, and remembers it
    // without notifying. Replaces any earlier installation.
    void init(Read read, Handler on_change) {
        unqueue();
        read_ = std::move(read);
        handler_ = std::move(on_change);
        last_ = read_tracked();
    }

private:
    T read_tracked() {
        clear_dependencies();
        detail::CollectScope scope(this);
        return read_();
    }

    void run() override {
        if (running_) {
            fatal("Change tracker re-entered while running");
        }
        if (!read_) {
            return;
        }
        running_ = true;
        T value = read_tracked();
        if (!PropertyTraits<T>::equal(value, last_)) {
            last_ = value;
            Handler handler = std::exchange(handler_, nullptr);
            bool alive = true;
            alive_ = &alive;
            if (handler) {
                handler(value);
            }
            if (!alive) {
                return;
            }
            alive_ = nullptr;
            if (!handler_) {
                handler_ = std::move(handler);
            }
        }
        running_ = false;
    }

    Read read_;
    Handler handler_;
    T last_{};
};

}  // namespace tk
