#include "input.hpp"

#include <algorithm>
#include <cstring>

#include "number_grammar.hpp"

namespace dispersio {

namespace {

// The length of the UTF-8 sequence at `p`, whose first byte is not ASCII, with
// its code point; 0 when the bytes are not a well-formed sequence (overlong
// forms, surrogates and code points beyond U+10FFFF are not). Reads at most
// up to the first byte that is not a continuation byte.
inline int decode_sequence(const unsigned char* p, char32_t& code_point) {
    const auto continues = [](unsigned char byte) { return (byte & 0xC0) == 0x80; };
    const unsigned lead = p[0];
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) {
        if (!continues(p[1])) return 0;
        code_point = ((lead & 0x1Fu) << 6) | (p[1] & 0x3Fu);
        return 2;
    }
    if (lead < 0xF0) {
        const unsigned lowest = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned highest = lead == 0xED ? 0x9F : 0xBF;
        if (p[1] < lowest || p[1] > highest || !continues(p[2])) return 0;
        code_point = ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        return 3;
    }
    if (lead < 0xF5) {
        const unsigned lowest = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned highest = lead == 0xF4 ? 0x8F : 0xBF;
        if (p[1] < lowest || p[1] > highest || !continues(p[2]) || !continues(p[3])) return 0;
        code_point = ((lead & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
        return 4;
    }
    return 0;
}

// The White_Space code points beyond ASCII.
inline bool is_non_ascii_space(char32_t c) {
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

inline bool is_ascii_space(unsigned byte) { return byte == ' ' || byte - 0x09u < 5u; }

// Checks that `text[0, size)` (followed by kInputPadding spaces) is UTF-8 and
// hands its tokens to the sink in order; false, with only some tokens handed
// on, when it is not UTF-8. A token whose first byte is ASCII goes first to
// `sink.quick(p)`, which may take it whole and return its length, having seen
// that ASCII white space follows; any other goes to `sink.token(begin, end)`
// after a walk one character at a time.
template <class Sink>
bool walk_tokens(const char* text, std::size_t size, Sink& sink) {
    const char* p = text;
    const char* const end = text + size;
    while (p < end) {
        const unsigned byte = static_cast<unsigned char>(*p);
        if (is_ascii_space(byte)) {
            ++p;
            continue;
        }
        if (byte < 0x80) {
            if (const std::size_t length = sink.quick(p)) {
                p += length + 1;
                continue;
            }
        }
        // Up to the next white space (a padding space at the latest), which
        // is then passed over too.
        const char* token_end = p;
        int space_length = 0;
        while (space_length == 0) {
            const unsigned next = static_cast<unsigned char>(*token_end);
            if (next < 0x80) {
                if (is_ascii_space(next)) {
                    space_length = 1;
                } else {
                    ++token_end;
                }
                continue;
            }
            char32_t code_point = 0;
            const int length = decode_sequence(reinterpret_cast<const unsigned char*>(token_end), code_point);
            if (length == 0) return false;
            if (is_non_ascii_space(code_point)) {
                space_length = length;
            } else {
                token_end += length;
            }
        }
        if (token_end != p) sink.token(p, token_end);
        p = token_end + space_length;
    }
    return true;
}

// Collects the tokens.
class TokenSink {
public:
    explicit TokenSink(GrowingArray<std::string_view>& tokens) : tokens_(tokens) {}

    static std::size_t quick(const char*) { return 0; }

    void token(const char* begin, const char* end) {
        tokens_.push_back(std::string_view(begin, static_cast<std::size_t>(end - begin)));
    }

private:
    GrowingArray<std::string_view>& tokens_;
};

// Converts the tokens from first to last into the values until one does not
// convert; from then on only counts them. The count, the first pass and the
// place of the next value are kept in the sink itself, where no byte of the
// text can alias them, and handed over by finish().
class NumberSink {
public:
    NumberSink(Numbers& result, GrowingArray<double>& values, Path path)
        : result_(result), values_(values), quick_(path == Path::quick) {
        next_ = limit_ = values.data() + values.size();
    }

    // How far from a token's start the text may be read, for the walk to come.
    void set_readable_end(const char* readable_end) { readable_end_ = readable_end; }

    std::size_t quick(const char* p) {
        if (!converting_ || !quick_) return 0;
        double value = 0.0;
        bool numeral = false;
        const std::size_t length = parse_short_numeral(p, value, numeral);
        if (length == 0) return 0;
        ++token_count_;
        if (numeral) {
            add(value);
        } else {
            refuse(std::string_view(p, length));
        }
        return length;
    }

    void token(const char* begin, const char* end) {
        ++token_count_;
        if (!converting_) return;
        const std::string_view token(begin, static_cast<std::size_t>(end - begin));
        double value = 0.0;
        const std::size_t readable = quick_ ? static_cast<std::size_t>(readable_end_ - begin) : token.size();
        if (parse_number(token, readable, value)) {
            add(value);
        } else {
            refuse(token);
        }
    }

    // Puts the count, the first pass and the values into their places.
    void finish() {
        values_.extend_by(static_cast<std::size_t>(next_ - (values_.data() + values_.size())));
        result_.token_count = token_count_;
        result_.first_pass = first_pass_;
    }

private:
    void add(double value) {
        if (next_ == limit_) make_room();
        *next_++ = value;
        first_pass_.add(value);
    }

    [[gnu::noinline]] void make_room() {
        finish();
        values_.grow();
        next_ = values_.data() + values_.size();
        limit_ = values_.data() + values_.capacity();
    }

    // The text it points into is about to be overwritten: the token is kept as a copy.
    void refuse(std::string_view token) {
        result_.first_invalid = std::string(token);
        converting_ = false;
    }

    Numbers& result_;
    GrowingArray<double>& values_;
    double* next_ = nullptr;
    double* limit_ = nullptr;
    std::size_t token_count_ = 0;
    FirstPass first_pass_;
    const char* readable_end_ = nullptr;
    bool converting_ = true;
    bool quick_;
};

// The length of text[0, size) up to and with its last white space, looked
// for from the end down to `from`; 0 when there is none there. No token or
// character goes on across that point. The text is followed by padding.
std::size_t through_last_white_space(const char* text, std::size_t from, std::size_t size) {
    for (std::size_t length = size; length > from; --length) {
        const unsigned byte = static_cast<unsigned char>(text[length - 1]);
        if (is_ascii_space(byte)) return length;
        if (byte >= 0xC0) {  // the first byte of a sequence
            char32_t code_point = 0;
            const auto sequence = static_cast<std::size_t>(
                decode_sequence(reinterpret_cast<const unsigned char*>(text + length - 1), code_point));
            if (sequence != 0 && length - 1 + sequence <= size && is_non_ascii_space(code_point)) {
                return length - 1 + sequence;
            }
        }
    }
    return 0;
}

}  // namespace

bool split_at_white_space(const char* text, std::size_t size, GrowingArray<std::string_view>& tokens) {
    TokenSink sink(tokens);
    return walk_tokens(text, size, sink);
}

Numbers read_numbers(const InputSource& source, GrowingArray<double>& values, std::size_t block, Path path) {
    constexpr std::size_t kLargestRead = std::size_t{1} << 30;
    Numbers result;
    NumberSink sink(result, values, path);
    // Its elements are the bytes read and not yet scanned: growing the
    // buffer keeps them, also those of a token half read.
    GrowingArray<char> buffer;
    buffer.reserve(block + kInputPadding);
    for (;;) {
        if (buffer.capacity() - buffer.size() <= kInputPadding) buffer.reserve(buffer.capacity() * 2);
        const std::size_t room = std::min(buffer.capacity() - buffer.size() - kInputPadding, kLargestRead);
        const Transfer got = source(buffer.data() + buffer.size(), room);
        if (got.error != 0) {
            sink.finish();
            result.read_error = os_error_text(got.error);
            return result;
        }
        const bool at_end = got.bytes == 0;
        // What is left from before holds no white space, but may end in the
        // first bytes of one.
        constexpr std::size_t kLongestSequence = 4;
        const std::size_t space_free = buffer.size() >= kLongestSequence ? buffer.size() - (kLongestSequence - 1) : 0;
        buffer.extend_by(got.bytes);
        if (!result.utf8) {
            buffer.erase_front(buffer.size());
        } else {
            // The scan may look past what it takes, up to kInputPadding bytes past what was read.
            char* const text = buffer.data();
            const std::size_t filled = buffer.size();
            std::memset(text + filled, ' ', kInputPadding);
            const std::size_t complete = at_end ? filled : through_last_white_space(text, space_free, filled);
            sink.set_readable_end(text + filled + kInputPadding);
            result.utf8 = walk_tokens(text, complete, sink);
            buffer.erase_front(complete);
        }
        if (at_end) {
            sink.finish();
            return result;
        }
    }
}

}  // namespace dispersio
