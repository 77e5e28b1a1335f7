#include "main/ascii_toml.hpp"

#include <algorithm>
#include <cstdio>

#include "main/utf8.hpp"

namespace calc {

namespace {

bool is_ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }

bool is_quote(char c) { return c == '"' || c == '\''; }

// Walks the text once, copying it to `out` as ASCII.
class Rewrite {
public:
    explicit Rewrite(std::string_view text) : text_(text) {}

    std::optional<std::string> run() {
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (text_.starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
        out_.reserve(text_.size());
        while (at_ < text_.size()) {
            const char c = text_[at_];
            // Keys, values and white space outside strings are ASCII in TOML.
            if (!is_ascii(c)) return std::nullopt;
            bool whole = true;
            if (c == '#') {
                whole = comment();
            } else if (is_quote(c)) {
                // Two strings side by side are no TOML; once both are written
                // with the same quote, they could read as one valid string.
                whole = string(c) && !(at_ < text_.size() && is_quote(text_[at_]));
            } else {
                copy_run([](char next) { return is_ascii(next) && next != '#' && !is_quote(next); });
            }
            if (!whole) return std::nullopt;
        }
        return std::move(out_);
    }

private:
    // The number of `c` in a row from the current place.
    std::size_t run_of(char c) const {
        std::size_t count = 0;
        while (at_ + count < text_.size() && text_[at_ + count] == c) ++count;
        return count;
    }

    // Copies the current character and those after it that `plain` takes.
    template <typename Plain>
    void copy_run(Plain plain) {
        const std::size_t from = at_++;
        while (at_ < text_.size() && plain(text_[at_])) ++at_;
        out_.append(text_.substr(from, at_ - from));
    }

    // Decodes the UTF-8 sequence at the current place and moves past it;
    // nothing for bytes that are no UTF-8.
    std::optional<char32_t> next_code_point() {
        const CodePoint c = first_code_point(std::string_view(text_.data() + at_, text_.size() - at_));
        if (c.value < 0) return std::nullopt;
        at_ += c.length;
        return static_cast<char32_t>(c.value);
    }

    // From "#" to the end of its line; the line break is left for the caller.
    bool comment() {
        while (at_ < text_.size() && text_[at_] != '\n') {
            if (is_ascii(text_[at_])) {
                copy_run([](char next) { return is_ascii(next) && next != '\n'; });
                continue;
            }
            if (!next_code_point()) return false;
            out_ += '?';
        }
        return true;
    }

    // A string from its opening delimiter on, written as a basic string.
    bool string(char quote) {
        const bool literal = quote == '\'';
        const bool multi_line = run_of(quote) >= 3;
        const std::size_t delimiter = multi_line ? 3 : 1;
        at_ += delimiter;
        out_.append(delimiter, '"');
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == quote) {
                if (!multi_line) {
                    out_ += '"';
                    ++at_;
                    return true;
                }
                // Up to two quotes may stand right before the closing three.
                const std::size_t run = std::min<std::size_t>(run_of(quote), 5);
                const std::size_t content = run >= 3 ? run - 3 : run;
                out_.append(content, quote);
                at_ += run;
                if (run >= 3) {
                    out_.append(3, '"');
                    return true;
                }
            } else if (!is_ascii(c)) {
                const std::optional<char32_t> code_point = next_code_point();
                if (!code_point) return false;
                char escape[11];
                std::snprintf(escape, sizeof escape, *code_point > 0xFFFF ? "\\U%08X" : "\\u%04X",
                              static_cast<unsigned>(*code_point));
                out_ += escape;
            } else if (c == '\n' && !multi_line) {
                return false;
            } else if (c == '\\' && !literal) {
                // An escape goes whole, so that an escaped quote ends nothing.
                if (at_ + 1 == text_.size() || !is_ascii(text_[at_ + 1])) return false;
                out_.append(text_.substr(at_, 2));
                at_ += 2;
            } else if (literal && (c == '\\' || c == '"')) {
                out_ += '\\';
                out_ += c;
                ++at_;
            } else {
                copy_run([](char next) { return is_ascii(next) && !is_quote(next) && next != '\n' && next != '\\'; });
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string out_;
};

}  // namespace

std::optional<std::string> ascii_toml(std::string_view text) { return Rewrite(text).run(); }

}  // namespace calc
