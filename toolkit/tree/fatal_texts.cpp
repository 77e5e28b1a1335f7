/*
 * Builds the message of each broken-invariant stop and passes it to fatal, which must not return
 * because these functions are declared [[noreturn]].
 */
#include "toolkit/tree/fatal_texts.hpp"

#include <string>

#include "toolkit/core/fatal.hpp"

namespace tk {

// Length 3 and index 5 give "index out of bounds: the len is 3 but the index is 5".
void fatal_index_out_of_bounds(std::uint64_t length, std::uint64_t index) {
    fatal("index out of bounds: the len is " + std::to_string(length) + " but the index is " + std::to_string(index));
}

void fatal_missing_value() { fatal(kMissingValueText); }

void fatal_error_result(std::string_view description) {
    std::string text = "an error result was used where a value was required: ";
    text += description;
    fatal(text);
}

void fatal_invalid_dyn_index(std::uint32_t dyn_index) { fatal("invalid dyn_index " + std::to_string(dyn_index)); }

void fatal_embedding_not_implemented() {
    fatal("not implemented: embedding item trees of this kind is not implemented yet");
}

}  // namespace tk
