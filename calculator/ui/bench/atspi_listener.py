"""A client that listens on the accessibility bus the way a screen reader does,
registered for every object and focus event, for latency.py's listening
mode. Run it, with /usr/bin/python3 (pyatspi), in a session bus of its own,
without DISPLAY (so the accessibility bus it starts announces itself on the
session bus only):
   env -u DISPLAY dbus-run-session -- /usr/bin/python3 atspi_listener.py
It prints "address: " and that session bus's address once registered
(programs started on it with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 register on
its accessibility bus), and when its standard input closes, "events: " and
the number of events it received. The buses' daemons print on the same
output: only those two lines are its own.
Each event is only counted: the cost measured is that of telling it."""
import os
import subprocess
import sys

# The accessibility bus of this session, started on demand by the request.
os.environ["AT_SPI_BUS_ADDRESS"] = subprocess.run(
    ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus", "/org/a11y/bus",
     "org.a11y.Bus.GetAddress"], check=True, capture_output=True, text=True).stdout.strip()

from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

received = 0


def on_event(_event):
    global received
    received += 1


def on_stdin_closed(*_):
    pyatspi.Registry.stop()
    return False


def main():
    pyatspi.Registry.registerEventListener(on_event, "object:", "focus:")
    print("address:", os.environ["DBUS_SESSION_BUS_ADDRESS"], flush=True)
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, on_stdin_closed)
    pyatspi.Registry.start()
    print("events:", received, flush=True)


main()
