// dispersio: prints the sample standard deviation of the numbers on standard
// input, or one line on standard error and exit status 1.
#include <string>
#include <string_view>
#include <variant>

#include "deviation.hpp"
#include "growing_array.hpp"
#include "input.hpp"
#include "math_lib/math_lib.hpp"
#include "math_lib/number_text.hpp"
#include "standard_streams.hpp"

namespace {

using dispersio::StandardStream;

constexpr int kFailure = 1;
constexpr int kPrintFailure = 101;

// Writes all of `text`; the error number when the stream refuses it, else 0.
int write_all(StandardStream stream, std::string_view text) {
    while (!text.empty()) {
        const dispersio::Transfer written = dispersio::write_standard_stream(stream, text.data(), text.size());
        if (written.error != 0) return written.error;
        text.remove_prefix(written.bytes);
    }
    return 0;
}

// Writes a line to a standard stream; a stream that refuses it ends the
// program with status 101 and a diagnostic, as far as standard error takes it.
int print_line(StandardStream stream, std::string line, int status) {
    line.push_back('\n');
    const int error = write_all(stream, line);
    if (error == 0) return status;
    const std::string diagnostic = std::string("dispersio: failed printing to ") +
                                   (stream == StandardStream::output ? "stdout" : "stderr") + ": " +
                                   dispersio::os_error_text(error) + "\n";
    write_all(StandardStream::error, diagnostic);
    return kPrintFailure;
}

int fail(std::string message) { return print_line(StandardStream::error, std::move(message), kFailure); }

int run() {
    dispersio::GrowingArray<double> values;
    const dispersio::Numbers numbers = dispersio::read_numbers(dispersio::read_standard_input, values);
    if (numbers.read_error) return fail("Failed to read from stdin: " + *numbers.read_error);
    if (!numbers.utf8) return fail("Failed to read from stdin: " + std::string(dispersio::kInvalidUtf8Text));
    if (numbers.token_count < 2) return fail("Need >=2 numbers on stdin");
    if (numbers.first_invalid) return fail("Invalid number in input: '" + *numbers.first_invalid + "'");

    const auto deviation = dispersio::sample_standard_deviation(values.view(), numbers.first_pass);
    if (const auto* error = std::get_if<math_lib::MathErrorKind>(&deviation)) {
        return fail("Error computing dispersio: " + std::string(math_lib::to_string(*error)));
    }
    return print_line(StandardStream::output, math_lib::display_number(std::get<double>(deviation)), 0);
}

}  // namespace

int main() {
    dispersio::prepare_standard_streams();
    return run();
}
