// Callbacks: one handler slot each.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "toolkit/core/fatal.hpp"

namespace tk {

// A callback whose handler answers with a value of type R (or nothing, for
// void). An empty slot answers R{}.
template <class R, class... Args>
class CallbackWithResult {
public:
    using Handler = std::function<R(Args...)>;

    CallbackWithResult() = default;
    CallbackWithResult(const CallbackWithResult&) = delete;
    CallbackWithResult& operator=(const CallbackWithResult&) = delete;
    ~CallbackWithResult() {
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
    // callback invoked from inside its own handler does nothing (and answers
    // R{}).
    R call(Args... args) {
        if (!handler_) {
            return R();
        }
        Handler handler = std::exchange(handler_, nullptr);
        bool alive = true;
        bool* const outer = std::exchange(alive_, &alive);
        if constexpr (std::is_void_v<R>) {
            handler(std::forward<Args>(args)...);
            if (survived(alive, outer)) put_back(std::move(handler), outer);
        } else {
            R answer = handler(std::forward<Args>(args)...);
            if (survived(alive, outer)) put_back(std::move(handler), outer);
            return answer;
        }
    }

private:
    // Whether the callback outlived its handler's call. When the handler
    // destroyed the callback's owner the slot is gone, and an outer call of
    // the same callback must hear of it too.
    static bool survived(bool alive, bool* outer) {
        if (!alive && outer != nullptr) {
            *outer = false;
        }
        return alive;
    }

    void put_back(Handler handler, bool* outer) {
        alive_ = outer;
        if (handler_) {
            handler_ = nullptr;
            fatal("Callback Handler set while called");
        }
        handler_ = std::move(handler);
    }

    Handler handler_;
    bool* alive_ = nullptr;  // set during a call, so destruction inside it is noticed
};

// A callback that answers nothing.
template <class... Args>
class Callback : public CallbackWithResult<void, Args...> {};

}  // namespace tk
