#include "main/settings.hpp"

#include "main/ascii_toml.hpp"
#include "main/settings_platform.hpp"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <exception>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <system_error>

#include <toml++/toml.h>

namespace calc {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCreateDirectory = "Failed to create directory";
constexpr std::string_view kSerialize = "Failed to serialize configuration data into TOML";
constexpr std::string_view kOpen = "Failed to open configuration file";
constexpr std::string_view kWrite = "Failed to write configuration file";

SettingsError failure(std::string_view description) { return {std::string(description)}; }

// A path in double quotes, with backslashes and quotes escaped.
std::string quoted(const fs::path& path) {
    std::string out = "\"";
    for (char c : path.string()) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::optional<std::string> settings_text(const UserSettings& settings) {
    try {
        const toml::table table{{"theme_mode", static_cast<std::int64_t>(settings.theme_mode)}};
        std::ostringstream out;
        out << table << '\n';
        return out.str();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

enum class WriteOutcome { Written, Exists, OpenFailed, WriteFailed };

using platform::Descriptor;
using platform::Mode;

// Writes `text` through an open descriptor to disk and closes it.
bool write_and_close(Descriptor fd, std::string_view text) {
    const bool written = platform::write_all(fd, text) && platform::flush_to_disk(fd);
    const bool closed = platform::close_file(fd);
    return written && closed;
}

// Creates `path`, which must not exist yet, and writes `text` to disk. A file
// this call created but could not complete is removed again.
WriteOutcome write_new_file(const fs::path& path, std::string_view text, Mode mode = std::nullopt) {
    const Descriptor fd = platform::open_new(path, mode);
    if (fd < 0) return errno == EEXIST ? WriteOutcome::Exists : WriteOutcome::OpenFailed;
    if (write_and_close(fd, text)) return WriteOutcome::Written;
    std::error_code ignored;
    fs::remove(path, ignored);
    return WriteOutcome::WriteFailed;
}

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path from_utf8(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

// The name of a temporary file next to `path`: the writing process's id and
// a counter, so that a stale one is recognisable.
std::string temporary_name(const fs::path& path, long long writer, unsigned counter) {
    return "." + utf8(path.filename()) + "." + std::to_string(writer) + "." + std::to_string(counter) + ".tmp";
}

// The writing process's id in a name exactly as temporary_name() gives it
// for `path` and for a process id the system hands out; nothing for any other
// name (a sign, a leading zero, a number out of range).
std::optional<long long> temporary_writer(const fs::path& path, std::string_view name) {
    const std::size_t start = utf8(path.filename()).size() + 2;
    if (name.size() <= start) return std::nullopt;
    const char* const end = name.data() + name.size();
    long long writer = 0;
    unsigned counter = 0;
    const auto [point, writer_error] = std::from_chars(name.data() + start, end, writer);
    if (writer_error != std::errc() || point == end) return std::nullopt;
    if (std::from_chars(point + 1, end, counter).ec != std::errc()) return std::nullopt;
    if (temporary_name(path, writer, counter) != name) return std::nullopt;
    if (writer < 1 || writer > platform::largest_process_id()) return std::nullopt;
    return writer;
}

// Removes the temporary files next to `path` that a save cut short left
// behind: this user's, of processes that no longer run. A running program's
// save in progress keeps its file, and so does everything another user owns.
void remove_stale_temporaries(const fs::path& path) {
    try {
        std::error_code error;
        fs::directory_iterator entries(path.parent_path(), error);
        for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
            const std::optional<long long> writer = temporary_writer(path, utf8(entries->path().filename()));
            if (!writer || platform::process_alive(*writer) || !platform::own_regular_file(entries->path())) continue;
            std::error_code ignored;
            fs::remove(entries->path(), ignored);
        }
    } catch (const std::exception&) {
        // A name the system cannot give as UTF-8 ends the tidying, not the save.
    }
}

// Writes `text` into a fresh temporary file next to `path`.
std::variant<fs::path, WriteOutcome> write_temporary(const fs::path& path, std::string_view text, Mode mode) {
    static std::atomic<unsigned> counter{0};
    const long long writer = platform::process_id();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temporary = path.parent_path() / from_utf8(temporary_name(path, writer, counter++));
        const WriteOutcome outcome = write_new_file(temporary, text, mode);
        if (outcome == WriteOutcome::Written) return temporary;
        if (outcome != WriteOutcome::Exists) return outcome;
    }
    return WriteOutcome::OpenFailed;
}

// The file a plain write to `path` would reach: symbolic links are followed
// (relative ones from their own folder), so the link itself stays a link.
fs::path link_target(fs::path path) {
    std::error_code error;
    for (int hop = 0; hop < 40 && fs::is_symlink(path, error); ++hop) {
        const fs::path next = fs::read_symlink(path, error);
        if (error) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

// Whether the existing file could be opened for writing, as a plain
// create-or-truncate write would open it; the file is not changed.
bool may_write(const fs::path& path) {
    const Descriptor fd = platform::open_existing(path, false);
    if (fd < 0) return false;
    platform::close_file(fd);
    return true;
}

// The plain write: the existing file emptied and written in place. Used when
// the finished file cannot be put in its place (the folder is not writable,
// or the system refuses to replace a file another program holds open).
std::optional<SettingsError> rewrite_in_place(const fs::path& path, std::string_view text) {
    const Descriptor fd = platform::open_existing(path, true);
    if (fd < 0) return failure(kOpen);
    if (!write_and_close(fd, text)) return failure(kWrite);
    return std::nullopt;
}

std::optional<UserSettings> parse_settings(std::string_view text) {
    const std::optional<std::string> ascii = ascii_toml(text);
    if (!ascii) return std::nullopt;
    const toml::table table = toml::parse(*ascii);
    const toml::node* node = table.get("theme_mode");
    const toml::value<std::int64_t>* integer = node ? node->as_integer() : nullptr;
    if (!integer) return std::nullopt;
    const std::int64_t value = integer->get();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return UserSettings{static_cast<std::int32_t>(value)};
}

// First start: the folder chain and the file with the defaults. Only a file
// that still does not exist is created, so one written meanwhile is kept.
std::optional<UserSettings> create_default(const fs::path& path) {
    if (!path.has_parent_path()) return std::nullopt;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) return std::nullopt;
    const UserSettings defaults;
    const std::optional<std::string> text = settings_text(defaults);
    if (!text || write_new_file(path, *text) != WriteOutcome::Written) return std::nullopt;
    return defaults;
}

}  // namespace

std::variant<fs::path, SettingsError> settings_file_path(const SystemLookup& lookup) {
    auto path = platform::settings_path(lookup);
    if (auto* error = std::get_if<SettingsError>(&path)) return *error;
    return from_utf8(std::get<std::string>(path));
}

std::optional<UserSettings> load_settings(const fs::path& path) {
    std::error_code error;
    if (fs::status(path, error).type() == fs::file_type::not_found) return create_default(path);
    return read_settings(path);
}

std::optional<UserSettings> read_settings(const fs::path& path) {
    try {
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        // A FIFO or a device could block the start or never end.
        if (error || status.type() != fs::file_type::regular) return std::nullopt;
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream content;
        content << in.rdbuf();
        if (in.bad()) return std::nullopt;
        return settings_from_text(content.view());
    } catch (const std::exception&) {
        // Unreadable or too large to hold: the defaults.
        return std::nullopt;
    }
}

std::optional<UserSettings> settings_from_text(std::string_view text) {
    try {
        return parse_settings(text);
    } catch (const std::exception&) {
        // Not UTF-8 or not TOML: the defaults.
        return std::nullopt;
    }
}

std::optional<SettingsError> store_settings(const fs::path& path, const UserSettings& settings,
                                            const ReplaceStep& replace) {
    if (!path.has_parent_path()) {
        return SettingsError{"Bad configuration directory: " + quoted(path) + " is a root or prefix"};
    }
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) return failure(kCreateDirectory);
    const std::optional<std::string> text = settings_text(settings);
    if (!text) return failure(kSerialize);

    // An existing target must be a regular file that may be written, as for a
    // plain write; a read-only one is left exactly as it is.
    const fs::path target = link_target(path);
    const fs::file_status status = fs::status(target, error);
    const bool exists = status.type() != fs::file_type::not_found;
    if (exists && (error || status.type() != fs::file_type::regular || !may_write(target))) return failure(kOpen);

    remove_stale_temporaries(target);
    auto temporary = write_temporary(target, *text, exists ? platform::mode_of(target) : std::nullopt);
    if (const auto* outcome = std::get_if<WriteOutcome>(&temporary)) {
        if (*outcome == WriteOutcome::OpenFailed && exists) return rewrite_in_place(target, *text);
        return failure(*outcome == WriteOutcome::WriteFailed ? kWrite : kOpen);
    }
    const fs::path& written = std::get<fs::path>(temporary);
    if (!(replace ? replace(written, target) : platform::replace_file(written, target))) {
        fs::remove(written, error);
        return exists ? rewrite_in_place(target, *text) : failure(kWrite);
    }
    return std::nullopt;
}

namespace {

// The theme in the user's settings file as `reader` finds it; 0 on failure.
std::int32_t theme_setting(const SystemLookup& lookup, std::optional<UserSettings> (*reader)(const fs::path&)) {
    const auto path = settings_file_path(lookup);
    const fs::path* file = std::get_if<fs::path>(&path);
    if (!file) return 0;
    return reader(*file).value_or(UserSettings{}).theme_mode;
}

}  // namespace

std::int32_t load_theme_setting(const SystemLookup& lookup) { return theme_setting(lookup, load_settings); }

std::int32_t load_theme_setting() { return load_theme_setting(system_lookup()); }

std::int32_t read_theme_setting(const SystemLookup& lookup) { return theme_setting(lookup, read_settings); }

std::int32_t read_theme_setting() { return read_theme_setting(system_lookup()); }

void save_theme_setting(std::int32_t mode, const SystemLookup& lookup, std::ostream& errors) {
    const auto path = settings_file_path(lookup);
    std::optional<SettingsError> failed;
    if (const auto* error = std::get_if<SettingsError>(&path)) {
        failed = *error;
    } else {
        failed = store_settings(std::get<fs::path>(path), UserSettings{mode});
    }
    if (failed) errors << "Unable to save theme: " << failed->description << '\n';
}

void save_theme_setting(std::int32_t mode) { save_theme_setting(mode, system_lookup(), std::cerr); }

}  // namespace calc
