/*
 * Checks the rewrite of TOML text into plain ASCII on three levels: the rewritten text itself, the
 * settings parsed from a text, and the theme loaded from a file on disk. The first two tests run
 * tables of cases whose `what` label is printed on a mismatch. The last one builds its texts by
 * combining quoted strings, and also checks that a rejected file keeps its content.
 */
#include "main/ascii_toml.hpp"
#include "main/settings.hpp"
#include "settings_files.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include <gtest/gtest.h>

namespace {

using calc::UserSettings;
using calc_test::SettingsFiles;

// Strings come out in double quotes with non-ASCII characters as escapes, while each such
// character in a comment becomes one question mark.
TEST(AsciiToml, RewritesStringsAndCommentsIntoAscii) {
    const struct {
        const char* what;
        std::string text;
        std::string ascii;
    } cases[] = {
        {"ascii", "a = [1, \"x\\\"#\", 'y'] # z\r\n", "a = [1, \"x\\\"#\", \"y\"] # z\r\n"},
        {"basic", "a = \"\xc2\xa1\xe3\x80\x80\xf0\x9f\x98\x80\"", "a = \"\\u00A1\\u3000\\U0001F600\""},
        {"comment", "# th\xc3\xa8me\nb = 1 #\xc2\xa1", "# th?me\nb = 1 #?"},
        {"literal", "'k\xc3\xa9' = 'C:\\x \"q\"'", "\"k\\u00E9\" = \"C:\\\\x \\\"q\\\"\""},
        {"ml basic", "a = \"\"\"\\\n  \xc2\xa1\"\"\"\"\"", "a = \"\"\"\\\n  \\u00A1\"\"\"\"\""},
        {"ml literal", "a = '''\n\\ ''\" \xc2\xa1'''''", "a = \"\"\"\n\\\\ ''\\\" \\u00A1''\"\"\""},
        {"mark",
         "\xef\xbb\xbf"
         "a = 1",
         "a = 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(calc::ascii_toml(c.text), c.ascii) << c.what;
}

// Valid files keep their theme whatever they hold beyond ASCII in strings and
// comments; files that are no TOML give none, among them those that the
// parser would have answered with undefined behaviour.
TEST(AsciiToml, SettingsKeepTheirMeaning) {
    const struct {
        const char* what;
        std::string text;
        std::optional<std::int32_t> theme;
    } cases[] = {
        {"comment", "# Th\xc3\xa8me sombre \xc2\xa1\ntheme_mode = 2 # \xe2\x80\xa8\n", 2},
        {"value", "name = \"\xc2\xa1Hola!\"\ntheme_mode = 1\n", 1},
        {"quoted key", "\"theme_mode\" = 2\n", 2},
        {"literal key", "'theme_mode' = 2\n", 2},
        {"other key", "'th\xc3\xa8me' = 1\ntheme_mode = 2\n", 2},
        {"escaped twin", "\"\xc3\xa9\" = 1\n\"\\u00E9\" = 2\ntheme_mode = 1\n", std::nullopt},
        {"literal twin", "'\xc3\xa9' = 1\n\"\xc3\xa9\" = 2\ntheme_mode = 1\n", std::nullopt},
        {"line end", "a = \"\"\"\\\n  \xc2\xa1x\"\"\"\ntheme_mode = 2\n", 2},
        {"ml literal", "a = '''C:\\d \"q\" ''it'' \xc2\xa1'''''\ntheme_mode = 2\n", 2},
        {"mark", "\xef\xbb\xbftheme_mode = 2\n", 2},
        {"lone", "\xc2\xa1", std::nullopt},
        {"after value", "theme_mode = 2 \xc2\xa1\n", std::nullopt},
        {"nbsp", "theme_mode\xc2\xa0= 2\n", std::nullopt},
        {"bare key", "\xc3\xa9 = 1\ntheme_mode = 2\n", std::nullopt},
        {"escape", "a = \"\\\xc2\xa1\"\ntheme_mode = 2\n", std::nullopt},
        {"ml escape", "a = \"\"\"\\\xc2\xa1\"\"\"\ntheme_mode = 2\n", std::nullopt},
        {"open", "theme_mode = 2\na = \"x\xc2\xa1", std::nullopt},
        {"broken line", "a = 'x\ny'\ntheme_mode = 2\n", std::nullopt},
        {"surrogate", "theme_mode = 2 # \xed\xa0\x80\n", std::nullopt},
        {"overlong", "a = \"\xc0\xaf\"\ntheme_mode = 2\n", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<UserSettings> settings = calc::settings_from_text(c.text);
        // ASSERT rather than EXPECT, because the dereference below needs a value; the first
        // mismatch therefore ends the test.
        ASSERT_EQ(settings.has_value(), c.theme.has_value()) << c.what;
        if (c.theme) {
            EXPECT_EQ(settings->theme_mode, *c.theme) << c.what;
        }
    }
}

// Two strings side by side are no TOML, whatever quotes the rewrite gives
// them: the file gives the Native theme and is left as it is. The same
// strings apart, in an array, are read.
TEST_F(SettingsFiles, StringsSideBySideGiveNativeAndLeaveTheFile) {
    const calc_test::FakeSystem system = calc_test::user_in(dir);
    const auto path = calc::settings_file_path(system.lookup());
    // std::get below would throw if the lookup had given a SettingsError.
    ASSERT_TRUE(std::holds_alternative<std::filesystem::path>(path));
    const std::filesystem::path& file = std::get<std::filesystem::path>(path);
    // The folder has to exist before the test can write the file itself.
    std::filesystem::create_directories(file.parent_path());
    // Both lists hold the empty string and é, each with single and triple quotes. The empty ones
    // matter most: '' next to "" would turn into """", which starts like a multi-line string.
    const std::string literal[] = {"''", "'\xc3\xa9'", "''''''", "'''\xc3\xa9'''"};
    const std::string basic[] = {"\"\"", "\"\xc3\xa9\"", "\"\"\"\"\"\"", "\"\"\"\xc3\xa9\"\"\""};
    for (const std::string& one : literal) {
        for (const std::string& other : basic) {
            // Both orders are tried, as either string may be the one whose quotes change.
            for (const auto& [first, second] : {std::pair(one, other), std::pair(other, one)}) {
                for (const std::string between : {"", " "}) {
                    // The stored theme is 2, so a result of 0 can only come from the file being
                    // rejected, not from its value.
                    const std::string side_by_side = "theme_mode = 2\nx = " + first + between + second + "\n";
                    write(file, side_by_side);
                    EXPECT_EQ(calc::load_theme_setting(system.lookup()), 0) << side_by_side;
                    // Loading creates a file only where none exists; one that can't be parsed must
                    // not be overwritten with the defaults.
                    EXPECT_EQ(read(file), side_by_side);
                }
                // The control case: the comma makes the same two strings valid, which shows that
                // the rejection above comes from their position and not from the strings.
                const std::string apart = "theme_mode = 2\nx = [" + first + ", " + second + "]\n";
                write(file, apart);
                EXPECT_EQ(calc::load_theme_setting(system.lookup()), 2) << apart;
            }
        }
    }
}

}  // namespace
