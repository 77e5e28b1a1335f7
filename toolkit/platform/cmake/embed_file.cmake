# Writes a C++ source that holds a file's bytes as a constant array.
# Run as: cmake -DINPUT=file -DOUTPUT=file.cpp -DNAMESPACE=ns -DNAME=fn -P embed_file.cmake
# The generated source defines `std::span<const std::byte> ns::fn()`.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# One line per 16 bytes (CMake's regular expressions have no repeat count).
string(REPEAT "0x..," 16 row)
string(REGEX REPLACE "(${row})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}; do not edit.
#include <cstddef>
#include <span>

namespace {
alignas(16) const unsigned char data[${size}] = {
${bytes}
};
}  // namespace

namespace ${NAMESPACE} {
std::span<const std::byte> ${NAME}() {
    return {reinterpret_cast<const std::byte*>(data), sizeof data};
}
}  // namespace ${NAMESPACE}
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
