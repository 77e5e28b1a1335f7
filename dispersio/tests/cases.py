"""Runs dispersio on a table of standard inputs and checks standard output,
standard error and the exit status of each, with standard input both a pipe
and a regular file.

Usage: cases.py PATH_TO_DISPERSIO
"""

import os
import subprocess
import sys
import tempfile

import exact

NEED = b"Need >=2 numbers on stdin\n"
NOT_UTF8 = b"Failed to read from stdin: stream did not contain valid UTF-8\n"


def ok(text):
    return (text.encode() + b"\n", b"", 0)


def invalid(token):
    return (b"", b"Invalid number in input: '" + token + b"'\n", 1)


def fails(message):
    return (b"", message, 1)


# The 25 code points of the Unicode White_Space property.
WHITE_SPACE = [chr(c) for c in range(0x09, 0x0E)] + [
    " ", "\u0085", "\u00a0", "\u1680", *[chr(c) for c in range(0x2000, 0x200B)],
    "\u2028", "\u2029", "\u202f", "\u205f", "\u3000",
]
assert len(WHITE_SPACE) == 25

CASES = [
    # What the numbers give.
    (b"1 2", ok("0.7071067811865476")),
    (b"1 2 3 4", ok("1.2909944487358056")),
    (b"2 4 4 4 5 5 7 9", ok("2.138089935299395")),
    (b"10 20 30", ok("10")),
    (b"-100 0 100", ok("100")),
    (b"5 5", ok("0")),
    (b"0.1 0.1 0.1", ok("0")),
    (b"0.3 0.3 0.3", ok("0")),
    (b"0.7 0.7 0.7", ok("0")),
    (b"1000000001 1000000002 1000000003", ok("1")),
    (b"1e-7 2e-7", ok("0.00000007071067811865474")),
    (b"1e20 3e20", ok("141421356237309510000")),
    (b"1e200 1e200", ok("0")),
    (b"1e300 -1e300", ok("14142135623730952" + "0" * 284)),
    (b"1.7e308 -1.7e308", ok("inf")),
    (b"5e-324 1e-323", ok(exact.display(exact.sample_standard_deviation([5e-324, 1e-323])))),
    (b"inf 1", ok("NaN")),
    (b"nan 1", ok("NaN")),
    (b"1 -inf", ok("NaN")),
    (b"1e400 1", ok("NaN")),
    (b"-1e400 1e400", ok("NaN")),
    (b"1e-400 -1e-400", ok("0")),
    (b"-0 -0", ok("0")),
    (b"-0 0", ok("0")),
    (b"+5 -5.0e0", ok("7.0710678118654755")),
    # The grammar.
    (b"+5 5", ok("0")),
    (b"5. 6", ok("0.7071067811865476")),
    (b".5 1.5", ok("0.7071067811865476")),
    (b"-.5 .5", ok("0.7071067811865476")),
    (b"1.e+5 1E5 100000", ok("0")),
    (b"1e5 1E-5", ok("70710.67811158368")),
    (b"inf INF", ok("NaN")),
    (b"INFINITY 1", ok("NaN")),
    (b"-Infinity +inf", ok("NaN")),
    (b"NaN -nan", ok("NaN")),
    (b"1.7976931348623157e308 1.7976931348623159e308", ok("NaN")),
    (b"0.000000000000000000000000000000000000000000000000001e330 1e279", ok("0")),
    (b"00000000000000000000000000000000000000001 1.000000000000000000000000000000000000001", ok("0")),
    (b"1e 2", invalid(b"1e")),
    (b"1e+ 2", invalid(b"1e+")),
    (b"1e- 2", invalid(b"1e-")),
    (b"e5 2", invalid(b"e5")),
    (b". 2", invalid(b".")),
    (b".e5 2", invalid(b".e5")),
    (b"- 2", invalid(b"-")),
    (b"+ 2", invalid(b"+")),
    (b"2 -", invalid(b"-")),
    (b"+-5 2", invalid(b"+-5")),
    (b"--5 2", invalid(b"--5")),
    (b"5- 2", invalid(b"5-")),
    (b"1-e5 2", invalid(b"1-e5")),
    (b"1e5-1 2", invalid(b"1e5-1")),
    (b"1e5e5 2", invalid(b"1e5e5")),
    (b"1.2.3 2", invalid(b"1.2.3")),
    (b"nan(1) 2", invalid(b"nan(1)")),
    (b"nan() 2", invalid(b"nan()")),
    (b"infinit 2", invalid(b"infinit")),
    (b"infinityy 2", invalid(b"infinityy")),
    (b"+-inf 2", invalid(b"+-inf")),
    (b"0x10 2", invalid(b"0x10")),
    (b"1_000 2", invalid(b"1_000")),
    (b"1,5 2", invalid(b"1,5")),
    (b"1d 2", invalid(b"1d")),
    ("\u0661 2".encode(), invalid("\u0661".encode())),
    ("1\u00e9 2".encode(), invalid("1\u00e9".encode())),
    (b"1 2 0x10 xyz", invalid(b"0x10")),
    (b"1 abc 2 xyz", invalid(b"abc")),
    (b"1.000000000000000000000000000000000000001x 2", invalid(b"1.000000000000000000000000000000000000001x")),
    (b"-" * 40 + b" 2", invalid(b"-" * 40)),
    # The count comes before the conversion.
    (b"", fails(NEED)),
    (b" \t\r\n ", fails(NEED)),
    ("\u3000\u00a0".encode(), fails(NEED)),
    (b"abc", fails(NEED)),
    (b"  7  ", fails(NEED)),
    # Input that is not UTF-8 fails before anything else.
    (b"\xff 1 2", fails(NOT_UTF8)),
    (b"1 2 \xc3", fails(NOT_UTF8)),
    (b"abc def \x80", fails(NOT_UTF8)),
    (b"1 \xc0\xaf 2", fails(NOT_UTF8)),  # overlong
    (b"1 \xe0\x80\xaf 2", fails(NOT_UTF8)),  # overlong
    (b"1 \xed\xa0\x80 2", fails(NOT_UTF8)),  # surrogate
    (b"1 \xf4\x90\x80\x80 2", fails(NOT_UTF8)),  # beyond U+10FFFF
    (b"1 \xf5\x80\x80\x80 2", fails(NOT_UTF8)),
    (b"1 \xe2\x80 2", fails(NOT_UTF8)),  # cut short
    (b"1 2" + b" " * 100 + b"\xe3\x80", fails(NOT_UTF8)),
    # Byte-order mark and zero-width space belong to tokens.
    (b"\xef\xbb\xbf1 2", invalid(b"\xef\xbb\xbf1")),
    ("1\u200b2 3".encode(), invalid("1\u200b2".encode())),
    ("1 2\u200b".encode(), invalid("2\u200b".encode())),
    # Separators.
    (b"1\t2", ok("0.7071067811865476")),
    (b"1\r\n2\r\n", ok("0.7071067811865476")),
    (b"\n\n1\n\n\n2\n\n", ok("0.7071067811865476")),
    ("1\u00a02".encode(), ok("0.7071067811865476")),
    ("1\u30002".encode(), ok("0.7071067811865476")),
    ("\u30001\u3000\u30002\u3000".encode(), ok("0.7071067811865476")),
    *[(("1" + space + "2").encode(), ok("0.7071067811865476")) for space in WHITE_SPACE],
    ("".join(WHITE_SPACE).join(["", "1", "2", "3", "4", ""]).encode(), ok("1.2909944487358056")),
    # Long inputs: tokens across block edges, many tokens.
    (b" ".join([b"1", b"2"] * 50000), ok(exact.display(exact.sample_standard_deviation([1.0, 2.0] * 50000)))),
    ("\u00a0".join(["1", "2", "3"] * 30000).encode(),
     ok(exact.display(exact.sample_standard_deviation([1.0, 2.0, 3.0] * 30000)))),
    (b"1 " * 200000 + b"x", invalid(b"x")),
    (b"1 " * 200000 + b"\xff", fails(NOT_UTF8)),
]


def run(program, stdin_bytes, as_file, **streams):
    if as_file:
        with tempfile.TemporaryFile() as f:
            f.write(stdin_bytes)
            f.seek(0)
            return subprocess.run([program], stdin=f, capture_output=True, **streams)
    return subprocess.run([program], input=stdin_bytes, capture_output=True, **streams)


def check(failures, name, result, expected):
    got = (result.stdout, result.stderr, result.returncode)
    if got != expected:
        failures.append(f"{name}:\n  expected {expected!r:.300}\n  got      {got!r:.300}")


def stream_failures(program):
    """Failed writes end with status 101 and a diagnostic on standard error."""
    failures = []
    with open("/dev/full", "wb") as full:
        result = subprocess.run([program], input=b"1 2", stdout=full, stderr=subprocess.PIPE)
    if result.returncode != 101 or b"failed printing to stdout: " not in result.stderr:
        failures.append(f"stdout /dev/full: {result.returncode} {result.stderr!r}")

    with open("/dev/full", "wb") as full:
        result = subprocess.run([program], input=b"abc", stdout=subprocess.PIPE, stderr=full)
    if result.returncode != 101 or result.stdout != b"":
        failures.append(f"stderr /dev/full: {result.returncode} {result.stdout!r}")

    # A closed pipe is a failed write too (the default action of SIGPIPE
    # would end the program without a status of its own).
    read_end, write_end = os.pipe()
    os.close(read_end)
    result = subprocess.run([program], input=b"1 2", stdout=write_end, stderr=subprocess.PIPE)
    os.close(write_end)
    if result.returncode != 101 or b"failed printing to stdout: " not in result.stderr:
        failures.append(f"closed stdout pipe: {result.returncode} {result.stderr!r}")

    # Standard input that cannot be read.
    directory = os.open("/", os.O_RDONLY)
    result = subprocess.run([program], stdin=directory, capture_output=True)
    os.close(directory)
    if (result.returncode, result.stdout) != (1, b"") or not result.stderr.startswith(
            b"Failed to read from stdin: ") or result.stderr.count(b"\n") != 1:
        failures.append(f"stdin a directory: {result.returncode} {result.stderr!r}")
    return failures


def main():
    program = sys.argv[1]
    failures = []
    count = 0
    for index, (stdin_bytes, expected) in enumerate(CASES):
        for as_file in (False, True):
            name = f"case {index} {stdin_bytes[:60]!r} ({'file' if as_file else 'pipe'})"
            check(failures, name, run(program, stdin_bytes, as_file), expected)
            count += 1
    failures += stream_failures(program)
    count += 4
    for failure in failures:
        print(failure)
    print(f"{count - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
