/*
 * Checks math_lib::evaluate from the text to the result, together with the trace it writes to a
 * stream on the way. The table and trace tests go through traced_evaluate, which gives each
 * evaluation its own string stream and hands back outcome and trace side by side. The trace grows
 * in a fixed order, expression, tokens, RPN, result, and a failing evaluation leaves out what
 * would come after the failure. The remaining tests check the list layout directly, a stream that
 * throws, and random input.
 */
#include <ios>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace math_lib_test {
namespace {

// Holds the trace as a string of its own, so it outlives the stream that traced_evaluate writes
// to.
struct Traced {
    math_lib::Outcome<double> outcome;
    std::string trace;
};

Traced traced_evaluate(const std::string& text) {
    std::ostringstream trace;
    auto outcome = math_lib::evaluate(text, trace);
    return {std::move(outcome), trace.str()};
}

TEST(Evaluate, WholeTraceOfASum) {
    const Traced result = traced_evaluate("2+3");
    // Compares the whole text, so a changed indent, comma or line end fails here. Plus stands
    // between the numbers in the tokens and after them in the RPN. The lists write 2.0 with a
    // decimal point, while the result line writes a bare 5.
    EXPECT_EQ(result.trace,
              "The Expression: 2+3\n"
              "The Tokens:\n"
              "[\n"
              "    Number(\n"
              "        2.0,\n"
              "    ),\n"
              "    Plus,\n"
              "    Number(\n"
              "        3.0,\n"
              "    ),\n"
              "]\n"
              "The RPN:\n"
              "[\n"
              "    Number(\n"
              "        2.0,\n"
              "    ),\n"
              "    Number(\n"
              "        3.0,\n"
              "    ),\n"
              "    Plus,\n"
              "]\n"
              "The Result: 5\n");
    ASSERT_TRUE(std::holds_alternative<double>(result.outcome));
    EXPECT_EQ(std::get<double>(result.outcome), 5.0);
}

TEST(Evaluate, TracesFunctionsAndNumbersInTheirForms) {
    // Both numbers lie outside the range that the lists write as plain decimals, so they appear as
    // 1e-5 and 1e17. The sine of 1e-5 is smaller than 1e-5 by about 1.67e-16; times 1e17 that is
    // 1e12 less about 16.67, which gives the digits of the result line.
    const Traced result = traced_evaluate("sin(0.00001)*100000000000000000");
    EXPECT_EQ(result.trace,
              "The Expression: sin(0.00001)*100000000000000000\n"
              "The Tokens:\n"
              "[\n"
              "    Function(\n"
              "        \"sin\",\n"
              "    ),\n"
              "    LeftParenthesis,\n"
              "    Number(\n"
              "        1e-5,\n"
              "    ),\n"
              "    RightParenthesis,\n"
              "    Multiply,\n"
              "    Number(\n"
              "        1e17,\n"
              "    ),\n"
              "]\n"
              "The RPN:\n"
              "[\n"
              "    Number(\n"
              "        1e-5,\n"
              "    ),\n"
              "    Function(\n"
              "        \"sin\",\n"
              "    ),\n"
              "    Number(\n"
              "        1e17,\n"
              "    ),\n"
              "    Multiply,\n"
              "]\n"
              "The Result: 999999999983.3334\n");
}

// Each stage's error ends the traces after the stages before it.
struct ErrorTraceCase {
    std::string text;
    CalcError error;
    // The full trace up to the failure, not only its last line; none of the cases has a result
    // line.
    std::string trace;
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing case by its
// quoted text.
void PrintTo(const ErrorTraceCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

// The cases fail at successive points: "3_" before the token list is written, "(2" after it,
// because the conversion rejects the open parenthesis, and "1/0" only while the RPN is worked out.
// Empty, blank and "()" texts pass both earlier stages, leave an empty RPN and fail at the end
// with one and the same error.
const ErrorTraceCase error_trace_cases[] = {
    {"3_", invalid("The _ character has to be filled"), "The Expression: 3_\n"},
    {"(2", parse("Unexpected parenthesis in expression"),
     "The Expression: (2\n"
     "The Tokens:\n"
     "[\n"
     "    LeftParenthesis,\n"
     "    Number(\n"
     "        2.0,\n"
     "    ),\n"
     "]\n"},
    {"1/0", math(MathErrorKind::DivisionByZero),
     "The Expression: 1/0\n"
     "The Tokens:\n"
     "[\n"
     "    Number(\n"
     "        1.0,\n"
     "    ),\n"
     "    Divide,\n"
     "    Number(\n"
     "        0.0,\n"
     "    ),\n"
     "]\n"
     "The RPN:\n"
     "[\n"
     "    Number(\n"
     "        1.0,\n"
     "    ),\n"
     "    Number(\n"
     "        0.0,\n"
     "    ),\n"
     "    Divide,\n"
     "]\n"},
    {"", invalid("Cannot calculate emptiness"),
     "The Expression: \n"
     "The Tokens:\n"
     "[]\n"
     "The RPN:\n"
     "[]\n"},
    {" \t", invalid("Cannot calculate emptiness"),
     "The Expression:  \t\n"
     "The Tokens:\n"
     "[]\n"
     "The RPN:\n"
     "[]\n"},
    {"()", invalid("Cannot calculate emptiness"),
     "The Expression: ()\n"
     "The Tokens:\n"
     "[\n"
     "    LeftParenthesis,\n"
     "    RightParenthesis,\n"
     "]\n"
     "The RPN:\n"
     "[]\n"},
};

class ErrorTraceTest : public testing::TestWithParam<ErrorTraceCase> {};

TEST_P(ErrorTraceTest, StopsAfterTheFailingStage) {
    const Traced result = traced_evaluate(GetParam().text);
    // Has to end the test on a mismatch, since std::get on the wrong alternative throws.
    ASSERT_TRUE(std::holds_alternative<CalcError>(result.outcome));
    EXPECT_EQ(std::get<CalcError>(result.outcome), GetParam().error);
    EXPECT_EQ(result.trace, GetParam().trace);
}

INSTANTIATE_TEST_SUITE_P(Table, ErrorTraceTest, testing::ValuesIn(error_trace_cases));

TEST(Evaluate, ResultLineUsesTheDisplayForm) {
    // "(0√2)" is a way to type infinity: the reciprocal of index 0 is infinite, and so is 2 to
    // that power. Taking it from 0 gives -inf, and the difference of two of them is NaN.
    const std::pair<std::string, std::string> cases[] = {
        {"-0", "The Result: -0\n"},
        {"0.1+0.2", "The Result: 0.30000000000000004\n"},
        {"100000000000000000000", "The Result: 100000000000000000000\n"},
        {"0.000015", "The Result: 0.000015\n"},
        {"(0√2)", "The Result: inf\n"},
        {"0-(0√2)", "The Result: -inf\n"},
        {"(0√2)-(0√2)", "The Result: NaN\n"},
    };
    for (const auto& [text, last_line] : cases) {
        const std::string trace = traced_evaluate(text).trace;
        // Guards the subtraction below: the sizes are unsigned, so a trace shorter than the
        // expected line would wrap around to a huge position and substr would throw.
        ASSERT_GE(trace.size(), last_line.size());
        EXPECT_EQ(trace.substr(trace.size() - last_line.size()), last_line) << text;
    }
}

TEST(Evaluate, ListForm) {
    // Visits the kinds by number up to K::Comma, so a kind numbered after Comma would not be
    // reached.
    for (int kind = 0; kind <= static_cast<int>(K::Comma); ++kind) {
        const Token token = T(static_cast<K>(kind));
        // These two carry a value and take several lines each, so they are checked separately
        // below.
        if (token.kind == K::Number || token.kind == K::Function) continue;
        EXPECT_EQ(math_lib::list_form({token}), "[\n    " + std::string(math_lib::to_string(token.kind)) + ",\n]");
    }
    EXPECT_EQ(math_lib::list_form({}), "[]");
    EXPECT_EQ(math_lib::list_form({T(K::PI)}), "[\n    PI,\n]");
    EXPECT_EQ(math_lib::list_form({F("root"), N(0.5)}),
              "[\n    Function(\n        \"root\",\n    ),\n    Number(\n        0.5,\n    ),\n]");
}

// A trace stream that was set to throw does not make the evaluation throw.
TEST(Evaluate, NeverThrows) {
    // The buffer never sets up a put area, so the first character written goes to overflow, and
    // its eof makes the stream set badbit.
    struct FailingBuffer : std::streambuf {
        int_type overflow(int_type) override { return traits_type::eof(); }
    } buffer;
    std::ostream throwing(&buffer);
    // From here on a failed write throws std::ios_base::failure out of the stream.
    throwing.exceptions(std::ios::badbit);
    // Starts as a value, so the last check passes only if evaluate really returned an error.
    math_lib::Outcome<double> outcome = 0.0;
    EXPECT_NO_THROW(outcome = math_lib::evaluate("2+3", throwing));
    EXPECT_TRUE(std::holds_alternative<CalcError>(outcome));
}

// Random texts over the characters the rules know get a value or an error,
// never a crash (the sanitizer build reads every access).
TEST(Evaluate, AnyTextGetsAnOutcome) {
    // \xce and \x80 are a lone lead byte and a lone continuation byte, so texts can hold broken
    // UTF-8. Longer pieces such as "sin(" and "170!" make meaningful expressions likelier than
    // single letters would.
    const std::string pieces[] = {"0", "1", "2", "9",    ".",    "_",      " ",    "!",     "(",  ")",
                                  "[", "]", "*", "+",    ",",    "-",      "/",    "^",     "π",  "√",
                                  "s", "i", "n", "c",    "o",    "d",      "e",    "g",     "r",  "a",
                                  "t", "p", "x", "\xce", "\x80", "\u00a0", "sin(", "root(", "pi", "170!"};
    // The fixed seed makes the engine give the same numbers in every run, so a failure can be
    // repeated.
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // The length counts pieces, not bytes, and 0 gives the empty text.
        for (int i = length(random); i > 0; --i) text += pieces[piece(random)];
        std::ostringstream trace;
        const auto outcome = math_lib::evaluate(text, trace);
        if (const auto* error = std::get_if<CalcError>(&outcome)) {
            EXPECT_FALSE(math_lib::to_string(*error).empty());
        }
        // Searching backwards from position 0 can match only at the very start, so 0 means that
        // the trace begins with this line. It must do so for failing texts too, with the text
        // copied byte for byte.
        EXPECT_EQ(trace.str().rfind("The Expression: " + text + "\n", 0), 0u);
    }
}

}  // namespace
}  // namespace math_lib_test
