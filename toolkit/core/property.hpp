// Reactive properties: a value or a lazily evaluated binding, with dependency
// tracking. Single-threaded: every property belongs to the UI thread.
//
// A binding is attached dirty and evaluated on the first read after it was
// attached or after something it read changed. Every read made during an
// evaluation records a dependency; dependencies are recorded afresh on each
// evaluation, so only the reads actually made count.
//
// Properties, trackers and anything holding dependency links are pinned: they
// are neither copied nor moved, because the links point at them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "toolkit/core/fatal.hpp"

namespace tk {

// How a property kind compares and what it holds once the object its binding
// reads is gone. Shared kinds (list models, layout caches, images) are held
// through std::shared_ptr, whose == compares identity, which is what we want.
template <class T>
struct PropertyTraits {
    static bool equal(const T& a, const T& b) { return a == b; }
    static T empty() { return T{}; }
};

namespace detail {

class Node;

// The binding or tracker being evaluated: reads are recorded against it.
inline thread_local Node* collector = nullptr;

// Makes `node` the collector of reads for the scope's lifetime.
class CollectScope {
public:
    explicit CollectScope(Node* node) : previous_(std::exchange(collector, node)) {}
    ~CollectScope() { collector = previous_; }
    CollectScope(const CollectScope&) = delete;
    CollectScope& operator=(const CollectScope&) = delete;

private:
    Node* previous_;
};

// One recorded dependency: `target` read `source` during its last evaluation.
// Linked into the source's list of dependants (doubly, so a target can drop
// it cheaply) and into the target's list of dependencies (singly).
struct Edge {
    const Node* source = nullptr;  // nullptr once the source is destroyed
    Node* target = nullptr;
    Edge* prev_dependant = nullptr;
    Edge* next_dependant = nullptr;
    Edge* next_dependency = nullptr;
};

// Something that can be read (a source) and something that can read (a
// target): properties are both, trackers are targets only.
class Node {
public:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

protected:
    Node() = default;
    ~Node();

    // Called when a source this node read has changed.
    virtual void mark_dirty() = 0;

    void notify_dependants() const;
    void clear_dependencies();
    // The dependency records it holds, those in use and those kept for reuse.
    std::size_t dependency_records() const;

    // Records a dependency of the node being evaluated, if any, on this node.
    void record_read() const {
        if (Node* c = collector) {
            c->add_dependency(this);
        }
    }

private:
    void add_dependency(const Node* source);

    mutable Edge* dependants_ = nullptr;
    Edge* dependencies_ = nullptr;
    Edge* spare_ = nullptr;  // edges kept for reuse, so re-evaluation allocates nothing
};

}  // namespace detail

// The computation behind a bound property. Plain bindings wrap a function;
// animated bindings (animation.hpp) add their own state.
template <class T>
class Binding {
public:
    virtual ~Binding() = default;
    virtual T evaluate() = 0;
};

template <class T>
class Property final : private detail::Node {
public:
    Property() = default;
    explicit Property(T value) : value_(std::move(value)) {}
    ~Property() = default;

    // The current value; records a dependency of the binding or tracker being
    // evaluated and brings a dirty binding up to date first.
    T get() const {
        prepare_read();
        if ((flags_ & kConstant) == 0) {
            record_read();
        }
        return value_;
    }

    // The current value without recording a dependency.
    T get_untracked() const {
        prepare_read();
        return value_;
    }

    // Replaces any binding. Only a value different from the stored one is
    // stored and marks dependants dirty.
    void set(T value) {
        check_writable();
        if (binding_) {
            binding_.reset();
            clear_dependencies();
            flags_ &= static_cast<std::uint8_t>(~kDirty);
        }
        if (PropertyTraits<T>::equal(value_, value)) {
            return;
        }
        value_ = std::move(value);
        notify_dependants();
    }

    // Attaches a binding, dirty; it is evaluated on the next read.
    void set_binding(std::function<T()> compute) {
        struct FunctionBinding final : Binding<T> {
            explicit FunctionBinding(std::function<T()> f) : f_(std::move(f)) {}
            T evaluate() override { return f_(); }
            std::function<T()> f_;
        };
        set_binding(std::make_unique<FunctionBinding>(std::move(compute)));
    }

    void set_binding(std::unique_ptr<Binding<T>> binding) {
        check_writable();
        binding_ = std::move(binding);
        clear_dependencies();
        mark_dirty();
    }

    // Nothing changes this property any more: reads record no dependency and a
    // later write is a broken invariant.
    void set_constant() {
        if (binding_) {
            fatal("Property with a binding marked constant");
        }
        flags_ |= kConstant;
    }

    // Sets the value and marks it constant in one step, so that everything an
    // item is stands in one block.
    void set_constant(T value) {
        set(std::move(value));
        set_constant();
    }

    bool is_constant() const { return (flags_ & kConstant) != 0; }
    bool has_binding() const { return binding_ != nullptr; }

private:
    static constexpr std::uint8_t kDirty = 1;
    static constexpr std::uint8_t kEvaluating = 2;
    static constexpr std::uint8_t kConstant = 4;

    void prepare_read() const {
        if ((flags_ & (kDirty | kEvaluating)) != 0) {
            const_cast<Property*>(this)->evaluate();
        }
    }

    void evaluate() {
        if ((flags_ & kEvaluating) != 0) {
            fatal("Recursion detected");
        }
        // Cleared before running, so a change to an input during the
        // evaluation leaves the property dirty for the next read.
        flags_ = static_cast<std::uint8_t>((flags_ & ~kDirty) | kEvaluating);
        clear_dependencies();
        {
            detail::CollectScope scope(this);
            value_ = binding_->evaluate();
        }
        flags_ &= static_cast<std::uint8_t>(~kEvaluating);
    }

    void check_writable() const {
        if ((flags_ & kConstant) != 0) {
            fatal("Constant property written");
        }
        // Replacing the binding now would destroy the code that is running.
        if ((flags_ & kEvaluating) != 0) {
            fatal("Recursion detected");
        }
    }

    void mark_dirty() override {
        if ((flags_ & kDirty) != 0) {
            return;  // its dependants were told when it became dirty
        }
        flags_ |= kDirty;
        notify_dependants();
    }

    T value_{};
    std::unique_ptr<Binding<T>> binding_;
    std::uint8_t flags_ = 0;
};

// Records the properties read inside evaluate() and reports when one of them
// changes. Used where something other than a property depends on properties
// (a window that repaints when something drawn changed, a conditional part).
class PropertyTracker final : private detail::Node {
public:
    PropertyTracker() = default;
    // Called once when the tracker turns dirty, inside the write that changed
    // an input: it may schedule work but must not read or write properties.
    explicit PropertyTracker(std::function<void()> on_dirty) : on_dirty_(std::move(on_dirty)) {}

    template <class F>
    decltype(auto) evaluate(F&& f) {
        dirty_ = false;
        clear_dependencies();
        detail::CollectScope scope(this);
        return std::forward<F>(f)();
    }

    bool is_dirty() const { return dirty_; }
    // What it keeps of its last evaluation, for tests of what memory lasts.
    using detail::Node::dependency_records;

private:
    void mark_dirty() override {
        if (dirty_) {
            return;
        }
        dirty_ = true;
        if (on_dirty_) {
            on_dirty_();
        }
    }

    std::function<void()> on_dirty_;
    bool dirty_ = true;  // nothing recorded yet
};

// Runs f with no reads recorded, for work done inside an evaluation that the
// evaluation must not depend on (creating a part's instance, say).
template <class F>
decltype(auto) untracked(F&& f) {
    detail::CollectScope scope(nullptr);
    return std::forward<F>(f)();
}

// Wraps a computation that needs an object held weakly (the window, a
// component): while the object lives the computation runs with the strong
// reference that `weak.lock()` gives; once it is gone the binding yields the
// kind's empty value without running the computation.
template <class T, class Weak, class F>
std::function<T()> weak_binding(Weak weak, F compute) {
    return [weak = std::move(weak), compute = std::move(compute)]() -> T {
        if (auto strong = weak.lock()) {
            return compute(strong);
        }
        return PropertyTraits<T>::empty();
    };
}

}  // namespace tk
