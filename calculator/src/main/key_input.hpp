// Turns every key code from the window into an edit of the expression, a
// cursor move, an evaluation or a help-panel step, and writes its trace.
#pragma once

#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "calc_tree/calc_tree.hpp"
#include "main/window_contract.hpp"

namespace calc {

// One key on an open window and its tree. Traces go to `trace`; write
// failures there are ignored, so a closed output never stops the calculator.
void handle_key_input(std::string_view key, WindowContract& window, calc_tree::ExpressionTree& tree,
                      std::ostream& trace);

// The key text as the fallback trace shows it: between double quotes, with
// \\ \" \t \r \n \0 escaped, every other non-printable character as \u{hex}
// and any byte that is not part of valid UTF-8 as \xhh.
std::string quote_key(std::string_view key);

// The installed `key-input` handler: holds the window weakly and shares the
// tree with `main`. Calls from another thread than the one that made it, or
// after the window is gone, do nothing.
class KeyInputHandler {
public:
    KeyInputHandler(WeakWindow window, std::shared_ptr<calc_tree::ExpressionTree> tree,
                    std::ostream& trace = std::cout);
    // A window that is its own contract, held by shared pointers.
    KeyInputHandler(std::weak_ptr<WindowContract> window, std::shared_ptr<calc_tree::ExpressionTree> tree,
                    std::ostream& trace = std::cout);

    void operator()(std::string_view key) const;

private:
    WeakWindow window_;
    std::shared_ptr<calc_tree::ExpressionTree> tree_;
    std::ostream* trace_;
    std::thread::id owner_;
};

}  // namespace calc
