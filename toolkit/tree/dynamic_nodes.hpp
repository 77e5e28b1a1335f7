// The two kinds of dynamic node: a conditional part, which exists while its
// condition holds, and a repeater, which keeps one instance per model row.
// Both are brought up to date lazily, whenever the toolkit asks about them.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/core/property.hpp"
#include "toolkit/tree/fatal_texts.hpp"
#include "toolkit/tree/item_tree.hpp"

namespace tk {

namespace detail {

// A node's factory must give an instance.
inline ItemTreeRc checked_instance(ItemTreeRc instance) {
    if (!instance) fatal(kMissingValueText);
    return instance;
}

// Skips a nested update: creating or updating an instance may read
// properties whose bindings ask about this very node.
class UpdateGuard {
public:
    explicit UpdateGuard(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
    ~UpdateGuard() {
        if (entered_) flag_ = false;
    }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;
    bool entered() const { return entered_; }

private:
    bool& flag_;
    bool entered_;
};

}  // namespace detail

class Conditional final : public DynamicNode {
public:
    using Create = std::function<ItemTreeRc()>;

    explicit Conditional(Create create) : create_(std::move(create)) {}

    // Usually bound; read with tracking, so whoever asked about the node
    // (a paint, a layout binding) learns when the answer changes.
    Property<bool> condition;

    void ensure_updated() override {
        detail::UpdateGuard guard(updating_);
        if (!guard.entered()) return;
        if (!condition.get()) {
            truncate(0);
        } else if (instances_.empty()) {
            instances_.push_back(detail::checked_instance(create_()));
        }
    }

private:
    Create create_;
    bool updating_ = false;
};

template <class Row>
class Repeater final : public DynamicNode {
public:
    // Shared and compared by identity: a new model is a new vector.
    using Model = std::shared_ptr<const std::vector<Row>>;
    using Create = std::function<ItemTreeRc(std::size_t row, const Row& data)>;
    using Update = std::function<void(const ItemTreeRc& instance, std::size_t row, const Row& data)>;

    Repeater(Create create, Update update) : create_(std::move(create)), update_(std::move(update)) {}

    Property<Model> model;

    void ensure_updated() override {
        detail::UpdateGuard guard(updating_);
        if (!guard.entered()) return;
        Model current = model.get();
        // Nothing was created for no model, so a first update without one has
        // nothing to do either.
        if (current == synced_model_) return;
        const std::size_t rows = current ? current->size() : 0;
        truncate(rows);
        for (std::size_t row = 0; row < rows; ++row) {
            if (row < instances_.size()) {
                update_(instances_[row], row, (*current)[row]);
            } else {
                instances_.push_back(detail::checked_instance(create_(row, (*current)[row])));
            }
        }
        synced_model_ = std::move(current);
    }

private:
    Create create_;
    Update update_;
    Model synced_model_;
    bool updating_ = false;
};

}  // namespace tk
