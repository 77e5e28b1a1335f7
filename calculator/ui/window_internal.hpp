// What the window's source files share: the tree, the record's lookup and
// the initialisation steps. Internal to the window.
#pragma once

#include <memory>

#include "toolkit/tree/item_tree.hpp"
#include "window_record.hpp"

namespace calc::ui {

// The window root's tree over a new record; runs no binding.
tk::ItemTreeRc make_main_window_tree(std::shared_ptr<Globals> globals);
// The record behind a window root's tree; anything else ends the program.
MainWindowRecord& record_of_tree(const tk::ItemTreeRc& tree);

// Attaches the window's layout bindings (its boxes and their infos).
void init_layouts(MainWindowRecord& r);
// Attaches every binding and handler of the window and its components.
void main_window_init(MainWindowRecord& r);

}  // namespace calc::ui
