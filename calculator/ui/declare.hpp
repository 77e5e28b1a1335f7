// The building blocks of the window's declaration that several places use:
// a key, an expression view, a slide's paragraphs. Each takes the lambda
// that finds its component in the record, so the record it reaches into
// follows from that lambda. Internal to the window.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

#include "toolkit/tree/tree_declaration.hpp"

namespace calc::ui::decl {

// A key: its rectangle, the touch area on it and the places of its icon,
// label and key-bind parts. `Key` finds the KeyButton in the record.
template <auto Key>
constexpr auto key_button(std::string_view name) {
    using R = tk::LocatedRecord<Key>;
    return tk::element<[](R& r) { return &Key(r)->rect; }>(
        name, tk::element<[](R& r) { return &Key(r)->touch; }>("touch"),
        tk::dynamic<[](R& r) { return &Key(r)->icon_part; }>("icon"),
        tk::dynamic<[](R& r) { return &Key(r)->label_part; }>("label"),
        tk::dynamic<[](R& r) { return &Key(r)->key_bind_part; }>("bind"));
}

// An ExpressionView: its root, clip, touch area, row and the pieces on it.
template <auto View>
constexpr auto expression_view(std::string_view name) {
    using R = tk::LocatedRecord<View>;
    return tk::component<[](R& r) { return &View(r)->root; }>(
        name, tk::element<[](R& r) { return &View(r)->clip; }>(
                  "clip", tk::element<[](R& r) { return &View(r)->touch; }>(
                              "touch", tk::element<[](R& r) { return &View(r)->row; }>(
                                           "row", tk::dynamic<[](R& r) { return &View(r)->repeater; }>("pieces")))));
}

// Each paragraph of a slide (the slide found by `Slide`), accessible.
template <auto Slide>
constexpr auto paragraphs(std::string_view name) {
    using R = tk::LocatedRecord<Slide>;
    constexpr std::size_t kCount = std::tuple_size_v<decltype(Slide(std::declval<R&>())->paragraphs)>;
    return tk::each<kCount>([name]<std::size_t K>() {
        return tk::element<[](R& r) { return &Slide(r)->paragraphs[K]; }, tk::kAccessible>(name);
    });
}

}  // namespace calc::ui::decl
