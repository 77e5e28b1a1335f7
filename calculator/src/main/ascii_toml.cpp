#include "main/ascii_toml.hpp"

#include <algorithm>
#include <cstdio>

namespace calc {

namespace {

bool is_ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// Walks the text once, copying it to `out` as ASCII.
class Rewrite {
public:
    explicit Rewrite(std::string_view text) : text_(text) {}

    std::optional<std::string> run() {
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (text_.starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
        while (at_ < text_.size()) {
            const char c = text_[at_];
            // Keys, values and white space outside strings are ASCII in TOML.
            if (!is_ascii(c)) return std::nullopt;
            bool whole = true;
            if (c == '#') {
                whole = comment();
            } else if (c == '"' || c == '\'') {
                whole = string(c);
            } else {
                out_ += c;
                ++at_;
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

    // Decodes the UTF-8 sequence at the current place and moves past it;
    // false for bytes that are no UTF-8 (overlong forms and surrogates are not).
    bool next_code_point(char32_t& code_point) {
        const auto byte = [this](std::size_t i) {
            return at_ + i < text_.size() ? static_cast<unsigned char>(text_[at_ + i]) : 0u;
        };
        const unsigned lead = byte(0);
        const auto continues = [](unsigned b) { return (b & 0xC0u) == 0x80u; };
        std::size_t length = 0;
        if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            code_point = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            code_point = lead & 0x0Fu;
            const unsigned second = byte(1);
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)) return false;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            code_point = lead & 0x07u;
            const unsigned second = byte(1);
            if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) return false;
        } else {
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            if (!continues(byte(i))) return false;
            code_point = (code_point << 6) | (byte(i) & 0x3Fu);
        }
        at_ += length;
        return true;
    }

    // From "#" to the end of its line; the line break is left for the caller.
    bool comment() {
        while (at_ < text_.size() && text_[at_] != '\n') {
            if (is_ascii(text_[at_])) {
                out_ += text_[at_++];
                continue;
            }
            char32_t ignored = 0;
            if (!next_code_point(ignored)) return false;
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
                char32_t code_point = 0;
                if (!next_code_point(code_point)) return false;
                char escape[11];
                std::snprintf(escape, sizeof escape, code_point > 0xFFFF ? "\\U%08X" : "\\u%04X",
                              static_cast<unsigned>(code_point));
                out_ += escape;
            } else if (c == '\n' && !multi_line) {
                return false;
            } else if (c == '\\' && !literal) {
                // An escape goes whole, so that an escaped quote ends nothing.
                if (at_ + 1 == text_.size() || !is_ascii(text_[at_ + 1])) return false;
                out_.append(text_.substr(at_, 2));
                at_ += 2;
            } else {
                if (literal && (c == '\\' || c == '"')) out_ += '\\';
                out_ += c;
                ++at_;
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
