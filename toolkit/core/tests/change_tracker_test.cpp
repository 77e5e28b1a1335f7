#include "toolkit/core/change_tracker.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using tk::ChangeTracker;
using tk::Property;

// Writes between two passes of the event loop coalesce into one comparison.
TEST(ChangeTracker, NotifiesOncePerPassWithTheValueThenHeld) {
    struct Case {
        std::vector<int> writes;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{}, {}}, {{1}, {1}}, {{1, 2}, {2}}, {{1, 0}, {}}, {{1, 2, 0}, {}}, {{0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.writes));
        Property<int> mode(0);
        std::vector<int> seen;
        ChangeTracker<int> tracker;
        tracker.init([&] { return mode.get(); }, [&](const int& v) { seen.push_back(v); });
        for (int w : c.writes) {
            mode.set(w);
        }
        EXPECT_TRUE(seen.empty()) << "never inside the write";
        tk::process_pending_trackers();
        EXPECT_EQ(seen, c.expected);
        EXPECT_FALSE(tk::has_pending_trackers());
    }
}

TEST(ChangeTracker, InstallationRecordsWithoutNotifyingAndFollowsBindings) {
    Property<int> mode(5);
    Property<int> doubled;
    doubled.set_binding([&] { return mode.get() * 2; });
    std::vector<int> seen;
    ChangeTracker<int> tracker;
    tracker.init([&] { return doubled.get(); }, [&](const int& v) { seen.push_back(v); });
    tk::process_pending_trackers();
    EXPECT_TRUE(seen.empty());

    mode.set(6);
    EXPECT_TRUE(tk::has_pending_trackers());
    tk::process_pending_trackers();
    mode.set(7);
    tk::process_pending_trackers();
    EXPECT_EQ(seen, (std::vector<int>{12, 14}));
}

TEST(ChangeTracker, TrackersQueuedByHandlersRunInFurtherPassesOfTheSameCall) {
    Property<int> first(0);
    Property<int> second(0);
    std::vector<int> order;
    ChangeTracker<int> follows_second;
    ChangeTracker<int> follows_first;
    follows_second.init([&] { return second.get(); }, [&](const int& v) { order.push_back(100 + v); });
    follows_first.init([&] { return first.get(); },
                       [&](const int& v) {
                           order.push_back(v);
                           second.set(v * 10);
                       });
    first.set(1);
    tk::process_pending_trackers();
    EXPECT_EQ(order, (std::vector<int>{1, 110}));
}

TEST(ChangeTracker, AHandlerChangingItsOwnValueIsSeenAgainInTheNextPass) {
    Property<int> value(0);
    std::vector<int> seen;
    ChangeTracker<int> tracker;
    tracker.init([&] { return value.get(); },
                 [&](const int& v) {
                     seen.push_back(v);
                     if (v < 3) {
                         value.set(v + 1);
                     }
                 });
    value.set(1);
    tk::process_pending_trackers();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(ChangeTracker, DestroyedTrackersAreNeitherRunNorTouched) {
    Property<int> value(0);
    int calls = 0;
    auto queued = std::make_unique<ChangeTracker<int>>();
    queued->init([&] { return value.get(); }, [&](const int&) { ++calls; });
    value.set(1);
    queued.reset();  // while queued
    tk::process_pending_trackers();
    EXPECT_EQ(calls, 0);

    auto self_destroying = std::make_unique<ChangeTracker<int>>();
    self_destroying->init([&] { return value.get(); },
                          [&](const int&) {
                              ++calls;
                              self_destroying.reset();
                          });
    value.set(2);
    tk::process_pending_trackers();
    EXPECT_EQ(calls, 1);
    value.set(3);
    tk::process_pending_trackers();
    EXPECT_EQ(calls, 1);
}

TEST(ChangeTrackerDeathTest, ReEnteringARunningTrackerEndsTheProgram) {
    EXPECT_DEATH(
        {
            Property<int> value(0);
            ChangeTracker<int> tracker;
            tracker.init([&] { return value.get(); },
                         [&](const int& v) {
                             value.set(v + 1);
                             tk::process_pending_trackers();
                         });
            value.set(1);
            tk::process_pending_trackers();
        },
        "Change tracker re-entered while running");
}

}  // namespace
