// Whole files as bytes, for the settings tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace calc_test {

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace calc_test
