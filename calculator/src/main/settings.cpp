#include "main/settings.hpp"

#include "main/ascii_toml.hpp"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <system_error>
#include <vector>

#include <toml++/toml.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <shlobj.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace calc {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNoHome =
    "Bad configuration directory: could not determine home directory path: could not locate home directory";
constexpr std::string_view kCreateDirectory = "Failed to create directory";
constexpr std::string_view kSerialize = "Failed to serialize configuration data into TOML";
constexpr std::string_view kOpen = "Failed to open configuration file";
constexpr std::string_view kWrite = "Failed to write configuration file";

SettingsError failure(std::string_view description) { return {std::string(description)}; }

std::optional<std::string> non_empty(std::optional<std::string> value) {
    if (value && value->empty()) return std::nullopt;
    return value;
}

std::optional<std::string> ask(const std::function<std::optional<std::string>()>& source) {
    return source ? non_empty(source()) : std::nullopt;
}

std::optional<std::string> env_var(const SystemLookup& lookup, std::string_view name) {
    return lookup.env ? non_empty(lookup.env(name)) : std::nullopt;
}

// Appends `part` to `base` with `separator`, without doubling a separator the
// base already ends with.
std::string join(std::string base, std::string_view part, char separator) {
    if (!base.empty() && base.back() != separator && base.back() != '/') base += separator;
    base += part;
    return base;
}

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

// Permission bits to give a new file; nothing for the system's default.
using Mode = std::optional<unsigned>;

#ifdef _WIN32
using Descriptor = int;

Descriptor open_new(const fs::path& path, Mode) {
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

Descriptor open_existing(const fs::path& path, bool truncate) {
    return _wopen(path.c_str(), _O_WRONLY | _O_BINARY | (truncate ? _O_TRUNC : 0));
}

Mode mode_of(const fs::path&) { return std::nullopt; }

bool write_all(Descriptor fd, std::string_view text) {
    while (!text.empty()) {
        const int n = _write(fd, text.data(), static_cast<unsigned>(text.size()));
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool flush_to_disk(Descriptor fd) { return _commit(fd) == 0; }
bool close_file(Descriptor fd) { return _close(fd) == 0; }
long process_id() { return static_cast<long>(_getpid()); }

// Whether the process still runs; when the system will not say, it may.
bool process_alive(long long pid) {
    if (pid <= 0 || pid > static_cast<long long>(std::numeric_limits<DWORD>::max())) return true;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD status = 0;
    const bool ended = GetExitCodeProcess(process, &status) && status != STILL_ACTIVE;
    CloseHandle(process);
    return !ended;
}
#else
using Descriptor = int;

// A new file takes the given bits exactly, whatever the umask says.
Descriptor open_new(const fs::path& path, Mode mode) {
    const Descriptor fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 && mode && ::fchmod(fd, static_cast<mode_t>(*mode)) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        errno = EPERM;
        return -1;
    }
    return fd;
}

// Never blocks: the caller has made sure it is a regular file.
Descriptor open_existing(const fs::path& path, bool truncate) {
    return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (truncate ? O_TRUNC : 0));
}

Mode mode_of(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<unsigned>(info.st_mode & 07777);
}

bool write_all(Descriptor fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool flush_to_disk(Descriptor fd) { return ::fsync(fd) == 0; }
// A failed close may have lost written data: it counts as a failed write.
bool close_file(Descriptor fd) { return ::close(fd) == 0; }
long process_id() { return static_cast<long>(::getpid()); }

// Whether the process still runs; when the system will not say, it may.
bool process_alive(long long pid) {
    if (pid <= 0 || pid > static_cast<long long>(std::numeric_limits<pid_t>::max())) return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}
#endif

// Writes `text` through an open descriptor to disk and closes it.
bool write_and_close(Descriptor fd, std::string_view text) {
    const bool written = write_all(fd, text) && flush_to_disk(fd);
    const bool closed = close_file(fd);
    return written && closed;
}

// Creates `path`, which must not exist yet, and writes `text` to disk. A file
// this call created but could not complete is removed again.
WriteOutcome write_new_file(const fs::path& path, std::string_view text, Mode mode = std::nullopt) {
    const Descriptor fd = open_new(path, mode);
    if (fd < 0) return errno == EEXIST ? WriteOutcome::Exists : WriteOutcome::OpenFailed;
    if (write_and_close(fd, text)) return WriteOutcome::Written;
    std::error_code ignored;
    fs::remove(path, ignored);
    return WriteOutcome::WriteFailed;
}

// The start of the name of the temporary files next to `path`, which go on
// with the writing process's id, ".", a counter and ".tmp".
std::string temporary_prefix(const fs::path& path) { return "." + path.filename().string() + "."; }

// The writing process's id in the name of a temporary file next to `path`;
// nothing for any other name.
std::optional<long long> temporary_writer(const fs::path& path, std::string_view name) {
    const std::string prefix = temporary_prefix(path);
    constexpr std::string_view kSuffix = ".tmp";
    if (!name.starts_with(prefix) || !name.ends_with(kSuffix)) return std::nullopt;
    name = name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
    const std::size_t point = name.find('.');
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (point == std::string_view::npos || !digits(name.substr(0, point)) || !digits(name.substr(point + 1))) {
        return std::nullopt;
    }
    long long pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + point, pid);
    if (error != std::errc()) return std::nullopt;
    return pid;
}

// Removes the temporary files next to `path` that a save cut short left
// behind: those of processes that no longer run. A running program's save
// in progress keeps its file.
void remove_stale_temporaries(const fs::path& path) {
    try {
        std::error_code error;
        fs::directory_iterator entries(path.parent_path(), error);
        for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
            const std::u8string name = entries->path().filename().u8string();
            const std::optional<long long> writer =
                temporary_writer(path, std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
            if (!writer || process_alive(*writer)) continue;
            std::error_code ignored;
            if (fs::symlink_status(entries->path(), ignored).type() == fs::file_type::regular) {
                fs::remove(entries->path(), ignored);
            }
        }
    } catch (const std::exception&) {
        // A name the system cannot give as UTF-8 ends the tidying, not the save.
    }
}

// Writes `text` into a fresh temporary file next to `path`, named after it
// so a stale one is recognisable.
std::variant<fs::path, WriteOutcome> write_temporary(const fs::path& path, std::string_view text, Mode mode) {
    static std::atomic<unsigned> counter{0};
    std::string stem = temporary_prefix(path);
    stem += std::to_string(process_id());
    stem += '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temporary = path.parent_path() / (stem + std::to_string(counter++) + ".tmp");
        const WriteOutcome outcome = write_new_file(temporary, text, mode);
        if (outcome == WriteOutcome::Written) return temporary;
        if (outcome != WriteOutcome::Exists) return outcome;
    }
    return WriteOutcome::OpenFailed;
}

bool rename_over(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    return !error;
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
    const Descriptor fd = open_existing(path, false);
    if (fd < 0) return false;
    close_file(fd);
    return true;
}

// The plain write: the existing file emptied and written in place. Used when
// the finished file cannot be put in its place (the folder is not writable,
// or the system refuses to replace a file another program holds open).
std::optional<SettingsError> rewrite_in_place(const fs::path& path, std::string_view text) {
    const Descriptor fd = open_existing(path, true);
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

#ifdef _WIN32
std::string narrow(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.pop_back();  // the terminating NUL
    return out;
}

std::wstring widen(std::string_view text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::optional<std::string> known_folder(REFKNOWNFOLDERID id) {
    PWSTR folder = nullptr;
    std::optional<std::string> out;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &folder))) out = narrow(folder);
    CoTaskMemFree(folder);
    return out;
}
#endif

}  // namespace

SystemLookup system_lookup() {
    SystemLookup lookup;
#ifdef _WIN32
    lookup.env = [](std::string_view name) -> std::optional<std::string> {
        const wchar_t* value = _wgetenv(widen(name).c_str());
        if (!value) return std::nullopt;
        return narrow(value);
    };
    lookup.home_folder = [] { return known_folder(FOLDERID_Profile); };
    lookup.roaming_folder = [] { return known_folder(FOLDERID_RoamingAppData); };
#else
    lookup.env = [](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
    lookup.home_folder = []() -> std::optional<std::string> {
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
            return std::nullopt;
        }
        return std::string(found->pw_dir);
    };
#endif
    return lookup;
}

std::variant<std::string, SettingsError> linux_settings_path(const SystemLookup& lookup) {
    std::optional<std::string> home = env_var(lookup, "HOME");
    if (!home) home = ask(lookup.home_folder);
    if (!home) return failure(kNoHome);
    std::optional<std::string> config = env_var(lookup, "XDG_CONFIG_HOME");
    if (!config || config->front() != '/') config = join(*home, ".config", '/');
    return join(join(*config, "orvel_calculator", '/'), "default-config.toml", '/');
}

std::variant<std::string, SettingsError> windows_settings_path(const SystemLookup& lookup) {
    std::optional<std::string> home = env_var(lookup, "USERPROFILE");
    if (!home) home = ask(lookup.home_folder);
    if (!home) return failure(kNoHome);
    std::optional<std::string> roaming = env_var(lookup, "APPDATA");
    if (!roaming) roaming = ask(lookup.roaming_folder);
    if (!roaming) roaming = join(join(*home, "AppData", '\\'), "Roaming", '\\');
    std::string path = join(*roaming, "Orvel_calculator", '\\');
    return join(join(path, "config", '\\'), "default-config.toml", '\\');
}

std::variant<fs::path, SettingsError> settings_file_path(const SystemLookup& lookup) {
#ifdef _WIN32
    auto path = windows_settings_path(lookup);
    if (auto* error = std::get_if<SettingsError>(&path)) return *error;
    const std::string& text = std::get<std::string>(path);
    return fs::path(std::u8string(text.begin(), text.end()));
#else
    auto path = linux_settings_path(lookup);
    if (auto* error = std::get_if<SettingsError>(&path)) return *error;
    return fs::path(std::get<std::string>(path));
#endif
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
    auto temporary = write_temporary(target, *text, exists ? mode_of(target) : std::nullopt);
    if (const auto* outcome = std::get_if<WriteOutcome>(&temporary)) {
        if (*outcome == WriteOutcome::OpenFailed && exists) return rewrite_in_place(target, *text);
        return failure(*outcome == WriteOutcome::WriteFailed ? kWrite : kOpen);
    }
    const fs::path& written = std::get<fs::path>(temporary);
    if (!(replace ? replace(written, target) : rename_over(written, target))) {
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
