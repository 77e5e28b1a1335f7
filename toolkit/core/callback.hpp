// Callbacks: one handler slot each.
#pragma once

#include <functional>
#include <utility>

#include "toolkit/core/fatal.hpp"

namespace tk {

template <class... Args>
class Callback {
public:
    using Handler = std::function<void(Args...)>;

    Callback() = default;
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;
    ~Callback() {
        if (alive_ != nullptr) {
            *alive_ = false;
        }
    }

    // Replaces (and releases) any previous handler. Doing so while the
    // callback is being called is a broken invariant, detected when the call
    // returns.
    void set_handler(Handler handler) { handler_ = std::move(handler); }

    bool has_handler() const { return static_cast<bool>(handler_); }

    // The handler is taken out of the slot for the duration of the call, so a
    // callback invoked from inside its own handler does nothing.
    void call(Args... args) {
        if (!handler_) {
            return;
        }
        Handler handler = std::exchange(handler_, nullptr);
        bool alive = true;
        bool* const outer = std::exchange(alive_, &alive);
        handler(std::forward<Args>(args)...);
        if (!alive) {
            // The handler destroyed the callback's owner; the slot is gone.
            if (outer != nullptr) {
                *outer = false;
            }
            return;
        }
        alive_ = outer;
        if (handler_) {
            handler_ = nullptr;
            fatal("Callback Handler set while called");
        }
        handler_ = std::move(handler);
    }

private:
    Handler handler_;
    bool* alive_ = nullptr;  // set during a call, so destruction inside it is noticed
};

}  // namespace tk
