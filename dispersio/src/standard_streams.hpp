// The process's standard streams: the one place where dispersio calls the
// operating system's I/O, POSIX on Linux and the C runtime's on Windows.
#pragma once

#include <cstddef>
#include <string>

namespace dispersio {

enum class StandardStream { output, error };

// Makes every byte pass the streams unchanged (no line-end translation), and
// a write to a closed pipe a failed write rather than the end of the process.
void prepare_standard_streams();

// One read or write: the bytes it moved, or the operating system's error
// number (0 when there is none). An interrupted call is repeated, never
// reported.
struct Transfer {
    std::size_t bytes = 0;
    int error = 0;
};

// Reads at most `size` bytes of standard input; 0 bytes and no error at its end.
Transfer read_standard_input(char* buffer, std::size_t size);

// Writes at most `size` bytes from `data`.
Transfer write_standard_stream(StandardStream stream, const char* data, std::size_t size);

// The text of the error number `error` of a read or write, such as
// "No space left on device (os error 28)".
std::string os_error_text(int error);

}  // namespace dispersio
