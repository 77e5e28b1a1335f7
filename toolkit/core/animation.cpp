/*
 * Keeps each clock's list of started animations and does the arithmetic that turns elapsed time
 * into progress and an end time. An AnimatedBinding lists itself with the result of animation_end
 * when its target changes, then asks animation_progress for its position at each evaluation and
 * unlists itself once finished. The clock moves by writing its time property, and scans the list
 * to tell whether an end still lies ahead.
 */
#include "toolkit/core/animation.hpp"

#include <cmath>
#include <limits>

namespace tk {
namespace detail {

// Listing again is allowed: an animation that gets a new target midway is unlinked first, which
// also leaves prev_ null as the new head needs.
void RunningAnimation::list_in(AnimationClock& clock, std::uint64_t end_ms) {
    unlist();
    clock_ = &clock;
    end_ms_ = end_ms;
    next_ = clock.running_;
    if (next_ != nullptr) {
        next_->prev_ = this;
    }
    clock.running_ = this;
}

// Does nothing when not listed, so the binding, its destructor and the clock's destructor may all
// call it.
void RunningAnimation::unlist() {
    if (clock_ == nullptr) {
        return;
    }
    if (prev_ != nullptr) {
        prev_->next_ = next_;
    } else {
        // No predecessor means this is the head, so the clock itself must move on to the next
        // entry.
        clock_->running_ = next_;
    }
    if (next_ != nullptr) {
        next_->prev_ = prev_;
    }
    clock_ = nullptr;
    prev_ = nullptr;
    next_ = nullptr;
}

namespace {
constexpr std::uint64_t kForever = std::numeric_limits<std::uint64_t>::max();

bool runs_forever(const AnimationParams& params) { return params.iterations < 0.0f; }

// Infinite for "forever"; NaN iterations count as none.
double iteration_count(const AnimationParams& params) {
    if (runs_forever(params)) {
        return std::numeric_limits<double>::infinity();
    }
    return params.iterations > 0.0f ? static_cast<double>(params.iterations) : 0.0;
}
}  // namespace

std::uint64_t animation_end(const AnimationParams& params, std::uint64_t start_ms) {
    if (runs_forever(params)) {
        return kForever;
    }
    const double iterations = iteration_count(params);
    // Start 1000, delay 200, duration 333 and 1.5 iterations give 1200 + ceil(499.5) = 1700.
    // Rounding up keeps the end from falling before the moment animation_progress reports
    // finished.
    const double end = static_cast<double>(start_ms) + static_cast<double>(params.delay_ms) +
                       std::ceil(static_cast<double>(params.duration_ms) * iterations);
    // The constant is 2^64; casting a double that large to uint64_t would be undefined.
    if (end >= 18446744073709551616.0) {
        return kForever;
    }
    return static_cast<std::uint64_t>(end);
}

AnimationProgress animation_progress(const AnimationParams& params, std::uint64_t elapsed_ms) {
    const bool reversed_first =
        params.direction == AnimationDirection::Reverse || params.direction == AnimationDirection::AlternateReverse;
    if (elapsed_ms < params.delay_ms) {
        return {reversed_first ? 1.0f : 0.0f, false};
    }
    const double active = static_cast<double>(elapsed_ms - params.delay_ms);
    const double iterations = iteration_count(params);

    // Position in iterations; its whole part is the iteration under way.
    double position = 0.0;
    bool finished = false;
    // Taken apart because a zero duration would divide by zero below.
    if (params.duration_ms == 0 || iterations == 0.0) {
        // Nothing to show in between: the end at once, even for "forever".
        position = iterations == 0.0 || std::isinf(iterations) ? 1.0 : iterations;
        finished = true;
    } else {
        position = active / static_cast<double>(params.duration_ms);
        if (position >= iterations) {
            position = iterations;
            finished = true;
        }
    }
    double whole = std::floor(position);
    double fraction = position - whole;
    // One Normal iteration stops at position 1.0, which becomes whole 0 and fraction 1, so t is 1;
    // otherwise it would jump back to 0.
    if (finished && fraction == 0.0 && whole > 0.0) {
        // An animation that ends on a whole iteration shows that iteration's end.
        whole -= 1.0;
        fraction = 1.0;
    }
    const bool odd = std::fmod(whole, 2.0) != 0.0;
    bool reversed = reversed_first;
    // Alternate with duration 100 at 130 ms active has position 1.3: iteration 1 is odd and runs
    // backward, so t is 0.7.
    if ((params.direction == AnimationDirection::Alternate ||
         params.direction == AnimationDirection::AlternateReverse) &&
        odd) {
        reversed = !reversed;
    }
    const double t = reversed ? 1.0 - fraction : fraction;
    return {static_cast<float>(t), finished};
}

}  // namespace detail

AnimationClock::~AnimationClock() {
    // Each unlist moves running_ to the next entry, which ends the loop and leaves no animation
    // pointing at this clock.
    while (running_ != nullptr) {
        running_->unlist();
    }
}

AnimationClock& AnimationClock::current() {
    static thread_local AnimationClock clock;
    return clock;
}

void AnimationClock::set_time(std::uint64_t ms) {
    // An equal time is not written either.
    if (ms > time_.get_untracked()) {
        time_.set(ms);
    }
}

void AnimationClock::advance(std::uint64_t ms) {
    const std::uint64_t now = time_.get_untracked();
    // Stops at the largest value; a wrapped sum would be an earlier time, which set_time ignores.
    set_time(ms > std::numeric_limits<std::uint64_t>::max() - now ? std::numeric_limits<std::uint64_t>::max()
                                                                  : now + ms);
}

bool AnimationClock::animations_running() const {
    const std::uint64_t now = time_.get_untracked();
    for (const detail::RunningAnimation* a = running_; a != nullptr; a = a->next_) {
        // Compares ends instead of testing for an empty list, because a finished animation stays
        // listed until its binding is next evaluated.
        if (a->end_ms_ > now) {
            return true;
        }
    }
    return false;
}

}  // namespace tk
