// What the accessibility bridge does for a key and what it and the window
// keep after a long expression, counted: a key costs the bridge in
// proportion to what changed, and what was kept for the pieces of an
// expression goes with them.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "scene.hpp"

namespace calc::ui {
namespace {

using test::Key;
using test::Scene;

// Digits and minus signs by turns: each key is one more piece.
std::string pieces(std::size_t count) {
    std::string keys;
    for (std::size_t i = 0; i < count; ++i) keys += i % 2 == 0 ? '1' : '-';
    return keys;
}

struct KeyWork {
    std::size_t visits = 0;
    std::size_t elements = 0;
};

// The bridge's visits for one more piece after `count` of them, while a
// screen reader listens, and the elements it describes then.
KeyWork work_of_a_key_after(std::size_t count) {
    Scene scene;
    scene.accessible_events();  // a screen reader listens from here on
    scene.type(pieces(count));
    scene.accessible_events();
    const std::size_t before = scene.work().bridge_visits;
    scene.type(pieces(count + 1).substr(count));
    scene.accessible_events();
    return {scene.work().bridge_visits - before, scene.accessible_texts().size()};
}

// Every piece is an element, and a key may move them all (the field
// scrolls): the bridge finds the elements' places in one walk of the items,
// so a key costs it a visit per item and a read per changed element, not a
// walk per element.
TEST(AccessibilityCost, AKeyVisitsEachItemOnceAndReadsOnlyWhatChanged) {
    const KeyWork short_one = work_of_a_key_after(10);
    const KeyWork long_one = work_of_a_key_after(400);
    ASSERT_GT(long_one.elements, short_one.elements + 300);
    EXPECT_GT(short_one.visits, 0u);
    // The items besides the elements, and the texts read, are the same for both.
    EXPECT_EQ(long_one.visits - long_one.elements, short_one.visits - short_one.elements);
}

TEST(AccessibilityCost, WhatWasKeptForALongExpressionGoesWithIt) {
    Scene scene;
    scene.accessible_events();  // a screen reader listens from here on
    // From the input as every Delete leaves it: the first key leaves a few
    // records and a layout behind, which every later one finds in place.
    scene.type("1");
    scene.press(Key::Delete);
    scene.accessible_texts();
    scene.accessible_events();
    const auto before = scene.work();

    std::string expression;
    for (int i = 0; i < 400; ++i) expression += "1+";
    scene.type(expression);
    scene.accessible_texts();
    scene.accessible_events();
    const auto typed = scene.work();
    EXPECT_GT(typed.bridge_dependency_records, before.bridge_dependency_records);
    EXPECT_GT(typed.cached_text_layouts, before.cached_text_layouts);

    scene.press(Key::Delete);
    scene.accessible_texts();
    scene.accessible_events();
    const auto deleted = scene.work();
    EXPECT_EQ(deleted.bridge_dependency_records, before.bridge_dependency_records);
    EXPECT_EQ(deleted.cached_text_layouts, before.cached_text_layouts);
}

}  // namespace
}  // namespace calc::ui
