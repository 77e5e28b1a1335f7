// The numbers that dispersio accepts.
#pragma once

#include <cstddef>
#include <string_view>

namespace dispersio {

// Converts `token` when the whole of it is a number:
// - an optional sign, "+" or "-";
// - then a decimal numeral: ASCII digits, optionally a point and more digits,
//   at least one digit in all ("5", "5.", ".5"), optionally followed by an
//   exponent: "e" or "E", an optional sign and at least one digit;
// - or one of the words "inf", "infinity", "nan" in any case.
// A numeral is rounded to the nearest double, ties to even; one too large for
// any finite double gives an infinity and one that rounds to zero a zero, of
// its sign. Returns false, leaving `value` alone, for any other text.
// `readable` is how many bytes from token.data() may be read, at least
// token.size(); from 32 on, a token of up to 32 bytes is checked as one block.
bool parse_number(std::string_view token, std::size_t readable, double& value);

// The quick path for the common token, a short run of ASCII digits, points,
// exponent marks and signs. Reads the 32 bytes from `p`. When fewer than 32
// such characters from `p` are followed by ASCII white space, they are a
// whole token: returns its length and sets `numeral`, and for a numeral
// `value`, as parse_number would. Otherwise returns 0 and the token needs
// parse_number.
std::size_t parse_short_numeral(const char* p, double& value, bool& numeral);

// The quickest path, for the most common token: an optional sign, at most 19
// digits with at most one point among them (at most 7 digits before it), and
// no exponent. Reads the 32 bytes from `p`. When such a token starts at `p` and
// ASCII white space follows it, sets `value` as parse_number would and
// returns its length; otherwise returns 0.
std::size_t parse_plain_numeral(const char* p, double& value);

}  // namespace dispersio
