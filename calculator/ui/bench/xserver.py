"""The X server side of latency.py: damage on every window, key presses
through XTest, and the windows programs map."""
import select
import sys
import time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import damage, xtest

QUIET = 0.150     # no damage for this long before each measured press
TIMEOUT = 2.0     # a press without damage in this long counts as lost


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

    def mapped_window(self, deadline):
        """The next top-level window mapped before the deadline, with the time
        it was mapped, or (None, None)."""
        for at, event in self.events(deadline):
            if event.type == X.MapNotify and not event.override:
                return Window(self, event.window), at
        return None, None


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

    def first_frame(self, deadline):
        """When the window was first damaged into more than one colour, or None."""
        while True:
            at = self.next_damage(deadline)
            if at is None or not self.blank():
                return at

    def wait_quiet(self, quiet=QUIET, longest=5.0):
        end = time.monotonic() + longest
        while time.monotonic() < end and self.next_damage(time.monotonic() + quiet) is not None:
            pass

    def focus(self):
        self.server.d.set_input_focus(self.window, X.RevertToPointerRoot, X.CurrentTime)
        xtest.fake_input(self.server.d, X.MotionNotify, x=self.x + self.width // 2, y=self.y + self.height // 2)
        self.server.d.sync()

    def stroke(self, keycode):
        """Seconds from a key press to the window's first damage, or None;
        the key is released once it has answered."""
        started = time.monotonic()
        self.server.key(X.KeyPress, keycode)
        damaged = self.next_damage(started + TIMEOUT)
        self.server.key(X.KeyRelease, keycode)
        return None if damaged is None else damaged - started

    def press(self, keycode):
        """Milliseconds from a key press, made after a quiet moment, to the
        window's first damage, or None."""
        self.wait_quiet()
        seconds = self.stroke(keycode)
        return None if seconds is None else seconds * 1000

    def type(self, keycodes):
        """Types as someone who waits to see each key: the next key follows
        the damage of the one before. Returns how many keys went unanswered."""
        return sum(self.stroke(keycode) is None for keycode in keycodes)
