"""Reads the demo window's accessible tree over AT-SPI and checks it; then
types and clicks into the window with xdotool, watches the label follow, and
asks the window to close (WM_DELETE_WINDOW, as a window manager would)."""
import ctypes
import subprocess
import sys
import time

import pyatspi

TITLE = sys.argv[1]


def wait_for(what, probe, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"timed out waiting for {what}")


def find_window():
    for app in pyatspi.Registry.getDesktop(0):
        for window in app or []:
            if window is not None and window.name == TITLE:
                return window
    return None


def check_tree(window):
    children = [window.getChildAtIndex(i) for i in range(window.childCount)]
    described = [(c.getRoleName(), c.name) for c in children]
    print("children:", described)
    failures = []
    if described[:1] not in ([("label", "Hello")], [("static", "Hello")]):
        failures.append("the first element is not the text 'Hello'")
    if not any(role == "image" for role, _ in described):
        failures.append("no image element")
    inputs = [c for c in children if c.getRoleName() in ("text", "entry")]
    if len(inputs) != 1:
        failures.append(f"expected one text input, found {len(inputs)}")
    else:
        value = inputs[0].queryText().getText(0, -1)
        states = inputs[0].getState()
        if value != "1268.1265413":
            failures.append(f"text input value {value!r}")
        if not states.contains(pyatspi.STATE_READ_ONLY):
            failures.append("text input not read-only")
        if not states.contains(pyatspi.STATE_ENABLED):
            failures.append("text input not enabled")
    if failures:
        sys.exit("; ".join(failures))
    return children[0]


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout.strip()


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


def request_close(window_id):
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = window_id
    event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window_id, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def main():
    window = wait_for("the window on the accessibility bus", find_window)
    label = check_tree(window)
    window_id = int(xdotool("search", "--name", f"^{TITLE}$").split()[0])
    # Without a window manager the keyboard goes where the pointer is, so the
    # window is focused explicitly.
    xdotool("windowfocus", "--sync", str(window_id))
    xdotool("key", "--window", str(window_id), "5")
    wait_for("the label to show the key", lambda: label.name == "Key 5")
    xdotool("mousemove", "--window", str(window_id), "40", "30", "click", "1")
    wait_for("the label to show the click", lambda: label.name == "Clicked 1")
    print("typed and clicked; asking the window to close")
    request_close(window_id)


main()
