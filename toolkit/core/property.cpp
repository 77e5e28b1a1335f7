#include "toolkit/core/property.hpp"

namespace tk::detail {

Node::~Node() {
    // Dependants keep their edge until they re-evaluate; they only learn that
    // the source is gone.
    for (Edge* e = dependants_; e != nullptr; e = e->next_dependant) {
        e->source = nullptr;
    }
    clear_dependencies();
    for (Edge* e = spare_; e != nullptr;) {
        Edge* next = e->next_dependency;
        delete e;
        e = next;
    }
}

void Node::notify_dependants() const {
    // Marking dirty never adds or removes edges, so the walk is stable.
    for (Edge* e = dependants_; e != nullptr; e = e->next_dependant) {
        e->target->mark_dirty();
    }
}

void Node::clear_dependencies() {
    Edge* e = dependencies_;
    while (e != nullptr) {
        Edge* next = e->next_dependency;
        if (const Node* source = e->source) {
            if (e->prev_dependant != nullptr) {
                e->prev_dependant->next_dependant = e->next_dependant;
            } else {
                source->dependants_ = e->next_dependant;
            }
            if (e->next_dependant != nullptr) {
                e->next_dependant->prev_dependant = e->prev_dependant;
            }
        }
        e->next_dependency = spare_;
        spare_ = e;
        e = next;
    }
    dependencies_ = nullptr;
}

std::size_t Node::dependency_records() const {
    std::size_t count = 0;
    for (const Edge* e = dependencies_; e != nullptr; e = e->next_dependency) ++count;
    for (const Edge* e = spare_; e != nullptr; e = e->next_dependency) ++count;
    return count;
}

void Node::add_dependency(const Node* source) {
    // A binding that reads the same property twice in a row needs one edge.
    if (dependencies_ != nullptr && dependencies_->source == source) {
        return;
    }
    Edge* e = spare_;
    if (e != nullptr) {
        spare_ = e->next_dependency;
    } else {
        e = new Edge;
    }
    e->source = source;
    e->target = this;
    e->prev_dependant = nullptr;
    e->next_dependant = source->dependants_;
    if (source->dependants_ != nullptr) {
        source->dependants_->prev_dependant = e;
    }
    source->dependants_ = e;
    e->next_dependency = dependencies_;
    dependencies_ = e;
}

}  // namespace tk::detail
