#include "input.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define DISPERSIO_SSE2 1
#endif

namespace dispersio {

std::string os_error_text(int error) {
    return std::system_category().message(error) + " (os error " + std::to_string(error) + ")";
}

std::optional<std::string> read_all(int fd, GrowingArray<char>& text) {
    constexpr std::size_t kFirstBlock = std::size_t{1} << 20;  // when the size is not known
    constexpr std::size_t kLargestRead = std::size_t{1} << 30;

    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const off_t position = ::lseek(fd, 0, SEEK_CUR);
        const off_t rest = info.st_size - (position > 0 ? position : 0);
        // One byte more than the file holds, so that the read that finds the
        // end has room and the buffer never grows unless the file does.
        if (rest > 0) text.reserve(static_cast<std::size_t>(rest) + 1 + kInputPadding);
    }
    for (;;) {
        if (text.capacity() - text.size() <= kInputPadding) {
            text.reserve(std::max(text.capacity() * 2, kFirstBlock + kInputPadding));
        }
        const std::size_t room = std::min(text.capacity() - text.size() - kInputPadding, kLargestRead);
        const ssize_t got = ::read(fd, text.data() + text.size(), room);
        if (got > 0) {
            text.extend_by(static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            return os_error_text(errno);
        }
    }
    text.reserve(text.size() + kInputPadding);
    std::memset(text.data() + text.size(), ' ', kInputPadding);
    return std::nullopt;
}

namespace {

// Which of the 64 bytes from `p` are ASCII white space (bit i for p[i]), and
// which are not ASCII.
struct BlockMasks {
    std::uint64_t space;
    std::uint64_t non_ascii;
};

inline BlockMasks classify_block(const unsigned char* p) {
    std::uint64_t space = 0;
    std::uint64_t non_ascii = 0;
#ifdef DISPERSIO_SSE2
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i below_tab = _mm_set1_epi8(0x08);
    const __m128i above_carriage_return = _mm_set1_epi8(0x0E);
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
        // Signed comparisons: bytes from 0x80 up count as negative, never white space.
        const __m128i control_space =
            _mm_and_si128(_mm_cmpgt_epi8(bytes, below_tab), _mm_cmplt_epi8(bytes, above_carriage_return));
        const __m128i is_space = _mm_or_si128(_mm_cmpeq_epi8(bytes, blank), control_space);
        space |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(is_space))} << (16 * part);
        non_ascii |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(bytes))} << (16 * part);
    }
#else
    for (int i = 0; i < 64; ++i) {
        const unsigned byte = p[i];
        space |= std::uint64_t{byte == ' ' || byte - 0x09u < 5u} << i;
        non_ascii |= std::uint64_t{byte >> 7} << i;
    }
#endif
    return {space, non_ascii};
}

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
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Collects the tokens from a left-to-right walk over the text.
class TokenCollector {
public:
    explicit TokenCollector(GrowingArray<std::string_view>& tokens) : tokens_(tokens) {}

    // Takes the first `count` bytes from `p`, all ASCII, with their white-space mask.
    void ascii_bytes(const char* p, std::uint64_t space, int count) {
        const std::uint64_t in_range = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
        space &= in_range;
        // Bit i: the byte before p[i] is white space (for p[0], no token is open).
        const std::uint64_t after_space = (space << 1) | (open_ == nullptr ? 1 : 0);
        std::uint64_t starts = ~space & in_range & after_space;
        std::uint64_t ends = space & ~after_space;
        if (open_ != nullptr) {
            if (ends == 0) return;  // the open token goes on through all these bytes
            add(open_, p + std::countr_zero(ends));
            ends &= ends - 1;
            open_ = nullptr;
        }
        while (starts != 0) {
            const char* start = p + std::countr_zero(starts);
            starts &= starts - 1;
            if (ends == 0) {
                open_ = start;
                return;
            }
            add(start, p + std::countr_zero(ends));
            ends &= ends - 1;
        }
    }

    void space_at(const char* p) {
        if (open_ != nullptr) {
            add(open_, p);
            open_ = nullptr;
        }
    }

    void non_space_at(const char* p) {
        if (open_ == nullptr) open_ = p;
    }

private:
    void add(const char* start, const char* end) {
        tokens_.push_back(std::string_view(start, static_cast<std::size_t>(end - start)));
    }

    GrowingArray<std::string_view>& tokens_;
    const char* open_ = nullptr;  // the start of the token being read, if any
};

}  // namespace

bool split_at_white_space(const char* text, std::size_t size, GrowingArray<std::string_view>& tokens) {
    TokenCollector collector(tokens);
    const char* p = text;
    const char* const end = text + size;
    // Whole blocks of 64 bytes; the padding spaces after the end close the
    // last token and are never taken as a token.
    while (p < end) {
        const BlockMasks block = classify_block(reinterpret_cast<const unsigned char*>(p));
        if (block.non_ascii == 0) {
            collector.ascii_bytes(p, block.space, 64);
            p += 64;
            continue;
        }
        const int ascii_count = std::countr_zero(block.non_ascii);
        collector.ascii_bytes(p, block.space, ascii_count);
        p += ascii_count;
        // One character at a time up to the next ASCII byte (a padding space at the latest).
        do {
            char32_t code_point = 0;
            const int length = decode_sequence(reinterpret_cast<const unsigned char*>(p), code_point);
            if (length == 0) return false;
            if (is_non_ascii_space(code_point)) {
                collector.space_at(p);
            } else {
                collector.non_space_at(p);
            }
            p += length;
        } while (static_cast<unsigned char>(*p) >= 0x80);
    }
    collector.space_at(end);
    return true;
}

}  // namespace dispersio
