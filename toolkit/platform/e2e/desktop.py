"""Helpers for end-to-end runs of a toolkit window in an X11 server: find the
window on the accessibility bus, send it X input with xdotool, and ask it to
close as a window manager would. Run with /usr/bin/python3 (pyatspi)."""
import ctypes
import os
import subprocess
import sys
import time

import pyatspi


def read(path):
    """A file's text; bytes that are not UTF-8 read as replacement marks."""
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def listening():
    """Tells run_in_desktop.sh, when it starts the program only after the
    reader (TK_E2E_READER_FIRST), that the reader listens now."""
    path = os.environ.get("TK_E2E_LISTENING")
    if path:
        open(path, "w").close()


def wait_for(what, probe, seconds=20):
    """Calls probe until it gives a true value, which it returns; ends the
    run with a message after `seconds`."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"timed out waiting for {what}")


def find_window(title):
    """The accessible window with this name, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        for window in app or []:
            if window is not None and window.name == title:
                return window
    return None


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout.strip()


def x11_window_id(title):
    return int(xdotool("search", "--name", f"^{title}$").split()[0])


def focus(window_id):
    # Without a window manager the keyboard goes where the pointer is.
    xdotool("windowfocus", "--sync", str(window_id))


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def request_close(window_id):
    """Sends WM_DELETE_WINDOW (xdotool's windowclose would destroy the window
    instead of asking it)."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    event = _Event()
    event.client.type = 33  # ClientMessage
    event.client.window = window_id
    event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window_id, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)
