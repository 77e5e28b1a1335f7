#include "toolkit/core/callback.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(Callback, EmptySlotDoesNothingAndAHandlerGetsTheArguments) {
    tk::Callback<std::string, int> callback;
    EXPECT_FALSE(callback.has_handler());
    callback.call("ignored", 1);

    std::vector<std::string> seen;
    callback.set_handler([&](std::string s, int n) { seen.push_back(s + std::to_string(n)); });
    callback.call("a", 1);
    callback.call("b", 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b2"}));
    EXPECT_TRUE(callback.has_handler()) << "the handler goes back into its slot";
}

TEST(Callback, InvokingFromInsideItsOwnHandlerDoesNothing) {
    tk::Callback<int> callback;
    std::vector<int> seen;
    callback.set_handler([&](int n) {
        seen.push_back(n);
        callback.call(n + 1);
    });
    callback.call(1);
    callback.call(10);
    EXPECT_EQ(seen, (std::vector<int>{1, 10}));
}

TEST(CallbackWithResult, AnswersWithTheHandlersResultAndWithTheEmptyValueWithoutOne) {
    tk::CallbackWithResult<int, int> callback;
    EXPECT_EQ(callback.call(3), 0) << "an empty slot answers the empty value";
    // A negative argument asks the callback again from inside its handler,
    // where the slot is empty.
    callback.set_handler([&](int n) { return n >= 0 ? n * 10 : 1 + callback.call(-n); });
    const struct {
        int argument;
        int answer;
    } cases[] = {{3, 30}, {0, 0}, {-4, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(callback.call(c.argument), c.answer) << c.argument;
    }
    EXPECT_TRUE(callback.has_handler()) << "the handler goes back into its slot";
}

TEST(Callback, ReplacingAHandlerReleasesThePreviousOne) {
    tk::Callback<> callback;
    auto token = std::make_shared<int>(0);
    callback.set_handler([token] {});
    EXPECT_EQ(token.use_count(), 2);
    callback.set_handler([] {});
    EXPECT_EQ(token.use_count(), 1);
}

TEST(Callback, OwnerDestroyedByTheHandlerIsNotTouchedAfterwards) {
    auto callback = std::make_unique<tk::Callback<>>();
    int calls = 0;
    callback->set_handler([&] {
        ++calls;
        callback.reset();
    });
    callback->call();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callback, nullptr);
}

TEST(CallbackDeathTest, InstallingAHandlerDuringTheCallEndsTheProgram) {
    EXPECT_DEATH(
        {
            tk::Callback<> callback;
            callback.set_handler([&] { callback.set_handler([] {}); });
            callback.call();
        },
        "Callback Handler set while called");
}

}  // namespace
