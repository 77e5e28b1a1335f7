// Animated bindings and the clock that drives them.
//
// Time moves only when the clock is told: the backend sets it from its timer
// whenever the event loop wakes (so an animation started by an event starts
// at the event's time) and keeps ticking while animations_running(); tests
// step it by hand. A clock must outlive the animated bindings that use it.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "toolkit/core/color.hpp"
#include "toolkit/core/property.hpp"

namespace tk {

enum class AnimationDirection : std::uint8_t { Normal, Reverse, Alternate, AlternateReverse };

// Easing is always linear.
struct AnimationParams {
    std::uint64_t delay_ms = 0;
    std::uint64_t duration_ms = 0;
    float iterations = 1.0f;  // negative: forever
    AnimationDirection direction = AnimationDirection::Normal;
};

class AnimationClock;

namespace detail {

// A started animation, listed in its clock until it ends or is destroyed.
class RunningAnimation {
public:
    RunningAnimation(const RunningAnimation&) = delete;
    RunningAnimation& operator=(const RunningAnimation&) = delete;

protected:
    RunningAnimation() = default;
    ~RunningAnimation() { unlist(); }

    void list_in(AnimationClock& clock, std::uint64_t end_ms);
    void unlist();

private:
    friend class tk::AnimationClock;

    AnimationClock* clock_ = nullptr;
    RunningAnimation* prev_ = nullptr;
    RunningAnimation* next_ = nullptr;
    std::uint64_t end_ms_ = 0;
};

// Where an animation stands: t in [0, 1] between its start and end values.
struct AnimationProgress {
    float t;
    bool finished;
};

AnimationProgress animation_progress(const AnimationParams& params, std::uint64_t elapsed_ms);

// Time at which an animation started at `start_ms` ends (saturating; the
// largest value for one that runs forever).
std::uint64_t animation_end(const AnimationParams& params, std::uint64_t start_ms);

}  // namespace detail

class AnimationClock {
public:
    AnimationClock() = default;
    AnimationClock(const AnimationClock&) = delete;
    AnimationClock& operator=(const AnimationClock&) = delete;
    ~AnimationClock();

    // The UI thread's clock, used by animated bindings unless given another.
    static AnimationClock& current();

    std::uint64_t now_ms() const { return time_.get_untracked(); }

    // Moves time forward (never back); animations that are running become
    // dirty.
    void set_time(std::uint64_t ms);
    void advance(std::uint64_t ms);

    // Whether some animation has not reached its end yet.
    bool animations_running() const;

private:
    friend class detail::RunningAnimation;
    template <class T>
    friend class AnimatedBinding;

    // Read by animations while they run, so each tick dirties them.
    std::uint64_t now_tracked() const { return time_.get(); }

    Property<std::uint64_t> time_;
    detail::RunningAnimation* running_ = nullptr;
};

inline float interpolate(float from, float to, float t) { return from + (to - from) * t; }

template <class T>
concept Animatable = std::same_as<T, float> || std::same_as<T, Color>;

// A binding whose value moves linearly to each new result of its computation.
// The first result is shown at once; a new result starts from the value shown
// at that moment. Being lazy, it notices a new result when it is read (by the
// next frame), and the animation starts then.
template <class T>
class AnimatedBinding final : public Binding<T>, private detail::RunningAnimation {
    static_assert(Animatable<T>);

public:
    AnimatedBinding(std::function<T()> compute, AnimationParams params, AnimationClock& clock)
        : compute_(std::move(compute)), params_(params), clock_(clock) {}

    T evaluate() override {
        const T target = compute_();
        const std::uint64_t now = clock_.now_ms();
        if (!has_value_) {
            has_value_ = true;
            from_ = target;
            to_ = target;
            return target;
        }
        if (!PropertyTraits<T>::equal(target, to_)) {
            from_ = shown_at(now);
            to_ = target;
            start_ms_ = now;
            animating_ = true;
            list_in(clock_, detail::animation_end(params_, now));
        }
        if (!animating_) {
            return to_;
        }
        const detail::AnimationProgress p = detail::animation_progress(params_, now - start_ms_);
        if (p.finished) {
            unlist();
        } else {
            clock_.now_tracked();
        }
        return interpolate(from_, to_, p.t);
    }

private:
    T shown_at(std::uint64_t now) const {
        if (!animating_) {
            return to_;
        }
        return interpolate(from_, to_, detail::animation_progress(params_, now - start_ms_).t);
    }

    std::function<T()> compute_;
    AnimationParams params_;
    AnimationClock& clock_;
    T from_{};
    T to_{};
    std::uint64_t start_ms_ = 0;
    bool has_value_ = false;
    bool animating_ = false;
};

template <Animatable T>
void set_animated_binding(Property<T>& property, std::function<T()> compute, AnimationParams params,
                          AnimationClock& clock = AnimationClock::current()) {
    property.set_binding(std::make_unique<AnimatedBinding<T>>(std::move(compute), params, clock));
}

}  // namespace tk
