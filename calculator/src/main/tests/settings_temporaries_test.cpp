// The temporary files a save writes beside the settings file, and the
// tidying that removes those of saves cut short: only this user's, only of
// ended processes, only under the very names the program gives them.
#include "main/settings.hpp"
#include "settings_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#else
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using calc::UserSettings;
using calc_test::SettingsFiles;

#ifdef _WIN32
long long this_process() { return _getpid(); }

// No Windows program gets an id that large.
long long ended_process() { return 2147483644; }

// Windows process ids are 32 bits wide.
std::vector<long long> beyond_the_largest_process() { return {4294967296}; }
#else
long long this_process() { return ::getpid(); }

// A child that has ended and been waited for: no process has its id now.
long long ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    EXPECT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Linux gives ids below pid_max, which is at most 2^22.
std::vector<long long> beyond_the_largest_process() {
    long long pid_max = 0;
    std::ifstream("/proc/sys/kernel/pid_max") >> pid_max;
    EXPECT_GT(pid_max, 1);
    return {pid_max, 2147483647};
}
#endif

std::string temporary(const std::string& writer, const std::string& counter) {
    return ".default-config.toml." + writer + "." + counter + ".tmp";
}

// Only this program's temporary files of processes that are gone: not those
// of a running one (a save in progress), nor any other name.
TEST_F(SettingsFiles, StoreRemovesOnlyTheTemporariesOfEndedSaves) {
    const fs::path file = dir / "default-config.toml";
    write(file, "theme_mode = 1\n");
    const std::string gone = std::to_string(ended_process());
    const std::vector<std::string> stale = {temporary(gone, "0"), temporary(gone, "17")};
    std::vector<std::string> kept = {temporary(std::to_string(this_process()), "5"),
                                     "default-config.toml." + gone + ".0.tmp", ".default-config.toml." + gone + ".tmp",
                                     temporary(gone, "x"), temporary("x1", "0"), temporary(gone, "0") + ".bak",
                                     ".other.toml." + gone + ".0.tmp", temporary("99999999999999999999", "0"),
                                     // Names the program never writes.
                                     temporary("0" + gone, "0"), temporary(gone, "01"), temporary("0", "0"),
                                     temporary("-" + gone, "0"), "notes.txt"};
    for (const long long pid : beyond_the_largest_process()) kept.push_back(temporary(std::to_string(pid), "0"));
    for (const std::string& name : stale) write(dir / name, "theme_mode = 2");
    for (const std::string& name : kept) write(dir / name, "mine");
    const std::string folder = temporary(gone, "1");
    fs::create_directory(dir / folder);
    kept.push_back(folder);

    EXPECT_EQ(calc::store_settings(file, UserSettings{2}), std::nullopt);
    EXPECT_EQ(read(file), "theme_mode = 2\n");
    kept.push_back("default-config.toml");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names(dir), kept);
    for (const std::string& name : kept) {
        if (name != folder && name != "default-config.toml") {
            EXPECT_EQ(read(dir / name), "mine") << name;
        }
    }
}

#ifndef _WIN32
// A program killed between writing its temporary file and putting it in
// place: the next save clears the temporary away.
TEST_F(SettingsFiles, NextStoreRemovesTheTemporaryOfAKilledSave) {
    const fs::path file = dir / "default-config.toml";
    write(file, "theme_mode = 1\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        calc::store_settings(file, UserSettings{2}, [](const fs::path&, const fs::path&) -> bool { ::_exit(0); });
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::vector<std::string> left = names(dir);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(left[0].starts_with(".default-config.toml." + std::to_string(child) + ".")) << left[0];
    EXPECT_EQ(read(dir / left[0]), "theme_mode = 2\n");
    EXPECT_EQ(read(file), "theme_mode = 1\n");

    EXPECT_EQ(calc::store_settings(file, UserSettings{0}), std::nullopt);
    EXPECT_EQ(read(file), "theme_mode = 0\n");
    EXPECT_EQ(names(dir), std::vector<std::string>{"default-config.toml"});
}

// Giving a file to another user needs root, as CI runs the tests; the run as
// an ordinary user leaves this suite out.
class SettingsOwners : public SettingsFiles {};

// In a folder that others may write to, a file named like a stale temporary
// may be another user's: it stays. This user's own is removed.
TEST_F(SettingsOwners, StoreKeepsAnotherUsersTemporary) {
    const fs::path file = dir / "default-config.toml";
    write(file, "theme_mode = 1\n");
    const std::string gone = std::to_string(ended_process());
    const std::string theirs = temporary(gone, "0");
    write(dir / theirs, "theirs");
    write(dir / temporary(gone, "1"), "theme_mode = 2\n");
    const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
    if (::chown((dir / theirs).c_str(), other, static_cast<gid_t>(-1)) != 0) {
        GTEST_SKIP() << "cannot give a file to another user without root: chown: " << std::strerror(errno);
    }

    EXPECT_EQ(calc::store_settings(file, UserSettings{2}), std::nullopt);
    EXPECT_EQ(names(dir), (std::vector<std::string>{theirs, "default-config.toml"}));
    EXPECT_EQ(read(dir / theirs), "theirs");
}
#endif

}  // namespace
