"""Measures from outside, in the X server it runs in, how fast programs start
and answer keys and how much memory the calculator holds, alternating
between the programs in one run so that all figures share the machine's
noise.

Every program runs in two modes: "plain", with no accessibility bus and no
Qt accessibility variables at all, and "listening", with an AT-SPI client
(atspi_listener.py) listening for every object and focus event on a private
accessibility bus, started before any window as a screen reader that starts
with the desktop, and the program started with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.

A piece is one element the calculator's expression view shows: a number or
an operator. Typing digits one after another grows one number piece, so the
keys typed alternate a digit and "-" (1-2-3-...): each key adds one piece,
and N keys make N pieces.

Per round, each program in each mode in turn (the order rotates from round
to round), in a window of its own:
  start -> map          process start to the MapNotify of its top-level window
  start -> first frame  process start to the first Damage event on the window
                        after which the window is not of one colour
  peak RSS              VmHWM once the window has been up for a moment
  key -> damage         an XTest key press to the first Damage event on the
                        window, each press after 150 ms without damage: for a
                        calculator (--calculator) --keys presses at each
                        count of pieces in --pieces, the pieces in between
                        typed key after key, each once the one before has
                        drawn; a program without an expression gets
                        --keys digits on a fresh window, and that figure
                        stands in every row (the bare Qt window's is the
                        floor the calculator is held to)
Then, per memory round, each calculator in each mode in a window of its own:
typing --chars characters (200, 400, 800) one after another, each count
followed by Delete (which empties the expression), key after key as above:
  heap in use           glibc's, read through gdb (malloc_stats) once the
                        window is quiet after each count and after the last
                        Delete
  resident              VmRSS at the same moments
  CPU to type them      utime + stime of the program over all that typing

   latency.py [options] --calculator LABEL=COMMAND... [LABEL=COMMAND...]
The first calculator is the one the ratios are taken of. The run prints
medians per program and mode, the ratios of the first calculator to every
other program, and for memory and CPU the differences too."""
import argparse
import contextlib
import os
import re
import shlex
import signal
import statistics
import subprocess
import sys
import time
from collections import defaultdict

from xserver import TIMEOUT, Server

SETTLE = 0.300    # after the first frame, before memory and keys
MODES = {
    "plain": "no accessibility bus",
    "listening": "an AT-SPI client listening for object and focus events",
}
# Whatever the caller had, plain mode has none of them.
ACCESSIBILITY_VARIABLES = ("AT_SPI_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY")


def status_mb(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    return float("nan")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime, the 14th and 15th fields; the 3rd is the first after the name.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def heap_in_use_mb(pid, stderr_path):
    """glibc's bytes in use over every arena and mmapped chunk: gdb makes the
    program print malloc_stats to its standard error, a file read here. Only
    libc's symbols are loaded, which keeps the pause short."""
    offset = os.path.getsize(stderr_path)
    subprocess.run(["gdb", "-nx", "-batch", "-ex", "set debuginfod enabled off", "-ex", "set auto-solib-add off",
                    "-ex", f"attach {pid}", "-ex", r"sharedlibrary libc\.so", "-ex", "call (void)malloc_stats()",
                    "-ex", "detach"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120)
    with open(stderr_path, errors="replace") as stderr:
        stderr.seek(offset)
        printed = stderr.read()
    found = re.search(r"Total \(incl\. mmap\):\s*system bytes\s*=\s*\d+\s*in use bytes\s*=\s*(\d+)", printed)
    if not found:
        sys.exit(f"gdb could not read the heap of process {pid} (is gdb installed, may it attach?)")
    return int(found.group(1)) / (1 << 20)


class Keys:
    """The keys that grow an expression one piece each, and Delete."""

    def __init__(self, server):
        self.digits = [server.keycode(str(d)) for d in range(1, 10)]
        self.minus = server.keycode("minus")
        self.delete = server.keycode("Delete")

    def piece(self, index):
        """The key that adds the piece at this index (counted from 0)."""
        return self.minus if index % 2 else self.digits[index // 2 % 9]

    def pieces(self, start, count):
        return [self.piece(index) for index in range(start, start + count)]


class Listener:
    """The listening AT-SPI client, in a session bus of its own."""

    def __init__(self, runtime):
        here = os.path.dirname(os.path.abspath(__file__))
        env = {k: v for k, v in os.environ.items() if k not in ACCESSIBILITY_VARIABLES + ("DISPLAY",)}
        self.log = os.path.join(runtime, "listener.log")
        with open(self.log, "w") as log:
            self.process = subprocess.Popen(
                ["dbus-run-session", "--", "/usr/bin/python3", os.path.join(here, "atspi_listener.py")],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log, text=True, env=env)
        self.address = self._line("address: ")

    def _line(self, prefix):
        for line in self.process.stdout:
            if line.startswith(prefix):
                return line[len(prefix):].strip()
        with open(self.log) as log:
            sys.exit(f"the listening AT-SPI client ended without {prefix.strip()}\n{log.read()}")

    def stop(self):
        """The number of events it received."""
        self.process.stdin.close()
        events = self._line("events: ")
        self.process.wait(10)
        return int(events)


class Program:
    def __init__(self, index, label, command, calculator):
        self.index, self.label, self.command, self.calculator = index, label, command, calculator
        self.figures = {mode: defaultdict(list) for mode in MODES}
        self.lost = dict.fromkeys(MODES, 0)

    @contextlib.contextmanager
    def running(self, server, mode, env, runtime):
        """Starts the program, waits for its first frame and a quiet moment;
        yields the process, its window, the map and first-frame times in ms
        and the file of its standard error."""
        stderr_path = os.path.join(runtime, f"program-{self.index}.stderr")
        started = time.monotonic()
        with open(stderr_path, "w") as stderr:
            process = subprocess.Popen(self.command, stdout=subprocess.DEVNULL, stderr=stderr, env=env)
        try:
            window, mapped = server.mapped_window(started + 10)
            if window is None:
                sys.exit(f"{self.label} ({mode}): no window was mapped")
            frame = window.first_frame(started + 10)
            if frame is None:
                sys.exit(f"{self.label} ({mode}): the window stayed blank")
            window.wait_quiet(SETTLE)
            window.focus()
            yield process, window, (mapped - started) * 1000, (frame - started) * 1000, stderr_path
        finally:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def latency_round(self, server, mode, env, runtime, keys, args):
        figures = self.figures[mode]
        with self.running(server, mode, env, runtime) as (process, window, mapped, frame, _):
            figures["start_map"].append(mapped)
            figures["start_frame"].append(frame)
            figures["rss"].append(status_mb(process.pid, "VmHWM"))
            if not self.calculator:
                # Digits: the keys every program without an expression shows.
                self._presses(figures["key 0"], mode, window, [keys.digits[i % 9] for i in range(args.keys)])
                return
            typed = 0
            for pieces in args.pieces:
                self.lost[mode] += window.type(keys.pieces(typed, pieces - typed))
                if not self._presses(figures[f"key {pieces}"], mode, window, keys.pieces(pieces, args.keys)):
                    return
                typed = pieces + args.keys

    def _presses(self, figure, mode, window, keycodes):
        for keycode in keycodes:
            ms = window.press(keycode)
            if ms is None:
                # A program that ignored one key (xcalc with a full display,
                # say) ignores the rest: they are not waited for.
                self.lost[mode] += 1
                return False
            figure.append(ms)
        return True

    def memory_round(self, server, mode, env, runtime, keys, args):
        figures = self.figures[mode]
        with self.running(server, mode, env, runtime) as (process, window, _, _, stderr_path):
            cpu = 0.0

            def type_and_read(keycodes, after):
                nonlocal cpu
                before = cpu_seconds(process.pid)
                self.lost[mode] += window.type(keycodes)
                window.wait_quiet(0.3, 30)
                cpu += cpu_seconds(process.pid) - before
                if after:
                    figures[f"heap {after}"].append(heap_in_use_mb(process.pid, stderr_path))
                    figures[f"resident {after}"].append(status_mb(process.pid, "VmRSS"))

            for count in args.chars:
                type_and_read(keys.pieces(0, count), count)
                type_and_read([keys.delete], "delete" if count == args.chars[-1] else None)
            figures["cpu"].append(cpu)

    def median(self, mode, name):
        # A program without an expression answers every key as a fresh one.
        if name.startswith("key ") and not self.calculator:
            name = "key 0"
        values = self.figures[mode][name]
        return statistics.median(values) if values else float("nan")


def key_figures(args):
    return [(f"key {p}", f"key -> damage, {p} pieces (ms)") for p in args.pieces] + [
        ("start_map", "start -> map (ms)"),
        ("start_frame", "start -> first frame (ms)"),
        ("rss", "peak RSS after start (MB)"),
    ]


def memory_figures(args):
    moments = [(str(c), f"{c} characters") for c in args.chars] + [("delete", "the last Delete")]
    return [(f"{kind} {key}", f"{title} after {moment} (MB)")
            for kind, title in (("heap", "heap in use"), ("resident", "resident"))
            for key, moment in moments] + [("cpu", "CPU to type them all (s)")]


def print_table(title, columns, rows):
    """rows: (row title, values per column); nan prints as n/a."""
    width = max(12, *(len(c) + 2 for c in columns))
    print(f"\n{title}")
    print(" " * 44 + "".join(f"{c:>{width}}" for c in columns))
    for name, values in rows:
        print(f"{name:<44}" + "".join(f"{v:>{width}.2f}" for v in values).replace("nan", "n/a"))


def report(programs, args, events):
    ours = programs[0]
    calculators = [p for p in programs if p.calculator]
    print(f"\n{args.rounds} rounds of {args.keys} measured keys per figure; "
          f"{args.memory_rounds} memory rounds; medians")
    for mode, description in MODES.items():
        figures = key_figures(args)
        print_table(f"{mode}: {description}", [p.label for p in programs],
                    [(title, [p.median(mode, name) for p in programs]) for name, title in figures])
        print_table(f"{mode}: ratios {ours.label} / other", [p.label for p in programs[1:]],
                    [(title, [ours.median(mode, name) / p.median(mode, name) for p in programs[1:]])
                     for name, title in figures])
        if not args.memory_rounds:
            continue
        figures = memory_figures(args)
        print_table(f"{mode}: memory and CPU", [p.label for p in calculators],
                    [(title, [p.median(mode, name) for p in calculators]) for name, title in figures])
        for kind, compare in (("ratios", lambda a, b: a / b), ("differences", lambda a, b: a - b)):
            print_table(f"{mode}: {kind} {ours.label} to other", [p.label for p in calculators[1:]],
                        [(title, [compare(ours.median(mode, name), p.median(mode, name)) for p in calculators[1:]])
                         for name, title in figures])
    lost = ", ".join(f"{p.label} {mode} {p.lost[mode]}" for p in programs for mode in MODES if p.lost[mode])
    print(f"\nkeys left without damage for {TIMEOUT * 1000:.0f} ms: {lost or 'none'}")
    print(f"events the listening client received: {events}")


def counts(text):
    return [int(c) for c in text.split(",")]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--keys", type=int, default=9, help="measured presses per figure and round")
    parser.add_argument("--pieces", type=counts, default=[0, 200, 400], help="e.g. 0,200,400")
    parser.add_argument("--memory-rounds", type=int, default=3)
    parser.add_argument("--chars", type=counts, default=[200, 400, 800], help="e.g. 200,400,800")
    parser.add_argument("--calculator", action="append", default=[], metavar="LABEL=COMMAND", required=True)
    parser.add_argument("programs", nargs="*", metavar="LABEL=COMMAND")
    args = parser.parse_args()
    if args.pieces[0] != 0 or any(b - a < args.keys for a, b in zip(args.pieces, args.pieces[1:])):
        parser.error("--pieces must start at 0 and grow by at least --keys each time")
    programs = [Program(index, label, shlex.split(command), index < len(args.calculator))
                for index, (label, command) in enumerate(
                    p.split("=", 1) for p in args.calculator + args.programs)]
    runtime = os.environ["XDG_RUNTIME_DIR"]
    plain = {k: v for k, v in os.environ.items() if k not in ACCESSIBILITY_VARIABLES}
    server = Server()
    keys = Keys(server)
    listener = Listener(runtime)
    envs = {"plain": plain,
            "listening": dict(plain, DBUS_SESSION_BUS_ADDRESS=listener.address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")}
    began = time.monotonic()
    try:
        for measure, rounds, pool in (("latency_round", args.rounds, programs),
                                      ("memory_round", args.memory_rounds, [p for p in programs if p.calculator])):
            runs = [(program, mode) for program in pool for mode in MODES]
            for round_index in range(rounds):
                shift = round_index % len(runs)
                for program, mode in runs[shift:] + runs[:shift]:
                    getattr(program, measure)(server, mode, envs[mode], runtime, keys, args)
                print(f"{measure.replace('_', ' ')} {round_index + 1}/{rounds} at {time.monotonic() - began:.0f} s",
                      file=sys.stderr, flush=True)
    finally:
        events = listener.stop()
    report(programs, args, events)


main()
