// The broken-invariant stops of the item-tree machinery, each with its fixed
// text. All of them go through tk::fatal.
#pragma once

#include <cstdint>
#include <string_view>

namespace tk {

inline constexpr std::string_view kDynamicTreeItemRefText = "get_item_ref called on dynamic tree";
inline constexpr std::string_view kDynamicItemsVisitText = "should not be called with dynamic items";
inline constexpr std::string_view kMissingValueText = "a required value was missing";
inline constexpr std::string_view kRepeaterUpdatedText = "That was updated before!";

// "index out of bounds: the len is <length> but the index is <index>".
[[noreturn]] void fatal_index_out_of_bounds(std::uint64_t length, std::uint64_t index);

[[noreturn]] void fatal_missing_value();

// "an error result was used where a value was required: <description>".
[[noreturn]] void fatal_error_result(std::string_view description);

// "invalid dyn_index <index>", the index in unsigned decimal.
[[noreturn]] void fatal_invalid_dyn_index(std::uint32_t dyn_index);

// Item trees of this toolkit never embed themselves into another tree.
[[noreturn]] void fatal_embedding_not_implemented();

}  // namespace tk
