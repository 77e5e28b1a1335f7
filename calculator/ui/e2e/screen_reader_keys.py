"""Types while a screen reader takes some keys as its own commands: a
keystroke listener, registered before the calculator starts (with an event
listener beside it, as a screen reader has), takes KP_Subtract and KP_Enter,
presses and releases, and answers for them late, 300 ms after the registry
asks, as a busy screen reader does; every other key it lets go at once.
"1", KP_Subtract, "2", KP_Enter and Return are typed in one go. The
calculator must take 1 and 2 in order and evaluate "12", once; the listener
must hear every press and release once, in the order typed; and nothing on
the calculator's standard error may tell of Qt's own key forwarding giving
up ("keyEventError"). Then asks the window to close.
Reads the trace at $TK_E2E_STDOUT and standard error at $TK_E2E_STDERR, and
runs before the calculator (TK_E2E_READER_FIRST), which starts once the
listener is registered."""
import os
import subprocess
import sys
import time

from gi.repository import GLib
import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../toolkit/platform/e2e"))
from desktop import find_window, focus, listening, read, request_close, wait_for, x11_window_id  # noqa: E402
from calculator_window import TITLE  # noqa: E402

# What is typed, with each key's X keysym, and the keys the listener takes.
TYPED = [("1", 0x31), ("KP_Subtract", 0xFFAD), ("2", 0x32), ("KP_Enter", 0xFF8D), ("Return", 0xFF0D)]
COMMANDS = {0xFFAD, 0xFF8D}
# The calculator's trace of the keys that reach it, and of the evaluation.
EXPECTED_TRACE = ["Number: 1", "Number: 2", "Computing: '12'", "Enter (\u21b5)"]
TRACED = ("Number: ", "Sub", "Enter", "Computing: ", "Unknown: ")

heard = []  # (pressed, keysym), as the registry passes them on


def on_key(event):
    heard.append((event.type == pyatspi.KEY_PRESSED_EVENT, event.id))
    if event.id in COMMANDS:
        time.sleep(0.3)
        return True
    return False


def key_trace():
    return [line for line in read(os.environ["TK_E2E_STDOUT"]).splitlines() if line.startswith(TRACED)]


def main():
    pyatspi.Registry.registerKeystrokeListener(on_key, kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT))
    pyatspi.Registry.registerEventListener(lambda event: None, "window:activate")
    listening()
    wait_for("the window on the accessibility bus", lambda: find_window(TITLE))
    window_id = x11_window_id(TITLE)
    focus(window_id)

    expected_heard = [(pressed, keysym) for _, keysym in TYPED for pressed in (True, False)]
    deadline = time.time() + 30

    def done():
        finished = len(heard) >= len(expected_heard) and key_trace()[-1:] == ["Enter (\u21b5)"]
        if finished or time.time() > deadline:
            pyatspi.Registry.stop()
            return False
        return True

    def type_keys():
        # XTest, as a keyboard types: the screen reader hears these keys.
        subprocess.Popen(["xdotool", "key", "--delay", "30"] + [name for name, _ in TYPED])
        GLib.timeout_add(100, done)
        return False

    GLib.timeout_add(200, type_keys)
    pyatspi.Registry.start()

    failures = []
    if key_trace() != EXPECTED_TRACE:
        failures.append(f"the calculator traced {key_trace()}, not {EXPECTED_TRACE}")
    if heard != expected_heard:
        failures.append(f"the listener heard {heard}, not {expected_heard} (pressed, keysym)")
    gave_up = [line for line in read(os.environ["TK_E2E_STDERR"]).splitlines() if "keyEventError" in line]
    if gave_up:
        failures.append(f"{len(gave_up)} keys Qt's own forwarding gave up on, the first: {gave_up[0]}")
    if failures:
        sys.exit("\n".join(failures))
    print("the command keys stayed with the listener, the others arrived in order; asking the window to close")
    request_close(window_id)


main()
