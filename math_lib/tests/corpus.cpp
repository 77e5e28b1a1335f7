// The same results on every system: a seeded corpus of expressions that lean
// on pow, sin and cos (large and fractional powers, roots, factorials of
// non-integers, Gamma near its overflow, trigonometry in degrees and
// radians), evaluated and written as exact bits, or compared with a file
// another system wrote.
//
//   math_lib_corpus write FILE     writes "expression<TAB>result" lines
//   math_lib_corpus compare FILE   evaluates each expression again, counts
//                                  the results that differ at all, and fails
//                                  on any more than 2 units in the last place
//                                  from the file's
//
// pow, sin and cos themselves stay within 1 unit of glibc's (see
// elementary_test.cpp), but glibc's pow is not always correctly rounded (it
// rounds 1.25^23, an exact halfway case, away from even): where an expression
// then multiplies or cancels, one unit of the power becomes two of the result.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <variant>
#include <vector>

#include "math_lib/math_lib.hpp"

namespace {

constexpr int kCount = 120000;

class NullBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// Draws from the engine with a fixed mapping, so every standard library
// makes the same expressions (the library's distributions may differ).
class Draw {
public:
    explicit Draw(std::uint64_t seed) : engine_(seed) {}
    std::uint64_t below(std::uint64_t n) { return engine_() % n; }
    // A decimal with up to `digits` digits after the point, in [low, high).
    std::string decimal(double low, double high, int digits) {
        const double unit = static_cast<double>(engine_() >> 11) * 0x1p-53;
        std::ostringstream out;
        out.precision(static_cast<int>(below(static_cast<std::uint64_t>(digits)) + 1));
        out << std::fixed << low + (high - low) * unit;
        return out.str();
    }
    std::string whole(std::uint64_t low, std::uint64_t high) { return std::to_string(low + below(high - low)); }

private:
    std::mt19937_64 engine_;
};

std::string expression(Draw& d) {
    switch (d.below(10)) {
        case 0: {
            // 1.0…0k^n with n up to where the result overflows.
            const auto zeros = d.below(8);
            const auto k = d.below(9) + 1;
            const double most = std::fmin(
                700.0 * std::pow(10.0, static_cast<double>(zeros + 2)) / static_cast<double>(k), 4294967295.0);
            return "1.0" + std::string(zeros, '0') + std::to_string(k) + "^" +
                   d.whole(1, static_cast<std::uint64_t>(most));
        }
        case 1: return d.decimal(0, 40, 6) + "^" + d.whole(2, 400);
        case 2: return "(-" + d.decimal(0, 3, 4) + ")^" + d.whole(2, 900);
        case 3: return "(" + d.decimal(0.1, 12, 3) + "√" + d.decimal(0, 1e6, 5) + ")";
        case 4: return "root(" + d.whole(2, 40) + "," + d.decimal(0, 1e12, 3) + ")";
        case 5: return d.decimal(0, 168, 4) + "!";
        case 6: return d.decimal(160, 170, 6) + "!";
        case 7: return (d.below(2) ? "sin(" : "cos(") + d.decimal(-1000, 1000, 8) + ")";
        case 8: return (d.below(2) ? "sin(rad(" : "cos(rad(") + d.decimal(-720, 720, 5) + "))";
        default: return "deg(" + d.decimal(-10, 10, 8) + ")+" + d.decimal(0, 2, 3) + "^" + d.whole(2, 60);
    }
}

// The result as text that keeps every bit: 16 hex digits, or the error.
std::string result(const std::string& text) {
    NullBuffer buffer;
    std::ostream trace(&buffer);
    const auto outcome = math_lib::evaluate(text, trace);
    if (const auto* value = std::get_if<double>(&outcome)) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, value, sizeof bits);
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016" PRIx64, bits);
        return hex;
    }
    return "error " + math_lib::to_string(std::get<math_lib::CalcError>(outcome));
}

// Doubles in an order where neighbours are one apart; NaN is never passed.
std::int64_t ordered(std::uint64_t bits) {
    const auto magnitude = static_cast<std::int64_t>(bits & 0x7fffffffffffffffULL);
    return (bits >> 63) ? -magnitude : magnitude;
}

// How many doubles apart two results are; -1 when they are not comparable
// (an error against a number, or a NaN against anything else).
std::int64_t units_apart(const std::string& a, const std::string& b) {
    if (a == b) return 0;
    if (a.size() != 16 || b.size() != 16) return -1;
    const std::uint64_t x = std::stoull(a, nullptr, 16);
    const std::uint64_t y = std::stoull(b, nullptr, 16);
    const auto is_nan = [](std::uint64_t v) {
        return (v & 0x7ff0000000000000ULL) == 0x7ff0000000000000ULL && (v << 12);
    };
    if (is_nan(x) && is_nan(y)) return 0;
    if (is_nan(x) || is_nan(y)) return -1;
    const std::int64_t d = ordered(x) - ordered(y);
    return d < 0 ? -d : d;
}

int write(const char* path) {
    std::ofstream out(path, std::ios::binary);
    Draw draw(20261217);
    for (int i = 0; i < kCount; ++i) {
        const std::string text = expression(draw);
        out << text << '\t' << result(text) << '\n';
    }
    out.close();
    if (!out) {
        std::cerr << "cannot write " << path << '\n';
        return 1;
    }
    std::cout << kCount << " results written\n";
    return 0;
}

int compare(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << path << '\n';
        return 1;
    }
    std::string line;
    long total = 0, same = 0, one_unit = 0, two_units = 0, further = 0;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        const std::string text = line.substr(0, tab);
        const std::string expected = line.substr(tab + 1);
        const std::string got = result(text);
        const std::int64_t apart = units_apart(got, expected);
        ++total;
        if (apart == 0) {
            ++same;
        } else if (apart == 1) {
            ++one_unit;
        } else if (apart == 2) {
            ++two_units;
            std::cout << text << ": " << got << " here, " << expected << " expected (2 units)\n";
        } else {
            if (++further <= 20) std::cout << text << ": " << got << " here, " << expected << " expected\n";
        }
    }
    std::cout << total << " expressions: " << same << " identical, " << one_unit
              << " one unit in the last place apart, " << two_units << " two units apart, " << further
              << " further apart\n";
    return total >= 100000 && further == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) return write(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "compare") == 0) return compare(argv[2]);
    std::cerr << "usage: math_lib_corpus write|compare FILE\n";
    return 2;
}
