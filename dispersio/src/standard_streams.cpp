#include "standard_streams.hpp"

#include <cerrno>
#include <cstdint>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#endif

namespace dispersio {
namespace {

#ifdef _WIN32

constexpr int kInput = 0;
constexpr int kOutput = 1;
constexpr int kError = 2;

// The C runtime counts in unsigned int.
unsigned clamped(std::size_t size) { return static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)); }

std::int64_t raw_read(char* buffer, std::size_t size) { return _read(kInput, buffer, clamped(size)); }
std::int64_t raw_write(int fd, const char* data, std::size_t size) { return _write(fd, data, clamped(size)); }

// The C runtime's error numbers are errno values, not Windows error codes.
const std::error_category& error_category() { return std::generic_category(); }

#else

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
constexpr int kError = STDERR_FILENO;

std::int64_t raw_read(char* buffer, std::size_t size) { return ::read(kInput, buffer, size); }
std::int64_t raw_write(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }

const std::error_category& error_category() { return std::system_category(); }

#endif

// A read or write whose result is the count of bytes moved or -1 with errno
// set, repeated while a signal interrupts it.
template <class Call>
Transfer repeat_interrupted(Call call) {
    for (;;) {
        const std::int64_t moved = call();
        if (moved >= 0) return {static_cast<std::size_t>(moved), 0};
        if (errno != EINTR) return {0, errno};
    }
}

}  // namespace

void prepare_standard_streams() {
#ifdef _WIN32
    // Text mode would turn "\r\n" into "\n" and end the input at a Ctrl-Z byte.
    for (const int stream : {kInput, kOutput, kError}) _setmode(stream, _O_BINARY);
#else
    std::signal(SIGPIPE, SIG_IGN);
#ifdef F_SETPIPE_SZ
    // A pipe of 64 KB would wake the reader for every 64 KB written; the
    // call fails, harmlessly, when standard input is no pipe.
    constexpr int kPipeSize = 1 << 20;
    ::fcntl(kInput, F_SETPIPE_SZ, kPipeSize);
#endif
#endif
}

Transfer read_standard_input(char* buffer, std::size_t size) {
    return repeat_interrupted([&] { return raw_read(buffer, size); });
}

Transfer write_standard_stream(StandardStream stream, const char* data, std::size_t size) {
    const int fd = stream == StandardStream::output ? kOutput : kError;
    return repeat_interrupted([&] { return raw_write(fd, data, size); });
}

std::string os_error_text(int error) {
    return error_category().message(error) + " (os error " + std::to_string(error) + ")";
}

}  // namespace dispersio
