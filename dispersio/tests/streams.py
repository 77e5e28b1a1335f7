"""Feeds the same numbers to dispersio in many ways and checks that the result
is the same bits each time: through a pipe and from a regular file, with
line feeds, CRLF line ends, spaces, tabs and non-ASCII white space between
them. Then checks the peak memory: at most 1.1 × 8 bytes per number plus
16 MB, whatever separates the numbers.

Usage: streams.py PATH_TO_DISPERSIO [--no-memory]
"""

import math
import os
import random
import subprocess
import sys
import tempfile

import cases
import exact


def numbers(rng, count):
    """Numbers as people and programs write them: shortest forms of doubles
    of many sizes, fixed decimals, integers, exponents."""
    shapes = [
        lambda: repr(rng.gauss(0.0, 1.0)),
        lambda: repr(rng.uniform(-1, 1) * 10.0 ** rng.randint(-30, 30)),
        lambda: repr(math.ldexp(rng.uniform(-1, 1), rng.randint(-1070, 400))),
        lambda: f"{rng.uniform(-1000, 1000):.{rng.randint(0, 9)}f}",
        lambda: str(rng.randint(-10**6, 10**6)),
        lambda: f"{rng.uniform(-1, 1):.{rng.randint(1, 18)}e}",
        lambda: "+" + str(rng.randint(0, 999)) + "." + "0" * rng.randint(0, 25) + str(rng.randint(1, 9)),
    ]
    weights = [8, 4, 1, 3, 2, 2, 1]
    return [rng.choices(shapes, weights)[0]() for _ in range(count)]


def same_bits(program, rng, failures):
    """One list of numbers, every separator and both kinds of input."""
    for count in (2, 3, 50, 2000, 200_000):
        tokens = numbers(rng, count)
        finite = [float(t) for t in tokens]
        expected = exact.display(exact.sample_standard_deviation(finite)).encode() + b"\n"
        separators = {
            "line feeds": "\n", "CRLF": "\r\n", "spaces": " ", "tabs and spaces": "\t ",
            "no-break spaces": "\u00a0", "ideographic spaces": "\u3000", "line separators": "\u2028",
        }
        for name, separator in separators.items():
            data = (separator.join(tokens) + separator).encode()
            for as_file in (False, True):
                result = cases.run(program, data, as_file)
                got = (result.stdout, result.stderr, result.returncode)
                if got != (expected, b"", 0):
                    failures.append(f"{count} numbers, {name}, {'file' if as_file else 'pipe'}: "
                                    f"expected {expected!r}, got {got!r:.200}")


TIME = "/usr/bin/time"


def bounded_memory(program, failures):
    """The peak resident set, as GNU time reports it: a process started by
    Python itself would count Python's own memory, inherited at the fork."""
    if not os.access(TIME, os.X_OK):
        print(f"peak memory not checked: {TIME} is missing")
        return
    count = 2_000_000
    rng = random.Random(4)
    tokens = [repr(rng.gauss(0.0, 1.0)) for _ in range(count)]
    limit = 1.1 * 8 * count + 16 * 2**20
    for name, separator in (("line feeds", "\n"), ("ideographic spaces", "\u3000"), ("next lines", "\u0085")):
        data = separator.join(tokens).encode()
        with tempfile.TemporaryFile() as f:
            f.write(data)
            f.seek(0)
            result = subprocess.run([TIME, "-f", "%M", program], stdin=f, capture_output=True)
        peak = int(result.stderr.split()[-1]) * 1024
        if peak > limit or result.returncode != 0:
            failures.append(f"{count} numbers ({len(data) / 1e6:.0f} MB) separated by {name}: "
                            f"peak {peak / 2**20:.1f} MiB, at most {limit / 2**20:.1f} MiB allowed; "
                            f"output {result.stdout!r}")


def main():
    program = sys.argv[1]
    failures = []
    same_bits(program, random.Random(9), failures)
    if "--no-memory" not in sys.argv:
        bounded_memory(program, failures)
    for failure in failures:
        print(failure)
    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
