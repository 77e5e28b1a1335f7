// What the settings file asks of the system it runs on: files written to disk
// and put in place, processes, owners and the per-user folders. One
// implementation per platform (settings_platform_posix.cpp,
// settings_platform_windows.cpp), each compiled in only on its own.
#pragma once

#include "main/settings_folder.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace calc::platform {

// An open file; negative when opening failed, errno then says why.
using Descriptor = int;

// Permission bits to give a new file; nothing for the system's default.
using Mode = std::optional<unsigned>;

// Creates `path` for writing; errno is EEXIST when it exists already.
Descriptor open_new(const std::filesystem::path& path, Mode mode);
// Opens an existing regular file for writing, emptied when `truncate`.
Descriptor open_existing(const std::filesystem::path& path, bool truncate);
// The permission bits of an existing file, where the system keeps any.
Mode mode_of(const std::filesystem::path& path);
bool write_all(Descriptor fd, std::string_view text);
bool flush_to_disk(Descriptor fd);
// A failed close may have lost written data: it counts as a failed write.
bool close_file(Descriptor fd);
// Moves `from` over `to` in one step; false when the system refuses.
bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

long long process_id();
// The largest id the system gives a process.
long long largest_process_id();
// Whether process `pid` still runs; when the system will not say, it may.
bool process_alive(long long pid);
// Whether `path` is a regular file, not a link, whose owner is the user that
// runs this program.
bool own_regular_file(const std::filesystem::path& path);

// The settings file's path by this platform's rules, as UTF-8 text.
std::variant<std::string, SettingsError> settings_path(const SystemLookup& lookup);

}  // namespace calc::platform
