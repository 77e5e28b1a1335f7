// Which built-in item a node of an item tree stands for, and where it lives.
#pragma once

#include <cstdint>

namespace tk {

enum class ItemKind : std::uint8_t {
    Window,
    FocusScope,
    Empty,
    BorderRectangle,
    Rectangle,
    Clip,
    TouchArea,
    SimpleText,
    Text,
    StyledText,
    TextInput,
    Image,
};

// An item inside a tree record: its kind and its address. Every item struct
// names its kind in a `kind` constant, which `as` checks.
struct ItemRef {
    ItemKind kind = ItemKind::Empty;
    void* item = nullptr;

    template <class T>
    T* as() const {
        return kind == T::kind ? static_cast<T*>(item) : nullptr;
    }
};

}  // namespace tk
