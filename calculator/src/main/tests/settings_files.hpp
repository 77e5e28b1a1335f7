// What the settings tests share: a made-up system for the folder lookup, and
// a fresh folder per test.
#pragma once

#include "file_bytes.hpp"
#include "main/settings.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace calc_test {

struct FakeSystem {
    std::map<std::string, std::string> env;
    std::optional<std::string> home;
    std::optional<std::string> roaming;

    calc::SystemLookup lookup() const {
        calc::SystemLookup lookup;
        lookup.env = [env = env](std::string_view name) -> std::optional<std::string> {
            auto it = env.find(std::string(name));
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        lookup.home_folder = [home = home] { return home; };
        lookup.roaming_folder = [roaming = roaming] { return roaming; };
        return lookup;
    }
};

// A user whose folders are all inside `home`, by this system's rules.
inline FakeSystem user_in(const std::filesystem::path& home) {
#ifdef _WIN32
    return {{{"USERPROFILE", home.string()}, {"APPDATA", (home / "Roaming").string()}}, {}, {}};
#else
    return {{{"HOME", home.string()}}, {}, {}};
#endif
}

// A fresh folder per test, removed afterwards.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("calc_shell_" + std::to_string(std::random_device{}()) + "_" +
                                                        info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
#ifndef _WIN32
        ::chmod(dir.c_str(), 0755);
#endif
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    static void write(const std::filesystem::path& path, const std::string& bytes) { write_bytes(path, bytes); }
    static std::string read(const std::filesystem::path& path) { return read_bytes(path); }
    // The names in a folder in order, to see that no temporary file is left behind.
    static std::vector<std::string> names(const std::filesystem::path& folder) {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            out.push_back(entry.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    std::filesystem::path dir;
};

}  // namespace calc_test
