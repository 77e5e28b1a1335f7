/*
 * Checks where the settings file is looked for, how its theme number is read and stored, and what
 * is on disk after a failure. The path tests feed a made-up environment to the lookups, so the
 * rules of both systems run on either one. The fixture gives the file tests a fresh folder, where
 * they compare exact bytes and list names to catch leftover temporaries. A store writes a
 * temporary, then puts it in place of the target, or rewrites the target if that is refused; tests
 * steer this with their own replace step, permission bits and links.
 */
#include "main/settings.hpp"
#include "settings_files.hpp"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using calc::SettingsError;
using calc::SystemLookup;
using calc::UserSettings;
using calc_test::FakeSystem;
using calc_test::SettingsFiles;
using calc_test::user_in;

// Expected in two ways: alone from the path lookups, and behind "Unable to save theme: " from a
// save.
constexpr const char* kNoHome =
    "Bad configuration directory: could not determine home directory path: could not locate home directory";

// Turns both outcomes into one string, so a table needs a single expected column. The prefix keeps
// an error from passing for a path.
std::string describe(const std::variant<std::string, SettingsError>& path) {
    if (const auto* error = std::get_if<SettingsError>(&path)) return "error: " + error->description;
    return std::get<std::string>(path);
}

struct PathCase {
    const char* what;
    FakeSystem system;
    std::string expected;
};

TEST(SettingsPath, LinuxLookup) {
    const std::string file = "/orvel_calculator/default-config.toml";
    // An absolute XDG_CONFIG_HOME wins, and a slash at its end is not doubled. A relative or empty
    // one is ignored in favour of ".config" in the home folder. An empty HOME counts as unset, so
    // the system is asked for the home folder. The last row fixes the order: the home folder must
    // be found first, even when the XDG folder alone would be enough for the path.
    const PathCase cases[] = {
        {"home only", {{{"HOME", "/home/ann"}}, {}, {}}, "/home/ann/.config" + file},
        {"absolute XDG", {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/xdg"}}, {}, {}}, "/xdg" + file},
        {"XDG with slash", {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/xdg/"}}, {}, {}}, "/xdg" + file},
        {"relative XDG", {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "xdg"}}, {}, {}}, "/home/ann/.config" + file},
        {"empty XDG", {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", ""}}, {}, {}}, "/home/ann/.config" + file},
        {"home from the system", {{}, "/var/lib/ann", {}}, "/var/lib/ann/.config" + file},
        {"empty HOME", {{{"HOME", ""}}, "/var/lib/ann", {}}, "/var/lib/ann/.config" + file},
        {"root as home", {{{"HOME", "/"}}, {}, {}}, "/.config" + file},
        {"no home at all", {{}, {}, {}}, std::string("error: ") + kNoHome},
        {"no home, XDG set", {{{"XDG_CONFIG_HOME", "/xdg"}}, {}, {}}, std::string("error: ") + kNoHome},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(calc::linux_settings_path(c.system.lookup())), c.expected) << c.what;
    }
}

TEST(SettingsPath, WindowsLookup) {
    const std::string file = "\\Orvel_calculator\\config\\default-config.toml";
    // The order is APPDATA, then the system's roaming folder, then "AppData\Roaming" in the
    // profile; an empty APPDATA counts as unset. In the first row the system's answer "R:\" must
    // lose to APPDATA. As on Linux, a missing home is an error even if a roaming folder is known.
    // The paths are compared as text, so the backslashes do no harm where they are not separators.
    const PathCase cases[] = {
        {"APPDATA",
         {{{"APPDATA", "C:\\Users\\ann\\AppData\\Roaming"}, {"USERPROFILE", "C:\\Users\\ann"}}, {}, "R:\\"},
         "C:\\Users\\ann\\AppData\\Roaming" + file},
        {"empty APPDATA",
         {{{"APPDATA", ""}, {"USERPROFILE", "C:\\Users\\ann"}}, {}, "D:\\Roaming"},
         "D:\\Roaming" + file},
        {"no roaming folder", {{{"USERPROFILE", "C:\\Users\\ann"}}, {}, {}}, "C:\\Users\\ann\\AppData\\Roaming" + file},
        {"profile from the system", {{}, "C:\\Users\\bob", {}}, "C:\\Users\\bob\\AppData\\Roaming" + file},
        {"no home at all", {{{"APPDATA", "C:\\Roaming"}}, {}, "D:\\Roaming"}, std::string("error: ") + kNoHome},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(calc::windows_settings_path(c.system.lookup())), c.expected) << c.what;
    }
}

// An empty `theme` means that loading must fail, not that it gives a default.
struct LoadCase {
    const char* what;
    std::string content;
    std::optional<std::int32_t> theme;
};

TEST_F(SettingsFiles, LoadReadsOnlyAThirtyTwoBitIntegerAndLeavesTheFileAlone) {
    // Only the type and the 32-bit range are checked, so 5 and -7 load although they may name no
    // theme. The key counts only at the top level, outside any table. The NUL row gives its
    // length, 16, because the line has 15 characters and a plain literal would end before the NUL.
    // The last row opens 100000 brackets: the load has to refuse it and not run out of stack.
    const LoadCase cases[] = {
        {"as written", "theme_mode = 2\n", 2},
        {"spacing and comment", "# chosen theme\n  theme_mode=1   # light\n", 1},
        {"other keys and tables", "a = 3\ntheme_mode = 1\n[window]\ntheme_mode = 2\n", 1},
        {"any number passes", "theme_mode = 5", 5},
        {"negative", "theme_mode = -7\n", -7},
        {"lowest", "theme_mode = -2147483648\n", std::numeric_limits<std::int32_t>::min()},
        {"highest", "theme_mode = 2147483647\n", std::numeric_limits<std::int32_t>::max()},
        {"hexadecimal", "theme_mode = 0x2\n", 2},
        {"above 32 bits", "theme_mode = 2147483648\n", std::nullopt},
        {"below 32 bits", "theme_mode = -2147483649\n", std::nullopt},
        {"above 64 bits", "theme_mode = 99999999999999999999\n", std::nullopt},
        {"string", "theme_mode = \"1\"\n", std::nullopt},
        {"float", "theme_mode = 1.0\n", std::nullopt},
        {"boolean", "theme_mode = true\n", std::nullopt},
        {"missing", "other = 1\n", std::nullopt},
        {"only inside a table", "[ui]\ntheme_mode = 1\n", std::nullopt},
        {"empty file", "", std::nullopt},
        {"duplicate key", "theme_mode = 1\ntheme_mode = 2\n", std::nullopt},
        {"not TOML", "theme_mode\n", std::nullopt},
        {"not UTF-8", "theme_mode = 1\n# \xff\xfe\n", std::nullopt},
        {"NUL byte", std::string("theme_mode = 1\n\0", 16), std::nullopt},
        {"deep nesting", "x = " + std::string(100000, '['), std::nullopt},
    };
    const fs::path file = dir / "default-config.toml";
    for (const auto& c : cases) {
        write(file, c.content);
        const std::optional<UserSettings> loaded = calc::load_settings(file);
        // Stops the test on a mismatch, since the next check would otherwise look into an empty
        // optional.
        ASSERT_EQ(loaded.has_value(), c.theme.has_value()) << c.what;
        if (c.theme) {
            EXPECT_EQ(loaded->theme_mode, *c.theme) << c.what;
        }
        // Checked for refused content too: a file the program cannot use is left for its owner to
        // mend and is not overwritten with the default.
        EXPECT_EQ(read(file), c.content) << c.what;
    }
}

TEST_F(SettingsFiles, LoadReadsAHugeFile) {
    std::string content(4 << 20, '#');
    // Breaks the 4 MiB of "#" into comment lines of 80 characters, with line breaks at 80, 161 and
    // so on.
    for (std::size_t i = 80; i < content.size(); i += 81) content[i] = '\n';
    // The leading line break ends the last comment; without it the key would be part of that
    // comment and the load would find nothing.
    content += "\ntheme_mode = 2\n";
    write(dir / "default-config.toml", content);
    const auto loaded = calc::load_settings(dir / "default-config.toml");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->theme_mode, 2);
}

TEST_F(SettingsFiles, FirstLoadCreatesTheFolderChainAndTheDefault) {
    const fs::path file = dir / "a" / "b" / "default-config.toml";
    // Neither "a" nor "b" exists yet. A missing file is no failure here: the load makes the
    // folders, writes the default and returns it.
    EXPECT_EQ(calc::load_settings(file), UserSettings{0});
    EXPECT_EQ(read(file), "theme_mode = 0\n");
    EXPECT_EQ(names(file.parent_path()), std::vector<std::string>{"default-config.toml"});
}

TEST_F(SettingsFiles, LoadFailsWithoutTouchingAnything) {
    // A regular file where a folder is needed, so the folders below it cannot be made and no
    // default can be written.
    write(dir / "plain", "keep");
    EXPECT_EQ(calc::load_settings(dir / "plain" / "sub" / "default-config.toml"), std::nullopt);
    EXPECT_EQ(read(dir / "plain"), "keep");

    // Here the name is taken by a folder, which can be neither read as settings nor replaced.
    fs::create_directory(dir / "folder.toml");
    EXPECT_EQ(calc::load_settings(dir / "folder.toml"), std::nullopt);

#ifndef _WIN32
    // An entry that exists but leads nowhere is not replaced by the default.
    fs::create_symlink(dir / "elsewhere.toml", dir / "link.toml");
    EXPECT_EQ(calc::load_settings(dir / "link.toml"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(dir / "link.toml"));
    // The default must not be written through the link either. Storing differs: it does create the
    // file a dangling link points to, as the link test below shows.
    EXPECT_FALSE(fs::exists(dir / "elsewhere.toml"));
#endif
}

TEST_F(SettingsFiles, StoreWritesExactlyOneLine) {
    const fs::path file = dir / "new" / "default-config.toml";
    const std::int32_t modes[] = {
        0, 2, 5, -7, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    // The comment and the other key are lost on purpose: a store writes its single line and merges
    // nothing.
    write(dir / "old.toml", "# mine\ntheme_mode = 1\nother = 3\n");
    for (std::int32_t mode : modes) {
        const std::string expected = "theme_mode = " + std::to_string(mode) + "\n";
        // For the first mode one target is missing, folder included, and the other has foreign
        // content. From the second mode on, both replace what the previous store wrote.
        for (const fs::path& target : {file, dir / "old.toml"}) {
            EXPECT_EQ(calc::store_settings(target, UserSettings{mode}), std::nullopt) << mode;
            EXPECT_EQ(read(target), expected) << mode;
            EXPECT_EQ(calc::load_settings(target), UserSettings{mode});
        }
    }
    // Six stores into this folder, and no temporary of any of them remains.
    EXPECT_EQ(names(file.parent_path()), std::vector<std::string>{"default-config.toml"});
}

TEST_F(SettingsFiles, FailedStoreKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string old = "theme_mode = 1\n";
    struct FailCase {
        const char* what;
        fs::path target;
        std::string description;
    };
    write(dir / "plain", "keep");
    fs::create_directories(dir / "folder.toml");
    // Each row fails at a different point: making the folder, opening the target, and finding a
    // folder at all, as a bare file name has no parent path. The texts are compared exactly
    // because a save prints them to the user.
    const FailCase cases[] = {
        {"folder is a regular file", dir / "plain" / "default-config.toml", "Failed to create directory"},
        {"file is a folder", dir / "folder.toml", "Failed to open configuration file"},
        {"no parent folder", "default-config.toml",
         "Bad configuration directory: \"default-config.toml\" is a root or prefix"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc::store_settings(c.target, UserSettings{2}), SettingsError{c.description}) << c.what;
    }
    EXPECT_EQ(read(dir / "plain"), "keep");
    EXPECT_TRUE(fs::is_directory(dir / "folder.toml"));
    // A temporary must not have been put inside the folder that stands in the file's place.
    EXPECT_TRUE(fs::is_empty(dir / "folder.toml"));
    EXPECT_EQ(names(dir), (std::vector<std::string>{"folder.toml", "plain"}));
}

#ifdef __linux__
// Permission bits would not stop a test run by root, so this one uses a place in /proc where even
// root is refused.
TEST(SettingsStore, StoreIntoAFolderNobodyMayWrite) {
    // The kernel refuses new files here even to root.
    EXPECT_EQ(calc::store_settings("/proc/self/default-config.toml", UserSettings{2}),
              SettingsError{"Failed to open configuration file"});
}
#endif

TEST_F(SettingsFiles, StoreStagesTheWholeFileBeforeReplacingTheOldOne) {
    const fs::path file = dir / "default-config.toml";
    write(file, "theme_mode = 1\n");
    std::string staged;
    std::string target_then;
    // Stands in for the real replacing and runs at the one moment when both files exist, so it can
    // read the finished temporary and the untouched target. Returning true tells the store that
    // the target has been replaced.
    const calc::ReplaceStep observed = [&](const fs::path& from, const fs::path& to) {
        staged = read(from);
        target_then = read(to);
        // Both must be in one folder: a rename works only within one file system, where it swaps
        // the file in a single step.
        EXPECT_EQ(from.parent_path(), to.parent_path());
        std::error_code error;
        fs::rename(from, to, error);
        return !error;
    };
    EXPECT_EQ(calc::store_settings(file, UserSettings{2}, observed), std::nullopt);
    EXPECT_EQ(staged, "theme_mode = 2\n");
    EXPECT_EQ(target_then, "theme_mode = 1\n");
    EXPECT_EQ(read(file), "theme_mode = 2\n");
    EXPECT_EQ(names(dir), std::vector<std::string>{"default-config.toml"});
}

// As when another program holds the file open and the system refuses to
// replace it: the file is rewritten in place, as a plain write would.
TEST_F(SettingsFiles, RefusedReplaceRewritesTheFileInPlace) {
    // Refuses every time, so the store has to take its other way.
    const calc::ReplaceStep refused = [](const fs::path&, const fs::path&) { return false; };
    const fs::path file = dir / "default-config.toml";
    // Longer than the new content on purpose: a rewrite that did not cut the file short would
    // leave the rest of the old text behind the new line.
    write(file, "# a longer file than the one that replaces it\ntheme_mode = 1\n");
    EXPECT_EQ(calc::store_settings(file, UserSettings{2}, refused), std::nullopt);
    EXPECT_EQ(read(file), "theme_mode = 2\n");
    EXPECT_EQ(names(dir), std::vector<std::string>{"default-config.toml"});

    // With no file yet there is nothing to rewrite: the save fails cleanly.
    const fs::path fresh = dir / "new" / "default-config.toml";
    EXPECT_EQ(calc::store_settings(fresh, UserSettings{2}, refused),
              SettingsError{"Failed to write configuration file"});
    // The folder made for the save stays, but the temporary in it is gone.
    EXPECT_TRUE(fs::is_empty(fresh.parent_path()));
}

#ifndef _WIN32
TEST_F(SettingsFiles, StoreKeepsThePermissionBits) {
    const fs::path file = dir / "default-config.toml";
    // The replaced file is really a new one, so its bits must be copied from the old. 0664 would
    // show a store that relies on the usual umask of 022, which takes away the group's right to
    // write.
    for (const fs::perms bits : {fs::perms(0600), fs::perms(0640), fs::perms(0604), fs::perms(0664)}) {
        write(file, "theme_mode = 1\n");
        // Set explicitly, because the bits a file gets when it is created depend on the umask of
        // whoever runs the tests.
        fs::permissions(file, bits);
        EXPECT_EQ(calc::store_settings(file, UserSettings{2}), std::nullopt);
        EXPECT_EQ(fs::status(file).permissions(), bits) << std::oct << static_cast<unsigned>(bits);
        EXPECT_EQ(read(file), "theme_mode = 2\n");
    }
}

TEST_F(SettingsFiles, StoreFollowsSymbolicLinks) {
    fs::create_directories(dir / "real");
    fs::create_directories(dir / "config");
    write(dir / "real" / "settings.toml", "theme_mode = 1\n");
    struct LinkCase {
        const char* what;
        fs::path link;
        fs::path points_to;
    };
    // The order matters: the chained link points to "absolute.toml", which the first row creates.
    // The relative targets count from the link's own folder, not from the working directory.
    const LinkCase cases[] = {
        {"absolute", dir / "config" / "absolute.toml", dir / "real" / "settings.toml"},
        {"relative to its folder", dir / "config" / "relative.toml", "../real/settings.toml"},
        {"to another link", dir / "config" / "chained.toml", "absolute.toml"},
        {"to a file not made yet", dir / "config" / "dangling.toml", "../real/later.toml"},
    };
    // A different number for each row, so that a store which did nothing cannot pass on the value
    // of the row before.
    std::int32_t mode = 2;
    for (const auto& c : cases) {
        fs::create_symlink(c.points_to, c.link);
        EXPECT_EQ(calc::store_settings(c.link, UserSettings{mode}), std::nullopt) << c.what;
        // Replacing the link itself with a regular file would give the right content when read, so
        // the link is checked separately.
        EXPECT_TRUE(fs::is_symlink(c.link)) << c.what;
        EXPECT_EQ(fs::read_symlink(c.link), c.points_to) << c.what;
        EXPECT_EQ(read(c.link), "theme_mode = " + std::to_string(mode) + "\n") << c.what;
        ++mode;
    }
    // The rows store 2, 3, 4 and 5. The first three reach this file, so it ends with 4, and the
    // dangling link's 5 goes to the new file.
    EXPECT_EQ(read(dir / "real" / "settings.toml"), "theme_mode = 4\n");
    EXPECT_EQ(read(dir / "real" / "later.toml"), "theme_mode = 5\n");
    EXPECT_EQ(names(dir / "real"), (std::vector<std::string>{"later.toml", "settings.toml"}));
}

// A FIFO would block the start until some program writes to it; a device may
// never end. Neither is read or written.
TEST_F(SettingsFiles, FilesThatAreNotRegularAreNeitherReadNorWritten) {
    const fs::path fifo = dir / "fifo.toml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // If the load opened the FIFO in the ordinary way or read "/dev/zero" to its end, this test
    // would hang instead of failing.
    for (const fs::path& path : {fifo, fs::path("/dev/zero"), fs::path("/dev/null")}) {
        EXPECT_EQ(calc::load_settings(path), std::nullopt) << path;
    }
    EXPECT_EQ(calc::store_settings(fifo, UserSettings{2}), SettingsError{"Failed to open configuration file"});
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(names(dir), std::vector<std::string>{"fifo.toml"});

    FakeSystem system{{{"HOME", dir.string()}, {"XDG_CONFIG_HOME", dir.string()}}, {}, {}};
    fs::create_directories(dir / "orvel_calculator");
    // The same obstacle where the program itself looks: the absolute XDG folder is used, so the
    // path is found through the lookup, and the theme falls back to 0.
    ASSERT_EQ(::mkfifo((dir / "orvel_calculator" / "default-config.toml").c_str(), 0644), 0);
    EXPECT_EQ(calc::load_theme_setting(system.lookup()), 0);
}

// These need an ordinary user's permissions: root may write anything. CI runs
// them once more as an ordinary user (tests/as_ordinary_user.sh).
class SettingsPermissions : public SettingsFiles {
protected:
    void SetUp() override {
        // The skip leaves this function at once, so under root no folder is made and the test body
        // does not run.
        if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
        SettingsFiles::SetUp();
    }
};

TEST_F(SettingsPermissions, ReadOnlyFileIsNotReplaced) {
    const fs::path file = dir / "default-config.toml";
    write(file, "theme_mode = 1\n");
    // Renaming over a file needs rights on the folder only, so it would succeed here. The store
    // therefore has to respect the file's own bits before it replaces anything.
    fs::permissions(file, fs::perms(0444));
    EXPECT_EQ(calc::store_settings(file, UserSettings{2}), SettingsError{"Failed to open configuration file"});
    EXPECT_EQ(read(file), "theme_mode = 1\n");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0444));
    EXPECT_EQ(names(dir), std::vector<std::string>{"default-config.toml"});

    std::ostringstream errors;
    FakeSystem system{{{"HOME", dir.string()}, {"XDG_CONFIG_HOME", (dir / "config").string()}}, {}, {}};
    fs::create_directories(dir / "config" / "orvel_calculator");
    // The copy is read-only like its source, so the save below meets the same refusal, this time
    // through the lookup, and prints it.
    fs::copy_file(file, dir / "config" / "orvel_calculator" / "default-config.toml");
    calc::save_theme_setting(2, system.lookup(), errors);
    EXPECT_EQ(errors.str(), "Unable to save theme: Failed to open configuration file\n");
}

TEST_F(SettingsPermissions, UnwritableFolderGetsTheFileRewrittenInPlace) {
    const fs::path file = dir / "default-config.toml";
    write(file, "# a longer file than the one that replaces it\ntheme_mode = 1\n");
    // The folder now takes no new files, so no temporary can be made, but the settings file itself
    // can still be written.
    fs::permissions(dir, fs::perms(0555));
    EXPECT_EQ(calc::store_settings(file, UserSettings{2}), std::nullopt);
    EXPECT_EQ(read(file), "theme_mode = 2\n");
    EXPECT_EQ(names(dir), std::vector<std::string>{"default-config.toml"});

    // Without a file to rewrite, the folder's refusal is the failure.
    fs::permissions(dir, fs::perms(0755));
    // Needs the folder writable again, which is why its bits are given back first.
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms(0555));
    EXPECT_EQ(calc::store_settings(dir / "locked" / "default-config.toml", UserSettings{2}),
              SettingsError{"Failed to open configuration file"});
    fs::permissions(dir / "locked", fs::perms(0755));
}
#endif

TEST_F(SettingsFiles, ThemeRoundTripThroughTheUsersFolder) {
    const FakeSystem system = user_in(dir);
#ifdef _WIN32
    const fs::path file = dir / "Roaming" / "Orvel_calculator" / "config" / "default-config.toml";
#else
    const fs::path file = dir / ".config" / "orvel_calculator" / "default-config.toml";
#endif
    std::ostringstream errors;

    // Reading alone leaves a missing file missing; loading creates it.
    EXPECT_EQ(calc::read_theme_setting(system.lookup()), 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(calc::load_theme_setting(system.lookup()), 0);
    EXPECT_EQ(read(file), "theme_mode = 0\n");
    calc::save_theme_setting(2, system.lookup(), errors);
    EXPECT_EQ(read(file), "theme_mode = 2\n");
    // The stored 2 is read back from disk on each call; only the lookup is passed in.
    EXPECT_EQ(calc::load_theme_setting(system.lookup()), 2);
    EXPECT_EQ(calc::read_theme_setting(system.lookup()), 2);
    EXPECT_EQ(errors.str(), "");

    write(file, "theme_mode = \"dark\"\n");
    // A value of the wrong type gives the default theme for this run, but the file keeps the
    // user's text.
    EXPECT_EQ(calc::load_theme_setting(system.lookup()), 0);
    EXPECT_EQ(read(file), "theme_mode = \"dark\"\n");
}

TEST_F(SettingsFiles, SaveFailuresArePrintedAndLoadFailuresAreSilent) {
    write(dir / "plain", "keep");
    struct SaveCase {
        const char* what;
        FakeSystem system;
        std::string message;
    };
    // The first row has no environment and no home, so there is no path to save to. In the other,
    // a regular file stands where the settings folder should be made.
    const SaveCase cases[] = {
        {"no home folder", {}, std::string("Unable to save theme: ") + kNoHome + "\n"},
#ifdef _WIN32
        {"folder cannot be made",
         {{{"USERPROFILE", dir.string()}, {"APPDATA", (dir / "plain").string()}}, {}, {}},
         "Unable to save theme: Failed to create directory\n"},
#else
        {"folder cannot be made",
         {{{"HOME", dir.string()}, {"XDG_CONFIG_HOME", (dir / "plain").string()}}, {}, {}},
         "Unable to save theme: Failed to create directory\n"},
#endif
    };
    for (const auto& c : cases) {
        std::ostringstream errors;
        // The load meets the same obstacle as the save but takes no stream to report to: it just
        // answers 0.
        EXPECT_EQ(calc::load_theme_setting(c.system.lookup()), 0) << c.what;
        calc::save_theme_setting(1, c.system.lookup(), errors);
        EXPECT_EQ(errors.str(), c.message) << c.what;
    }
    // Neither the loads nor the saves may have harmed the file that stood in the way.
    EXPECT_EQ(read(dir / "plain"), "keep");
}

}  // namespace
