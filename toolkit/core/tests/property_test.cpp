/*
 * Exercises lazy evaluation and dependency tracking in `Property`, along with `PropertyTracker`
 * and `weak_binding`. The usual pattern is a binding that bumps a local counter when it runs, so a
 * fresh evaluation can be told from a stored value even when both give the same result. A read
 * evaluates a dirty binding and records what it read; a later write to one of those inputs marks
 * the reader dirty. A property therefore has to be read once before writing to its inputs can
 * prove anything.
 */
#include "toolkit/core/property.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/core/color.hpp"

namespace {

using tk::Property;

TEST(Property, BindingIsEvaluatedOnFirstReadAndAgainOnlyAfterAnInputChanged) {
    Property<int> input(1);
    Property<int> doubled;
    int evaluations = 0;
    doubled.set_binding([&] {
        ++evaluations;
        return input.get() * 2;
    });
    EXPECT_EQ(evaluations, 0) << "attaching must not evaluate";

    // The first read runs the lambda and stores 1 * 2; the second returns the stored 2, so the
    // counter stops at 1.
    EXPECT_EQ(doubled.get(), 2);
    EXPECT_EQ(doubled.get(), 2);
    EXPECT_EQ(evaluations, 1);

    input.set(5);
    EXPECT_EQ(evaluations, 1) << "a write only marks dependants dirty";
    EXPECT_EQ(doubled.get(), 10);
    EXPECT_EQ(evaluations, 2);
}

// A binding reading `flag ? a : b` depends only on the branch it took last.
TEST(Property, DependenciesAreReRecordedOnEveryEvaluation) {
    struct Case {
        bool flag;
        bool write_a;  // else write b
        bool expect_reevaluation;
    };
    const Case cases[] = {
        {true, true, true},
        {true, false, false},
        {false, true, false},
        {false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << " write_a " << c.write_a);
        // Starting with the opposite flag makes the first evaluation record the branch that is
        // later abandoned. In the row {true, false, false}, `chosen` first reads b (20), then
        // switches to a (10); writing 99 to b must then leave it at 10 without another run.
        Property<bool> flag(!c.flag);
        Property<int> a(10);
        Property<int> b(20);
        Property<int> chosen;
        int evaluations = 0;
        chosen.set_binding([&] {
            ++evaluations;
            return flag.get() ? a.get() : b.get();
        });
        (void)chosen.get();  // records the other branch first
        flag.set(c.flag);
        const int expected = c.flag ? 10 : 20;
        EXPECT_EQ(chosen.get(), expected);
        const int before = evaluations;

        (c.write_a ? a : b).set(99);
        (void)chosen.get();
        EXPECT_EQ(evaluations - before, c.expect_reevaluation ? 1 : 0);
        EXPECT_EQ(chosen.get(), c.expect_reevaluation ? 99 : expected);
    }
}

TEST(Property, UntrackedReadsRecordNoDependency) {
    Property<int> tracked(1);
    Property<int> ignored(10);
    Property<int> sum;
    sum.set_binding([&] {
        // The inner read leaves no link to `ignored`, so 10 + 1 stays 11 after `ignored` becomes
        // 20. The write to `tracked` forces a run that picks up both new values: 20 + 2.
        const int untracked = tk::untracked([&] { return ignored.get(); });
        return untracked + tracked.get();
    });
    EXPECT_EQ(sum.get(), 11);
    ignored.set(20);
    EXPECT_EQ(sum.get(), 11);
    tracked.set(2);
    EXPECT_EQ(sum.get(), 22) << "reads after the untracked part are recorded again";
}

TEST(Property, WriteStoresOnlyADifferentValueAndReplacesTheBinding) {
    Property<std::string> text("abc");
    Property<std::size_t> length;
    int evaluations = 0;
    length.set_binding([&] {
        ++evaluations;
        return text.get().size();
    });
    EXPECT_EQ(length.get(), 3u);

    text.set("abc");
    EXPECT_EQ(length.get(), 3u);
    EXPECT_EQ(evaluations, 1) << "writing the held value changes nothing";

    text.set("abcd");
    EXPECT_EQ(length.get(), 4u);
    EXPECT_EQ(evaluations, 2);

    // A written value replaces the binding: its old input no longer counts.
    length.set(42);
    // If the old binding were still attached, this write would turn the length into 1.
    text.set("x");
    EXPECT_EQ(length.get(), 42u);
    EXPECT_EQ(evaluations, 2);
    EXPECT_FALSE(length.has_binding());
}

TEST(Property, WritingTheValueABindingLastGaveChangesNothingForDependants) {
    Property<int> input(3);
    Property<int> bound;
    bound.set_binding([&] { return input.get(); });
    Property<int> reader;
    int evaluations = 0;
    reader.set_binding([&] {
        ++evaluations;
        return bound.get() + 1;
    });
    EXPECT_EQ(reader.get(), 4);
    // The write drops the binding, but 3 is also the value `bound` already holds, so `reader` is
    // not marked dirty and its count stays at 1.
    bound.set(3);
    EXPECT_EQ(reader.get(), 4);
    EXPECT_EQ(evaluations, 1);
}

// Shared kinds (layout caches, list models) are compared by identity: a new
// array with the same contents is a change.
TEST(Property, SharedValuesCompareByIdentity) {
    using Cache = std::shared_ptr<const std::vector<float>>;
    const Cache first = std::make_shared<const std::vector<float>>(std::vector<float>{1, 2});
    Property<Cache> cache(first);
    int evaluations = 0;
    Property<float> reader;
    reader.set_binding([&] {
        ++evaluations;
        // Element 1 is 2.0 in both arrays, so the result cannot reveal a re-evaluation; the
        // counter has to.
        return (*cache.get())[1];
    });
    EXPECT_EQ(reader.get(), 2.0f);
    cache.set(first);
    EXPECT_EQ(reader.get(), 2.0f);
    EXPECT_EQ(evaluations, 1);
    cache.set(std::make_shared<const std::vector<float>>(std::vector<float>{1, 2}));
    EXPECT_EQ(reader.get(), 2.0f);
    EXPECT_EQ(evaluations, 2);
}

TEST(Property, ChangesReachDependantsThroughAChain) {
    Property<int> source(0);
    // The bindings capture references to the property before them. Holding the properties through
    // unique_ptr keeps their addresses fixed when the vector grows; elements stored by value would
    // have to move and leave those references dangling.
    std::vector<std::unique_ptr<Property<int>>> chain;
    for (int i = 0; i < 10; ++i) {
        auto p = std::make_unique<Property<int>>();
        const Property<int>& previous = i == 0 ? source : *chain.back();
        p->set_binding([&previous] { return previous.get() + 1; });
        chain.push_back(std::move(p));
    }
    EXPECT_EQ(chain.back()->get(), 10);
    source.set(5);
    EXPECT_EQ(chain.back()->get(), 15);
}

TEST(Property, ADestroyedInputLeavesItsDependantsUsable) {
    Property<int> reader;
    auto input = std::make_unique<Property<int>>(7);
    int fallback = 1;
    reader.set_binding([&] { return input ? input->get() : fallback; });
    EXPECT_EQ(reader.get(), 7);
    // `reader` has recorded this input as a dependency, so the destruction must undo that link;
    // replacing the binding afterwards must not reach into the dead input.
    input.reset();
    reader.set_binding([&] { return fallback; });
    EXPECT_EQ(reader.get(), 1);
}

TEST(Property, ADestroyedDependantIsNoLongerNotified) {
    Property<int> input(1);
    auto reader = std::make_unique<Property<int>>();
    reader->set_binding([&] { return input.get(); });
    EXPECT_EQ(reader->get(), 1);
    reader.reset();
    input.set(2);  // must not touch the destroyed reader
    EXPECT_EQ(input.get(), 2);
}

TEST(Property, ConstantIsReadableAndRefusesWrites) {
    Property<int> c(4);
    c.set_constant();
    Property<int> reader;
    reader.set_binding([&] { return c.get() * 3; });
    EXPECT_EQ(reader.get(), 12);
    EXPECT_TRUE(c.is_constant());
    // Set and frozen in one call: a binding that held it goes first.
    Property<int> d;
    d.set_binding([] { return 1; });
    d.set_constant(7);
    EXPECT_EQ(d.get(), 7);
    EXPECT_TRUE(d.is_constant());
}

TEST(PropertyDeathTest, BrokenInvariantsEndTheProgram) {
    // EXPECT_DEATH runs the block in a child process and matches the text against what that
    // process writes to stderr, so the test itself goes on to the next block.
    EXPECT_DEATH(
        {
            Property<int> c(4);
            c.set_constant();
            c.set(5);
        },
        "Constant property written");
    EXPECT_DEATH(
        {
            Property<int> c(4);
            c.set_constant();
            c.set_binding([] { return 1; });
        },
        "Constant property written");
    // Writing the same 4 again still ends the program: a constant refuses the write itself,
    // whatever the value.
    EXPECT_DEATH(
        {
            Property<int> c;
            c.set_constant(4);
            c.set_constant(4);
        },
        "Constant property written");
    EXPECT_DEATH(
        {
            Property<int> self;
            self.set_binding([&] { return self.get() + 1; });
            (void)self.get();
        },
        "Recursion detected");
    // The loop closes through two properties: reading a evaluates b, which reads a while a's own
    // evaluation is still running.
    EXPECT_DEATH(
        {
            Property<int> a;
            Property<int> b;
            a.set_binding([&] { return b.get(); });
            b.set_binding([&] { return a.get(); });
            (void)a.get();
        },
        "Recursion detected");
}

TEST(PropertyTracker, ReportsOnceWhenSomethingItReadChanges) {
    Property<int> a(1);
    Property<int> b(2);
    int reports = 0;
    tk::PropertyTracker tracker([&] { ++reports; });
    EXPECT_EQ(tracker.evaluate([&] { return a.get(); }), 1);
    EXPECT_FALSE(tracker.is_dirty());
    b.set(3);
    EXPECT_FALSE(tracker.is_dirty()) << "b was not read";
    // The first write makes the tracker dirty and reports; the second finds it already dirty. No
    // evaluate() runs between them, so the count stays at 1.
    a.set(5);
    a.set(6);
    EXPECT_TRUE(tracker.is_dirty());
    EXPECT_EQ(reports, 1);
}

// Bindings hold their owner weakly; once it is gone they give the kind's
// empty value without running the computation.
TEST(WeakBinding, GivesTheEmptyValueOfItsKindOnceTheOwnerIsGone) {
    struct Owner {
        int number = 7;
    };
    auto owner = std::make_shared<Owner>();
    const std::weak_ptr<Owner> weak = owner;
    int runs = 0;
    // Builds a computation that returns a fixed value and counts its runs. The values passed below
    // differ from their kind's empty value, so a computation that ran after all would show in the
    // result as well as in the counter.
    auto counted = [&runs](auto value) {
        return [&runs, value](const std::shared_ptr<Owner>&) {
            ++runs;
            return value;
        };
    };
    using Cache = std::shared_ptr<std::vector<float>>;

    Property<int> alive;
    alive.set_binding(tk::weak_binding<int>(weak, [](const std::shared_ptr<Owner>& o) { return o->number; }));
    EXPECT_EQ(alive.get(), 7);

    Property<bool> b;
    Property<int> i;
    Property<float> f;
    Property<std::string> s;
    Property<tk::Color> c;
    Property<Cache> cache;
    b.set_binding(tk::weak_binding<bool>(weak, counted(true)));
    i.set_binding(tk::weak_binding<int>(weak, counted(3)));
    f.set_binding(tk::weak_binding<float>(weak, counted(2.5f)));
    s.set_binding(tk::weak_binding<std::string>(weak, counted(std::string("x"))));
    c.set_binding(tk::weak_binding<tk::Color>(weak, counted(tk::Color::from_rgb(1, 2, 3))));
    cache.set_binding(tk::weak_binding<Cache>(weak, counted(std::make_shared<std::vector<float>>(3))));
    // `owner` is the only strong reference, so this expires `weak`. The bindings set just above
    // have not been read yet; their first evaluation happens below, with the owner already gone.
    owner.reset();

    EXPECT_FALSE(b.get());
    EXPECT_EQ(i.get(), 0);
    EXPECT_EQ(f.get(), 0.0f);
    EXPECT_EQ(s.get(), "");
    EXPECT_EQ(c.get(), tk::Color{});
    EXPECT_EQ(cache.get(), nullptr);
    EXPECT_EQ(runs, 0);
}

}  // namespace
