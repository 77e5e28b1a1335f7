#include "toolkit/core/change_tracker.hpp"

namespace tk {
namespace detail {

// An intrusive list, so a tracker destroyed while queued simply unlinks.
struct TrackerQueue {
    TrackerBase* head = nullptr;
    TrackerBase* tail = nullptr;

    void push(TrackerBase* t) {
        t->queue_ = this;
        t->prev_ = tail;
        t->next_ = nullptr;
        if (tail != nullptr) {
            tail->next_ = t;
        } else {
            head = t;
        }
        tail = t;
    }

    void remove(TrackerBase* t) {
        if (t->prev_ != nullptr) {
            t->prev_->next_ = t->next_;
        } else {
            head = t->next_;
        }
        if (t->next_ != nullptr) {
            t->next_->prev_ = t->prev_;
        } else {
            tail = t->prev_;
        }
        t->queue_ = nullptr;
        t->prev_ = nullptr;
        t->next_ = nullptr;
    }

    // Moves every entry of `other` to the end of this queue.
    void take_all(TrackerQueue& other) {
        while (other.head != nullptr) {
            TrackerBase* t = other.head;
            other.remove(t);
            push(t);
        }
    }
};

namespace {
thread_local TrackerQueue pending;
}  // namespace

TrackerBase::~TrackerBase() {
    unqueue();
    if (alive_ != nullptr) {
        *alive_ = false;
    }
}

void TrackerBase::unqueue() {
    if (queue_ != nullptr) {
        queue_->remove(this);
    }
}

void TrackerBase::mark_dirty() {
    if (queue_ == nullptr) {
        pending.push(this);
    }
}

}  // namespace detail

namespace {
// Handlers that keep changing what their trackers watch would otherwise hold
// the event loop here; what is left runs at the next call.
constexpr int kMaxPasses = 1000;
}  // namespace

void process_pending_trackers() {
    for (int pass = 0; pass < kMaxPasses && detail::pending.head != nullptr; ++pass) {
        detail::TrackerQueue batch;
        batch.take_all(detail::pending);
        while (batch.head != nullptr) {
            detail::TrackerBase* t = batch.head;
            batch.remove(t);
            t->run();
        }
    }
}

bool has_pending_trackers() { return detail::pending.head != nullptr; }

}  // namespace tk
