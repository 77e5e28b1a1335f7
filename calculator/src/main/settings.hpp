// The per-user settings file that keeps the colour theme between runs.
#pragma once

#include "main/settings_folder.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace calc {

// 0 Native (the default), 1 Light, 2 Dark; any other value read from the file
// is passed on unchanged.
struct UserSettings {
    std::int32_t theme_mode = 0;

    bool operator==(const UserSettings&) const = default;
};

// The rules of the platform this program was built for.
std::variant<std::filesystem::path, SettingsError> settings_file_path(const SystemLookup& lookup);

// Reads the settings; a missing file is created holding the defaults, never
// replacing a file that appeared in the meantime. Nothing on any failure,
// and at once for anything but a regular file (a FIFO would block).
std::optional<UserSettings> load_settings(const std::filesystem::path& path);
// The same without creating a missing file: nothing when there is none.
std::optional<UserSettings> read_settings(const std::filesystem::path& path);
// The settings in a file's text; nothing when it is no TOML document with an
// integer "theme_mode" in the 32-bit range.
std::optional<UserSettings> settings_from_text(std::string_view text);

// The step that moves the finished temporary file over the settings file;
// false when it fails (Windows refuses while another program holds the file).
using ReplaceStep = std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)>;

// Writes the whole file through a temporary file in the same folder, so the
// old file stays intact until the new one is complete on disk. As a plain
// create-or-truncate write would: a symbolic link is followed and stays a
// link, the file keeps its permission bits, a file that may not be written
// (read-only, a folder, a FIFO or device) is left as it is, and where the
// temporary file cannot be made or put in place an existing file is
// rewritten in place. An empty `replace` renames.
std::optional<SettingsError> store_settings(const std::filesystem::path& path, const UserSettings& settings,
                                            const ReplaceStep& replace = {});

// The theme stored for this user, 0 after any failure (not reported).
std::int32_t load_theme_setting(const SystemLookup& lookup);
std::int32_t load_theme_setting();
// The same without creating a missing file, for the start before the first
// frame; load_theme_setting() creates it afterwards.
std::int32_t read_theme_setting(const SystemLookup& lookup);
std::int32_t read_theme_setting();

// Stores a changed theme; a failure prints "Unable to save theme: " and the
// description on `errors`.
void save_theme_setting(std::int32_t mode, const SystemLookup& lookup, std::ostream& errors);
void save_theme_setting(std::int32_t mode);

}  // namespace calc
