"""Runs dispersio on a few thousand generated inputs and compares each result
with the correctly rounded exact sample standard deviation: none may be more
than one unit in the last place away, and each must be printed in the
positional shortest form.

Usage: accuracy.py PATH_TO_DISPERSIO [COUNT]
"""

import math
import os
import random
import struct
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import exact


def ulp_steps(x, steps):
    for _ in range(abs(steps)):
        x = math.nextafter(x, math.inf if steps > 0 else -math.inf)
    return x


def spread(rng):
    """Values of any size and sign, up to near the largest double."""
    return [rng.uniform(-1, 1) * 10.0 ** rng.randint(-300, 307) for _ in range(rng.randint(2, 8))]


def one_scale(rng):
    scale = 10.0 ** rng.uniform(-300, 300)
    return [rng.uniform(-1, 1) * scale for _ in range(rng.choice([2, 3, 4, 10, 100, 1000]))]


def narrow(rng):
    """Values close together far from zero: the variance is tiny against the mean²."""
    mean = rng.choice([-1, 1]) * 10.0 ** rng.uniform(-200, 200)
    width = abs(mean) * 10.0 ** rng.uniform(-15.5, -3)
    return [rng.gauss(mean, width) for _ in range(rng.choice([2, 3, 5, 20, 500]))]


def neighbours(rng):
    """A value and its nearest neighbours, a few units in the last place apart."""
    base = rng.uniform(0.5, 1) * 2.0 ** rng.randint(-1000, 1000)
    return [ulp_steps(base, rng.randint(-3, 3)) for _ in range(rng.choice([2, 3, 4, 9, 100]))]


def integers(rng):
    limit = 2 ** rng.randint(1, 53)
    return [float(rng.randint(-limit, limit)) for _ in range(rng.choice([2, 3, 6, 50]))]


def short_decimals(rng):
    return [round(rng.uniform(-1000, 1000), rng.randint(0, 6)) for _ in range(rng.choice([2, 3, 7, 30]))]


def subnormal(rng):
    return [rng.randint(-2**20, 2**20) * 5e-324 for _ in range(rng.choice([2, 3, 10]))]


def huge(rng):
    return [rng.uniform(-1, 1) * 1.7976931348623157e308 for _ in range(rng.choice([2, 3, 10]))]


def bit_patterns(rng):
    values = []
    while len(values) < rng.choice([2, 3, 5]):
        x = struct.unpack("<d", rng.getrandbits(64).to_bytes(8, "little"))[0]
        if math.isfinite(x):
            values.append(x)
    return values


GENERATORS = [spread, one_scale, narrow, neighbours, integers, short_decimals, subnormal, huge, bit_patterns]


def check(program, values):
    text = "\n".join(repr(x) for x in values) + "\n"
    result = subprocess.run([program], input=text.encode(), capture_output=True)
    expected = exact.sample_standard_deviation(values)
    if result.returncode != 0 or result.stderr:
        return None, f"{values!r:.200}: status {result.returncode}, {result.stderr!r}"
    printed = result.stdout.decode()
    got = float(printed)
    if printed != exact.display(got) + "\n":
        return None, f"{values!r:.200}: printed {printed!r}, not the form of {got!r}"
    if math.isinf(expected) or math.isinf(got):
        return (0 if got == expected else math.inf), f"{values!r:.200}: {got!r} for {expected!r}"
    return exact.ulps_apart(got, expected), f"{values!r:.200}: {got!r} for {expected!r}"


def main():
    program = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    rng = random.Random(20240611)
    inputs = [GENERATORS[i % len(GENERATORS)](rng) for i in range(count)]
    with ThreadPoolExecutor(max_workers=min(16, os.cpu_count() or 4)) as pool:
        results = list(pool.map(lambda values: check(program, values), inputs))
    failures = [text for steps, text in results if steps is None or steps > 1]
    one_off = sum(1 for steps, _ in results if steps == 1)
    for text in failures[:20]:
        print(text)
    print(f"{count} inputs: {count - one_off - len(failures)} correctly rounded, {one_off} one unit "
          f"in the last place off, {len(failures)} further off or failed")
    print(f"{count - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
