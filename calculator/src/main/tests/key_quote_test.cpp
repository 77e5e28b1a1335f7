// The quoted key text of the fallback trace. Only code points whose class
// cannot change in later Unicode versions are used (noncharacters stay
// unassigned for good).
#include <gtest/gtest.h>

#include <string>

#include "main/key_input.hpp"

namespace calc {
namespace {

TEST(QuoteKey, EscapesWhatCannotBeShown) {
    using namespace std::string_literals;
    const struct {
        std::string key;
        std::string quoted;
    } cases[] = {
        {"", R"("")"},
        {"x", R"("x")"},
        {"C 7", R"("C 7")"},
        // The six short escapes.
        {"\\", R"("\\")"},
        {"\"", R"("\"")"},
        {"\t\r\n", R"("\t\r\n")"},
        {"a\0b"s, R"("a\0b")"},
        // Control characters.
        {"\x08", R"("\u{8}")"},
        {"\x1b[A", R"("\u{1b}[A")"},
        {"\x7f", R"("\u{7f}")"},
        {"\u0085", R"("\u{85}")"},
        // Separators other than the space.
        {"\u00a0", R"("\u{a0}")"},
        {"\u3000", R"("\u{3000}")"},
        {"\u2028\u2029", R"("\u{2028}\u{2029}")"},
        // Format characters.
        {"\u00ad", R"("\u{ad}")"},
        {"\u200b", R"("\u{200b}")"},
        {"\ufeff", R"("\u{feff}")"},
        // Marks that extend the character before them.
        {"e\u0301", R"("e\u{301}")"},
        {"\u0301", R"("\u{301}")"},
        {"\u2764\ufe0f", R"("❤\u{fe0f}")"},
        // Private use, plane 0 and plane 16.
        {"\ue000", R"("\u{e000}")"},
        {"\U0010fffd", R"("\u{10fffd}")"},
        // Noncharacters: unassigned for good.
        {"\ufdd0", R"("\u{fdd0}")"},
        {"\uffff", R"("\u{ffff}")"},
        {"\U0010ffff", R"("\u{10ffff}")"},
        // Printable characters beyond ASCII stay as they are.
        {"éß€π√中😀", R"("éß€π√中😀")"},
        {"'", R"("'")"},
        // Bytes that are not UTF-8 are shown one by one.
        {"\xff", R"("\xff")"},
        {"a\x80z", R"("a\x80z")"},
        {"\xc3", R"("\xc3")"},
        {"\xe2\x88", R"("\xe2\x88")"},
        {"\xc0\xaf", R"("\xc0\xaf")"},
        {"\xed\xa0\x80", R"("\xed\xa0\x80")"},
        {"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},
    };
    for (const auto& c : cases) EXPECT_EQ(quote_key(c.key), c.quoted) << c.quoted;
}

}  // namespace
}  // namespace calc
