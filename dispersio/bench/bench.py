"""Times dispersio against `datamash -W sstdev 1` on the same file of
10,000,000 numbers, in the same run (the medians of five runs each), and
dispersio through a pipe too; checks dispersio's result against the exact
value. Called by bench.sh.

Usage: bench.py PATH_TO_DISPERSIO
"""

import os
import random
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import exact  # noqa: E402

COUNT = 10_000_000
SEED = 1
DATA = f"/tmp/dispersio-bench-{COUNT}-{SEED}.txt"
ROUNDS = 5
GOAL = 5.0


def generate():
    """Normally distributed values in their shortest form, one per line
    (about 196 MB); the exact result is kept beside the file."""
    if os.path.exists(DATA) and os.path.exists(DATA + ".exact"):
        return
    print(f"generating {DATA} ...", flush=True)
    rng = random.Random(SEED)
    values = [rng.gauss(0.0, 1.0) for _ in range(COUNT)]
    partial = DATA + ".partial"
    with open(partial, "w") as f:
        for start in range(0, COUNT, 100_000):
            f.write("\n".join(map(repr, values[start:start + 100_000])) + "\n")
    with open(DATA + ".exact", "w") as f:
        f.write(repr(exact.sample_standard_deviation(values)) + "\n")
    os.replace(partial, DATA)


def timed(command):
    with open(DATA, "rb") as stdin:
        start = time.perf_counter()
        result = subprocess.run(command, stdin=stdin, capture_output=True, check=True)
        return time.perf_counter() - start, result.stdout.decode().strip()


def timed_through_pipe(command):
    """The same input written into a pipe by cat."""
    start = time.perf_counter()
    writer = subprocess.Popen(["cat", DATA], stdout=subprocess.PIPE)
    result = subprocess.run(command, stdin=writer.stdout, capture_output=True, check=True)
    writer.stdout.close()
    writer.wait()
    return time.perf_counter() - start, result.stdout.decode().strip()


def main():
    program = sys.argv[1]
    generate()
    expected = float(open(DATA + ".exact").read())
    size = os.path.getsize(DATA)
    # Reading the file from the page cache (the first read also fills it).
    read_time = min(timed(["dd", "of=/dev/null", "bs=1M", "status=none"])[0] for _ in range(3))

    runs = (("datamash", timed, ["datamash", "-W", "sstdev", "1"]), ("dispersio", timed, [program]),
            ("dispersio through a pipe", timed_through_pipe, [program]))
    times = {name: [] for name, _, _ in runs}
    outputs = {}
    for _ in range(ROUNDS):
        for name, run, command in runs:
            seconds, output = run(command)
            times[name].append(seconds)
            outputs[name] = output

    got = float(outputs["dispersio"])
    ulps = exact.ulps_apart(got, expected)
    print(f"input: {COUNT:,} numbers, {size / 1e6:.0f} MB ({DATA}); reading it: {read_time:.3f} s")
    print(f"exact sample standard deviation: {exact.display(expected)}")
    for name in times:
        runs = " ".join(f"{t:.3f}" for t in times[name])
        print(f"{name:25}  best {min(times[name]):.3f} s  median {statistics.median(times[name]):.3f} s  "
              f"(runs: {runs})  result {outputs[name]}")
    median = {name: statistics.median(t) for name, t in times.items()}
    best = min(times["datamash"]) / min(times["dispersio"])
    ratio = median["datamash"] / median["dispersio"]
    pipe = median["dispersio through a pipe"] / median["dispersio"]
    print(f"dispersio is {ratio:.2f}x faster than datamash (median against median), {best:.2f}x (best against best)")
    print(f"through a pipe dispersio takes {pipe:.2f}x its time from the file (medians)")
    print(f"dispersio's result is {ulps} unit(s) in the last place from the exact value")
    same = outputs["dispersio"] == outputs["dispersio through a pipe"]
    print(f"goal (median at least {GOAL:.0f}x, within 1 unit in the last place, the same result through a pipe): "
          f"{'met' if ratio >= GOAL and ulps <= 1 and same else 'not met'}")

if __name__ == "__main__":
    main()
