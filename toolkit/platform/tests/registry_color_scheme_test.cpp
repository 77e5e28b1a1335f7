// Sets the apps colour scheme with the system's own `reg` tool, as a user's
// settings would, and reads it back. Restores the value it found.
#include "toolkit/platform/registry_color_scheme.hpp"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

using tk::ColorScheme;
using tk::platform::registry_color_scheme;

const std::string key = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Gives the command's exit status, 0 on success, and discards its output; callers that depend on
// the change must check it.
int reg(const std::string& arguments) { return std::system(("reg " + arguments + " >NUL 2>&1").c_str()); }

class RegistryColorScheme : public ::testing::Test {
protected:
    void SetUp() override {
        DWORD size = sizeof original_;
        // The read succeeds only for a value that exists and is a DWORD. A missing one leaves
        // had_value_ false, which tells TearDown to delete what the test wrote.
        had_value_ =
            RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                         L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &original_, &size) == ERROR_SUCCESS;
    }
    // Runs even when an ASSERT has ended the test early, so the user's setting does not stay at a
    // test value.
    void TearDown() override {
        if (had_value_) {
            reg("add " + key + " /v AppsUseLightTheme /t REG_DWORD /d " + std::to_string(original_) + " /f");
        } else {
            reg("delete " + key + " /v AppsUseLightTheme /f");
        }
    }

    DWORD original_ = 0;
    bool had_value_ = false;
};

TEST_F(RegistryColorScheme, FollowsTheAppsSetting) {
    struct Case {
        const char* setting;
        ColorScheme scheme;
    };
    // Dark comes again after Light to show that each call reads the registry afresh and keeps no
    // earlier result.
    const Case cases[] = {
        {"/t REG_DWORD /d 0", ColorScheme::Dark},
        {"/t REG_DWORD /d 1", ColorScheme::Light},
        {"/t REG_DWORD /d 0", ColorScheme::Dark},
        {"/t REG_SZ /d 0", ColorScheme::Unknown},  // not a number
    };
    for (const auto& c : cases) {
        // With /f the tool overwrites without asking; a prompt would hold up the test.
        ASSERT_EQ(reg("add " + key + " /v AppsUseLightTheme " + c.setting + " /f"), 0) << c.setting;
        EXPECT_EQ(registry_color_scheme(), c.scheme) << c.setting;
    }
    ASSERT_EQ(reg("delete " + key + " /v AppsUseLightTheme /f"), 0);
    EXPECT_EQ(registry_color_scheme(), ColorScheme::Unknown);
}

}  // namespace
