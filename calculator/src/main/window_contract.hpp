// What the key-input handler needs of the main window: its help-panel state,
// the shown expression and the result and error fields. The main window
// implements it; tests use a fake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc_tree/calc_tree.hpp"

namespace calc {

class WindowContract {
public:
    virtual ~WindowContract() = default;

    virtual bool help_visible() const = 0;  // `help-visible`
    virtual void set_help_visible(bool visible) = 0;
    virtual std::int32_t help_slide() const = 0;  // `help-slide`
    virtual void set_help_slide(std::int32_t slide) = 0;
    virtual std::int32_t slide_count() const = 0;  // `slide-count` of `HelpSlides`

    virtual std::vector<calc_tree::ExpressionPiece> expression_pieces() const = 0;  // `expression-pieces`
    virtual void set_expression_pieces(std::vector<calc_tree::ExpressionPiece> pieces) = 0;
    virtual void set_selected_id(std::int32_t id) = 0;        // `selected-id`
    virtual void set_scroll_offset(std::int32_t offset) = 0;  // `scroll-offset`

    virtual void set_result_text(std::string text) = 0;  // `result-text`
    virtual void set_error_text(std::string text) = 0;   // `error-text`
};

// A weak reference to a window: each upgrade gives the window's contract,
// which keeps the window alive while it is held, or null once the window is
// gone.
using WeakWindow = std::function<std::shared_ptr<WindowContract>()>;

}  // namespace calc
