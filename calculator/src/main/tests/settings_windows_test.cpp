// The settings file on Windows, through the real environment and file system:
// odd roaming folders, missing variables, CRLF files, a file in the way of the
// folder, and a settings file that another program holds open.
#include "file_bytes.hpp"
#include "main/settings.hpp"

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

namespace fs = std::filesystem;

// Copies the value into an owned string, since the pointer from `_wgetenv` may not outlive a later
// change to the variable. An unset variable gives `nullopt`, which `set_env` turns back into a
// removal.
std::optional<std::wstring> get_env(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value ? std::optional<std::wstring>(value) : std::nullopt;
}

// Setting a variable to the empty text removes it.
void set_env(const wchar_t* name, const std::optional<std::wstring>& value) {
    _wputenv_s(name, value ? value->c_str() : L"");
}

// Gives each test its own scratch folder and puts both variables back afterwards, so a test may
// redirect or remove them freely.
class WindowsSettings : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("calc_shell_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Runs even when an `ASSERT_` ended the test body early, so the changed environment does
        // not reach the next test.
        set_env(L"APPDATA", appdata_);
        set_env(L"USERPROFILE", profile_);
        // The overload with an error code does not throw on a file system error, such as a file
        // that is still open.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    static void write(const fs::path& path, const std::string& bytes) { calc_test::write_bytes(path, bytes); }
    static std::string read(const fs::path& path) { return calc_test::read_bytes(path); }
    // `ASSERT_` macros need a void function, so an error is recorded with `ADD_FAILURE` and an
    // empty path lets the caller's comparison go on.
    static fs::path path_of(const std::variant<fs::path, calc::SettingsError>& path) {
        if (const auto* error = std::get_if<calc::SettingsError>(&path)) {
            ADD_FAILURE() << error->description;
            return {};
        }
        return std::get<fs::path>(path);
    }

    fs::path dir;

private:
    // Initialised when the fixture is constructed, before `SetUp` and the test body, so these hold
    // the values from before the test's changes.
    std::optional<std::wstring> appdata_ = get_env(L"APPDATA");
    std::optional<std::wstring> profile_ = get_env(L"USERPROFILE");
};

TEST_F(WindowsSettings, RoamingFolderWithSpacesAndLettersBeyondAscii) {
    const fs::path roaming = dir / L"Roaming data \u00dcn\u00efc\u00f6d\u00e9 \u8a2d\u5b9a";
    set_env(L"APPDATA", roaming.wstring());
    const fs::path file = roaming / "Orvel_calculator" / "config" / "default-config.toml";
    EXPECT_EQ(path_of(calc::settings_file_path(calc::system_lookup())), file);

    // Nothing has created `roaming` yet: this load has to make the whole chain of folders and the
    // default file, which the next line reads back.
    EXPECT_EQ(calc::load_theme_setting(), 0);
    EXPECT_EQ(read(file), "theme_mode = 0\n");
    std::ostringstream errors;
    calc::save_theme_setting(2, calc::system_lookup(), errors);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(read(file), "theme_mode = 2\n");
    EXPECT_EQ(calc::load_theme_setting(), 2);
}

TEST_F(WindowsSettings, MissingVariablesFallBackToTheSystemsFolders) {
    const std::wstring suffix = L"\\Orvel_calculator\\config\\default-config.toml";
    set_env(L"APPDATA", std::nullopt);
    const std::wstring without_appdata = path_of(calc::settings_file_path(calc::system_lookup())).wstring();
    // Guards the subtractions below: with a path shorter than the suffix the unsigned difference
    // would wrap and `substr` would throw.
    ASSERT_GT(without_appdata.size(), suffix.size());
    EXPECT_EQ(without_appdata.substr(without_appdata.size() - suffix.size()), suffix);
    EXPECT_TRUE(fs::is_directory(without_appdata.substr(0, without_appdata.size() - suffix.size())));

    set_env(L"USERPROFILE", std::nullopt);
    EXPECT_EQ(path_of(calc::settings_file_path(calc::system_lookup())).wstring(), without_appdata);
}

TEST_F(WindowsSettings, CrlfFileIsRead) {
    const fs::path file = dir / "default-config.toml";
    write(file, "# chosen theme\r\ntheme_mode = 2\r\n");
    EXPECT_EQ(calc::load_settings(file), calc::UserSettings{2});
    // Storing replaces the whole text: the comment and the CRLF endings are gone afterwards.
    EXPECT_EQ(calc::store_settings(file, calc::UserSettings{1}), std::nullopt);
    EXPECT_EQ(read(file), "theme_mode = 1\n");
}

TEST_F(WindowsSettings, FileInTheWayOfTheFolder) {
    set_env(L"APPDATA", dir.wstring());
    write(dir / "Orvel_calculator", "mine");
    EXPECT_EQ(calc::load_theme_setting(), 0);
    std::ostringstream errors;
    calc::save_theme_setting(1, calc::system_lookup(), errors);
    EXPECT_EQ(errors.str(), "Unable to save theme: Failed to create directory\n");
    EXPECT_EQ(read(dir / "Orvel_calculator"), "mine");
}

// Editors and sync tools keep files open sharing reading and writing but not
// deletion: Windows then refuses to replace the file, so it is rewritten.
TEST_F(WindowsSettings, FileHeldOpenByAnotherProgramIsRewrittenInPlace) {
    const fs::path file = dir / "default-config.toml";
    write(file, "theme_mode = 1\n");

    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    // Both paths are quoted because they may contain spaces. The string stays mutable, as
    // `CreateProcessW` may write to its command line buffer.
    std::wstring command =
        L"\"" + (fs::path(self).parent_path() / "file_holder.exe").wstring() + L"\" \"" + file.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION holder{};
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &holder));
    // Waits for the holder's marker file, up to 3000 sleeps of 10 ms, about 30 seconds. Going on
    // earlier could let the rename below succeed before the file is held.
    for (int waited = 0; waited < 3000 && !fs::exists(file.wstring() + L".held"); ++waited) Sleep(10);
    ASSERT_TRUE(fs::exists(file.wstring() + L".held"));

    // Tries a plain replacement first, to prove that the holder blocks it. The value 3 differs
    // from the 1 on disk and the 2 stored next.
    write(dir / "other", "theme_mode = 3\n");
    std::error_code refused;
    fs::rename(dir / "other", file, refused);
    EXPECT_TRUE(refused) << "the system replaced a file held open: the rewrite in place is not exercised";
    EXPECT_EQ(calc::store_settings(file, calc::UserSettings{2}), std::nullopt);
    EXPECT_EQ(read(file), "theme_mode = 2\n");

    // The marker asks the holder to let go; waiting for its exit comes before the last read and
    // the removal of the folder.
    write(file.wstring() + L".release", "");
    WaitForSingleObject(holder.hProcess, 30000);
    CloseHandle(holder.hThread);
    CloseHandle(holder.hProcess);
    EXPECT_EQ(read(file), "theme_mode = 2\n");
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary file was left behind";
    }
}

}  // namespace
