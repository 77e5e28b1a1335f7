// dispersio: prints the sample standard deviation of the numbers on standard
// input, or one line on standard error and exit status 1.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>
#include <variant>

#include "deviation.hpp"
#include "growing_array.hpp"
#include "input.hpp"
#include "math_lib/math_lib.hpp"
#include "math_lib/number_text.hpp"

namespace {

constexpr int kFailure = 1;
constexpr int kPrintFailure = 101;

// Writes all of `text`; false (with errno set) when the stream refuses it.
bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written >= 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Writes a line to a standard stream; a stream that refuses it ends the
// program with status 101 and a diagnostic, as far as standard error takes it.
int print_line(int fd, std::string line, int status) {
    line.push_back('\n');
    if (write_all(fd, line)) return status;
    const int error = errno;
    const std::string diagnostic = std::string("dispersio: failed printing to ") +
                                   (fd == STDOUT_FILENO ? "stdout" : "stderr") + ": " +
                                   dispersio::os_error_text(error) + "\n";
    write_all(STDERR_FILENO, diagnostic);
    return kPrintFailure;
}

int fail(std::string message) { return print_line(STDERR_FILENO, std::move(message), kFailure); }

int run() {
    dispersio::GrowingArray<char> text;
    if (auto error = dispersio::read_all(STDIN_FILENO, text)) return fail("Failed to read from stdin: " + *error);

    dispersio::GrowingArray<double> values;
    const dispersio::Numbers numbers = dispersio::read_numbers(text.data(), text.size(), values);
    if (!numbers.utf8) return fail("Failed to read from stdin: " + std::string(dispersio::kInvalidUtf8Text));
    if (numbers.token_count < 2) return fail("Need >=2 numbers on stdin");
    if (numbers.first_invalid.data() != nullptr) {
        return fail("Invalid number in input: '" + std::string(numbers.first_invalid) + "'");
    }

    const auto deviation = dispersio::sample_standard_deviation(values.view(), numbers.largest.value());
    if (const auto* error = std::get_if<math_lib::MathErrorKind>(&deviation)) {
        return fail("Error computing dispersio: " + std::string(math_lib::to_string(*error)));
    }
    return print_line(STDOUT_FILENO, math_lib::display_number(std::get<double>(deviation)), 0);
}

}  // namespace

int main() {
    // A closed pipe is then a failed write like any other, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    return run();
}
