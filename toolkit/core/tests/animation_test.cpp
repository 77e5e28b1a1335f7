#include "toolkit/core/animation.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tk::AnimationClock;
using tk::AnimationDirection;
using tk::AnimationParams;
using tk::Property;

constexpr AnimationParams k100ms{0, 100, 1.0f, AnimationDirection::Normal};

struct Step {
    std::uint64_t advance_ms;
    float new_target;  // NaN: keep the target
    float expected;
    bool running;
};

constexpr float kKeep = __builtin_nanf("");

void run_steps(const AnimationParams& params, const std::vector<Step>& steps) {
    AnimationClock clock;
    Property<float> target(0.0f);
    Property<float> shown;
    tk::set_animated_binding<float>(
        shown, [&] { return target.get(); }, params, clock);
    EXPECT_EQ(shown.get(), 0.0f) << "the first value is shown at once";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << " at " << clock.now_ms() + s.advance_ms);
        clock.advance(s.advance_ms);
        if (s.new_target == s.new_target) {
            target.set(s.new_target);
        }
        EXPECT_FLOAT_EQ(shown.get(), s.expected);
        EXPECT_EQ(clock.animations_running(), s.running);
    }
}

TEST(AnimatedBinding, MovesLinearlyAndARetargetStartsFromTheValueShown) {
    run_steps(k100ms, {
                          {0, 100.0f, 0.0f, true},
                          {25, kKeep, 25.0f, true},
                          {25, kKeep, 50.0f, true},
                          {0, 0.0f, 50.0f, true},  // retarget half-way: from 50 to 0
                          {50, kKeep, 25.0f, true},
                          {50, kKeep, 0.0f, false},
                          {100, kKeep, 0.0f, false},
                          {0, 10.0f, 0.0f, true},
                          {200, kKeep, 10.0f, false},
                      });
}

TEST(AnimatedBinding, HonoursDelayIterationsAndDirection) {
    run_steps({50, 100, 2.0f, AnimationDirection::Alternate},
              {
                  {0, 100.0f, 0.0f, true},
                  {40, kKeep, 0.0f, true},    // still in the delay
                  {60, kKeep, 50.0f, true},   // half of the first iteration
                  {100, kKeep, 50.0f, true},  // half of the second, going back
                  {50, kKeep, 0.0f, false},   // alternate ends where it started
              });
    run_steps({0, 100, 1.5f, AnimationDirection::Reverse},
              {
                  {0, 100.0f, 100.0f, true},
                  {25, kKeep, 75.0f, true},
                  {100, kKeep, 75.0f, true},
                  {100, kKeep, 50.0f, false},  // stops half-way through the second
              });
}

TEST(AnimatedBinding, RunsForeverWithNegativeIterationsAndNotAtAllWithZeroDuration) {
    run_steps({0, 100, -1.0f, AnimationDirection::Normal}, {
                                                               {0, 100.0f, 0.0f, true},
                                                               {150, kKeep, 50.0f, true},
                                                               {10050, kKeep, 0.0f, true},
                                                           });
    run_steps({0, 0, 1.0f, AnimationDirection::Normal}, {{0, 100.0f, 100.0f, false}});
    run_steps({0, 0, -1.0f, AnimationDirection::Normal}, {{0, 100.0f, 100.0f, false}});
    run_steps({0, 100, 0.0f, AnimationDirection::Normal}, {{0, 100.0f, 100.0f, false}});
}

TEST(AnimatedBinding, InterpolatesColoursPerChannel) {
    AnimationClock clock;
    Property<tk::Color> target(tk::Color::from_argb(0xff000000));
    Property<tk::Color> shown;
    tk::set_animated_binding<tk::Color>(
        shown, [&] { return target.get(); }, k100ms, clock);
    EXPECT_EQ(shown.get().to_argb(), 0xff000000u);
    target.set(tk::Color::from_argb(0x00c86420));
    // The animation starts when the change is seen, as a frame reads it.
    EXPECT_EQ(shown.get().to_argb(), 0xff000000u);
    clock.advance(50);
    EXPECT_EQ(shown.get().to_argb(), 0x80643210u);
    clock.advance(50);
    EXPECT_EQ(shown.get().to_argb(), 0x00c86420u);
}

TEST(AnimatedBinding, EachTickDirtiesReadersWhileRunningOnly) {
    AnimationClock clock;
    Property<float> target(0.0f);
    Property<float> shown;
    tk::set_animated_binding<float>(
        shown, [&] { return target.get(); }, k100ms, clock);
    int evaluations = 0;
    Property<float> reader;
    reader.set_binding([&] {
        ++evaluations;
        return shown.get();
    });
    (void)reader.get();
    clock.advance(10);
    (void)reader.get();
    EXPECT_EQ(evaluations, 1) << "no animation runs: ticks change nothing";

    target.set(100.0f);
    EXPECT_EQ(reader.get(), 0.0f);
    clock.advance(50);
    EXPECT_EQ(reader.get(), 50.0f);
    clock.advance(50);
    EXPECT_EQ(reader.get(), 100.0f);
    const int after_end = evaluations;
    clock.advance(50);
    EXPECT_EQ(reader.get(), 100.0f);
    EXPECT_EQ(evaluations, after_end);
}

TEST(AnimationClock, TimeNeverGoesBack) {
    AnimationClock clock;
    clock.set_time(100);
    clock.set_time(50);
    EXPECT_EQ(clock.now_ms(), 100u);
    clock.advance(~std::uint64_t{0});
    EXPECT_EQ(clock.now_ms(), ~std::uint64_t{0});
}

}  // namespace
