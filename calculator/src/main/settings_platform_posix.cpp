// The settings file on Linux and other POSIX systems: its folder by the XDG
// rule, and its system calls. The rule is text alone and is built on every
// system, so that each system's tests check it; the system calls only here.
#include "main/settings_platform.hpp"

#if !defined(_WIN32)
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace calc {

std::variant<std::string, SettingsError> linux_settings_path(const SystemLookup& lookup) {
    using namespace settings_folder;
    const std::optional<std::string> home_folder = home(lookup, "HOME");
    if (!home_folder) return no_home();
    std::optional<std::string> config = env_var(lookup, "XDG_CONFIG_HOME");
    if (!config || config->front() != '/') config = join(*home_folder, ".config", '/');
    return join(join(*config, "orvel_calculator", '/'), "default-config.toml", '/');
}

}  // namespace calc

#if !defined(_WIN32)

namespace calc::platform {

namespace fs = std::filesystem;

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

bool close_file(Descriptor fd) { return ::close(fd) == 0; }

bool replace_file(const fs::path& from, const fs::path& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

long long process_id() { return ::getpid(); }

// Linux hands out ids below the bound in /proc/sys/kernel/pid_max; elsewhere
// any positive pid_t may be one.
long long largest_process_id() {
    long long bound = 0;
    if (std::ifstream in("/proc/sys/kernel/pid_max"); in >> bound && bound > 1) return bound - 1;
    return std::numeric_limits<pid_t>::max();
}

bool process_alive(long long pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// The effective user: the one whose id a file this program creates carries.
bool own_regular_file(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

std::variant<std::string, SettingsError> settings_path(const SystemLookup& lookup) {
    return linux_settings_path(lookup);
}

}  // namespace calc::platform

namespace calc {

SystemLookup system_lookup() {
    SystemLookup lookup;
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
    return lookup;
}

}  // namespace calc

#endif
