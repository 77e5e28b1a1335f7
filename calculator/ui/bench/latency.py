"""Measures from outside, in the X server it runs in, how fast programs start
and answer keys, alternating between them in one run so that all figures
share the machine's noise.

Per round, each program in turn (the order rotates from round to round):
  start -> map          process start to the MapNotify of its top-level window
  start -> first frame  process start to the first Damage event on the window
                        after which the window is not of one colour
  peak RSS              VmHWM once the window has been up for a moment
  key -> damage         an XTest key press to the first Damage event on the
                        window, each press after 150 ms without damage: first
                        on a fresh expression, then after typing up to
                        --pieces keys in all

   latency.py [--rounds N] [--keys K] [--pieces P] LABEL=COMMAND...
The first program is the one the ratios are taken of."""
import argparse
import os
import select
import shlex
import signal
import statistics
import subprocess
import sys
import time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import damage, xtest

QUIET = 0.150     # no damage for this long before each measured press
TIMEOUT = 1.0     # a press without damage in this long counts as lost
SETTLE = 0.300    # after the first frame, before memory and keys


class Server:
    def __init__(self):
        self.d = xdisplay.Display()
        if not self.d.has_extension("DAMAGE") or not self.d.has_extension("XTEST"):
            sys.exit("the X server lacks the DAMAGE or XTEST extension")
        self.d.damage_query_version()
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        # Damage on the root window reports drawing into every window on it.
        self.root.damage_create(damage.DamageReportRawRectangles)
        self.damage_event = self.d.extension_event.DamageNotify
        self.d.sync()

    def events(self, deadline):
        """The events that arrive until the deadline, each with the time it
        was read."""
        while True:
            while self.d.pending_events():
                event = self.d.next_event()
                yield time.monotonic(), event
            left = deadline - time.monotonic()
            if left <= 0:
                return
            select.select([self.d], [], [], left)

    def keycode(self, name):
        return self.d.keysym_to_keycode(XK.string_to_keysym(name))

    def key(self, kind, keycode):
        xtest.fake_input(self.d, kind, keycode)
        self.d.flush()


class Window:
    def __init__(self, server, window):
        self.server, self.window = server, window
        g = window.get_geometry()
        self.x, self.y, self.width, self.height = g.x, g.y, g.width, g.height

    def damaged_by(self, event):
        if event.type != self.server.damage_event:
            return False
        a = event.area
        return (a.x < self.x + self.width and self.x < a.x + a.width and
                a.y < self.y + self.height and self.y < a.y + a.height)

    def blank(self):
        data = self.window.get_image(0, 0, self.width, self.height, X.ZPixmap, 0xFFFFFFFF).data
        return data == data[:4] * (len(data) // 4)

    def next_damage(self, deadline):
        for at, event in self.server.events(deadline):
            if self.damaged_by(event):
                return at
        return None

    def wait_quiet(self, quiet=QUIET, longest=5.0):
        end = time.monotonic() + longest
        while time.monotonic() < end and self.next_damage(time.monotonic() + quiet) is not None:
            pass

    def focus(self):
        self.server.d.set_input_focus(self.window, X.RevertToPointerRoot, X.CurrentTime)
        xtest.fake_input(self.server.d, X.MotionNotify, x=self.x + self.width // 2, y=self.y + self.height // 2)
        self.server.d.sync()

    def press(self, keycode):
        """Milliseconds from a key press to the window's first damage, or None."""
        self.wait_quiet()
        started = time.monotonic()
        self.server.key(X.KeyPress, keycode)
        damaged = self.next_damage(started + TIMEOUT)
        self.server.key(X.KeyRelease, keycode)
        return None if damaged is None else (damaged - started) * 1000


def peak_rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return float("nan")


class Program:
    def __init__(self, label, command):
        self.label, self.command = label, command
        self.figures = {name: [] for name in FIGURES}
        self.lost = 0

    def round(self, server, keys, pieces):
        started = time.monotonic()
        process = subprocess.Popen(self.command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self._measure(server, process, started, keys, pieces)
        finally:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def _measure(self, server, process, started, keys, pieces):
        window = None
        for at, event in server.events(started + 10):
            if event.type == X.MapNotify and not event.override:
                window = Window(server, event.window)
                self.figures["start_map"].append((at - started) * 1000)
                break
        if window is None:
            sys.exit(f"{self.label}: no window was mapped")
        end = started + 10
        while True:
            at = window.next_damage(end)
            if at is None:
                sys.exit(f"{self.label}: the window stayed blank")
            if not window.blank():
                self.figures["start_frame"].append((at - started) * 1000)
                break
        window.wait_quiet(SETTLE)
        self.figures["rss"].append(peak_rss_mb(process.pid))
        window.focus()
        digits = [server.keycode(str(1 + i % 9)) for i in range(pieces)]
        self._presses("key_fresh", window, digits[:keys])
        for keycode in digits[keys:pieces - keys]:
            server.key(X.KeyPress, keycode)
            server.key(X.KeyRelease, keycode)
        window.wait_quiet(0.3, 10)
        self._presses("key_long", window, digits[pieces - keys:])

    def _presses(self, name, window, keycodes):
        for keycode in keycodes:
            ms = window.press(keycode)
            if ms is None:
                # A program that ignored one key (xcalc with a full display,
                # say) ignores the rest: they are not waited for.
                self.lost += 1
                return
            self.figures[name].append(ms)


FIGURES = {
    "key_fresh": "key -> damage, fresh (ms)",
    "key_long": "key -> damage, {pieces} pieces (ms)",
    "start_map": "start -> map (ms)",
    "start_frame": "start -> first frame (ms)",
    "rss": "peak RSS after start (MB)",
}


def median(values):
    return statistics.median(values) if values else float("nan")


def report(programs, args):
    width = max(12, *(len(p.label) + 1 for p in programs))
    print(f"{args.rounds} rounds, {args.keys} measured keys per round and figure; medians")
    print(" " * 36 + "".join(f"{p.label:>{width}}" for p in programs))
    for name, title in FIGURES.items():
        row = "".join(f"{median(p.figures[name]):>{width}.2f}" for p in programs).replace("nan", "n/a")
        print(f"{title.format(pieces=args.pieces):<36}{row}")
    first = programs[0]
    print(f"\nratios {first.label} / other")
    print(" " * 36 + "".join(f"{p.label:>{width}}" for p in programs[1:]))
    for name, title in FIGURES.items():
        ours = median(first.figures[name])
        row = "".join(f"{ours / median(p.figures[name]):>{width}.2f}" for p in programs[1:]).replace("nan", "n/a")
        print(f"{title.format(pieces=args.pieces):<36}{row}")
    lost = ", ".join(f"{p.label} {p.lost}" for p in programs)
    print(f"\nrounds with a key press left without damage for {TIMEOUT * 1000:.0f} ms: {lost}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=25)
    parser.add_argument("--keys", type=int, default=6)
    parser.add_argument("--pieces", type=int, default=200)
    parser.add_argument("programs", nargs="+", metavar="LABEL=COMMAND")
    args = parser.parse_args()
    if args.pieces < 2 * args.keys:
        parser.error("--pieces must be at least twice --keys")
    programs = [Program(label, shlex.split(command))
                for label, command in (p.split("=", 1) for p in args.programs)]
    server = Server()
    for round_index in range(args.rounds):
        shift = round_index % len(programs)
        for program in programs[shift:] + programs[:shift]:
            program.round(server, args.keys, args.pieces)
        print(f"round {round_index + 1}/{args.rounds}", file=sys.stderr, flush=True)
    report(programs, args)


main()
