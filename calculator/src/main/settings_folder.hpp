// Where the settings file lives: what finding it asks of the system, and each
// platform's rule, which that platform's file holds (settings_platform_posix.cpp,
// settings_platform_windows.cpp).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace calc {

// A failure of the settings store; `description` is the text printed after
// "Unable to save theme: ".
struct SettingsError {
    std::string description;

    bool operator==(const SettingsError&) const = default;
};

// What the folder lookup asks of the system, replaceable so that the lookup
// rules can be checked without touching the real environment.
struct SystemLookup {
    // An environment variable as UTF-8 text, or nothing when it is not set.
    std::function<std::optional<std::string>(std::string_view name)> env;
    // The system's own idea of the home folder (the password database, the
    // profile folder), asked when the environment names none.
    std::function<std::optional<std::string>()> home_folder;
    // The system's known roaming application-data folder (Windows only).
    std::function<std::optional<std::string>()> roaming_folder;
};

// The lookup of the machine the program runs on.
SystemLookup system_lookup();

// The settings file's path by the rules of each platform, as text. Both are
// built on every system, so that each system's tests check both.
std::variant<std::string, SettingsError> linux_settings_path(const SystemLookup& lookup);
std::variant<std::string, SettingsError> windows_settings_path(const SystemLookup& lookup);

// What both rules read the lookup with; an empty value counts as none.
namespace settings_folder {

inline std::optional<std::string> non_empty(std::optional<std::string> value) {
    if (value && value->empty()) return std::nullopt;
    return value;
}

inline std::optional<std::string> ask(const std::function<std::optional<std::string>()>& source) {
    return source ? non_empty(source()) : std::nullopt;
}

inline std::optional<std::string> env_var(const SystemLookup& system, std::string_view name) {
    return system.env ? non_empty(system.env(name)) : std::nullopt;
}

// Appends `part` to `base` with `separator`, without doubling a separator the
// base already ends with.
inline std::string join(std::string base, std::string_view part, char separator) {
    if (!base.empty() && base.back() != separator && base.back() != '/') base += separator;
    base += part;
    return base;
}

// The home folder: the environment's `variable`, else the system's own idea.
inline std::optional<std::string> home(const SystemLookup& system, std::string_view variable) {
    std::optional<std::string> folder = env_var(system, variable);
    return folder ? folder : ask(system.home_folder);
}

inline SettingsError no_home() {
    return {"Bad configuration directory: could not determine home directory path: could not locate home directory"};
}

}  // namespace settings_folder

}  // namespace calc
