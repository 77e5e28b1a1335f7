// The settings file on Windows: its folder in the roaming application data,
// and its system calls. The rule is text alone and is built on every system,
// so that each system's tests check it; the system calls only here.
#include "main/settings_platform.hpp"

#if defined(_WIN32)
#include <limits>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <shlobj.h>
#include <sys/stat.h>
#endif

namespace calc {

// Text in, text out, so no system call happens here. With USERPROFILE as C:\Users\a and no other
// source, the result is C:\Users\a\AppData\Roaming\Orvel_calculator\config\default-config.toml.
std::variant<std::string, SettingsError> windows_settings_path(const SystemLookup& lookup) {
    using namespace settings_folder;
    const std::optional<std::string> home_folder = home(lookup, "USERPROFILE");
    // The home folder is required even when APPDATA is set and would make it unnecessary: without
    // one the lookup fails before APPDATA is read.
    if (!home_folder) return no_home();
    std::optional<std::string> roaming = env_var(lookup, "APPDATA");
    // The environment wins over the system's known folder, and the path built from the home folder
    // is the last resort. An empty answer at either step falls through to the next.
    if (!roaming) roaming = ask(lookup.roaming_folder);
    if (!roaming) roaming = join(join(*home_folder, "AppData", '\\'), "Roaming", '\\');
    std::string path = join(*roaming, "Orvel_calculator", '\\');
    return join(join(path, "config", '\\'), "default-config.toml", '\\');
}

}  // namespace calc

#if defined(_WIN32)

namespace calc::platform {

namespace fs = std::filesystem;

namespace {

// The security identifier of the user that runs this process, as bytes.
std::vector<unsigned char> this_user() {
    // Stays empty on any failure, which own_regular_file() takes as "not the owner".
    std::vector<unsigned char> user;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return user;
    DWORD size = 0;
    // This first call has no buffer and is expected to fail; it only reports the size needed.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // The buffer holds a TOKEN_USER followed by the identifier it points to, so the Sid pointer is
    // valid only while these bytes stay where they are.
    user.resize(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size)) user.clear();
    CloseHandle(token);
    return user;
}

}  // namespace

// Windows keeps no permission bits: `mode` has nothing to say.
Descriptor open_new(const fs::path& path, Mode) {
    // _O_EXCL makes creation fail with EEXIST when the name is taken, and _O_BINARY keeps the C
    // runtime from turning \n into \r\n.
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

Descriptor open_existing(const fs::path& path, bool truncate) {
    return _wopen(path.c_str(), _O_WRONLY | _O_BINARY | (truncate ? _O_TRUNC : 0));
}

Mode mode_of(const fs::path&) { return std::nullopt; }

bool write_all(Descriptor fd, std::string_view text) {
    while (!text.empty()) {
        const int n = _write(fd, text.data(), static_cast<unsigned>(text.size()));
        // Zero counts as failure too, since a write that makes no progress would otherwise repeat
        // forever. A short write is no failure: the loop goes on with the rest.
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool flush_to_disk(Descriptor fd) { return _commit(fd) == 0; }

bool close_file(Descriptor fd) { return _close(fd) == 0; }

// Refused while another program holds `to` open without sharing deletion.
bool replace_file(const fs::path& from, const fs::path& to) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of becoming a copy, so
    // `from` has to lie on the same volume as `to`.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

long long process_id() { return _getpid(); }

long long largest_process_id() { return std::numeric_limits<DWORD>::max(); }

bool process_alive(long long pid) {
    // An id outside the DWORD range would be cut by the cast below and name some other process, so
    // it is answered as "may run" without asking.
    if (pid <= 0 || pid > largest_process_id()) return true;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    // ERROR_INVALID_PARAMETER is how OpenProcess reports that no process has this id. Other
    // errors, such as denied access, leave the process possibly running.
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD status = 0;
    // An ended process can still be opened while someone holds a handle to it, so the exit code
    // decides. When the code can't be read, or equals STILL_ACTIVE, the process counts as running.
    const bool ended = GetExitCodeProcess(process, &status) && status != STILL_ACTIVE;
    CloseHandle(process);
    return !ended;
}

// A file system that keeps no owners (FAT) owns nothing to anyone.
bool own_regular_file(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Symbolic links and junctions are reparse points, so they are turned down here rather than
    // followed.
    constexpr DWORD kNotRegular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kNotRegular) != 0) return false;
    DWORD size = 0;
    // Asks for the size only, as this_user() does with the token; a size still at 0 means the
    // owner can't be read.
    GetFileSecurityW(path.c_str(), OWNER_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<unsigned char> security(size);
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (size == 0 || !GetFileSecurityW(path.c_str(), OWNER_SECURITY_INFORMATION, security.data(), size, &size) ||
        !GetSecurityDescriptorOwner(security.data(), &owner, &defaulted) || !owner) {
        return false;
    }
    const std::vector<unsigned char> user = this_user();
    // `owner` points into `security` and the user's Sid into `user`, so both vectors must outlive
    // this comparison.
    return !user.empty() && EqualSid(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid, owner);
}

std::variant<std::string, SettingsError> settings_path(const SystemLookup& lookup) {
    return windows_settings_path(lookup);
}

}  // namespace calc::platform

namespace calc {

namespace {

// UTF-16 to UTF-8. A failed conversion gives an empty string, which the settings_folder helpers
// treat as no value.
std::string narrow(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.pop_back();  // the terminating NUL
    return out;
}

std::wstring widen(std::string_view text) {
    // The explicit length is needed because a string_view need not end in NUL; here no terminator
    // is counted, so nothing is removed afterwards. Empty text gives size 0 and an empty result.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::optional<std::string> known_folder(REFKNOWNFOLDERID id) {
    PWSTR folder = nullptr;
    std::optional<std::string> out;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &folder))) out = narrow(folder);
    // The folder string is the caller's to free whether or not the call succeeded; CoTaskMemFree
    // accepts null.
    CoTaskMemFree(folder);
    return out;
}

}  // namespace

SystemLookup system_lookup() {
    SystemLookup lookup;
    lookup.env = [](std::string_view name) -> std::optional<std::string> {
        // The wide variant is used because getenv would answer in the process's code page, while
        // SystemLookup promises UTF-8.
        const wchar_t* value = _wgetenv(widen(name).c_str());
        if (!value) return std::nullopt;
        return narrow(value);
    };
    lookup.home_folder = [] { return known_folder(FOLDERID_Profile); };
    lookup.roaming_folder = [] { return known_folder(FOLDERID_RoamingAppData); };
    return lookup;
}

}  // namespace calc

#endif
