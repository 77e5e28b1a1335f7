"""Listens on the accessibility bus while "1+2" and Return are typed into the
calculator and its theme key is clicked: the result must take the focus with
its new text (so a screen reader speaks it) and the theme key announce its new
name, without being asked. Then asks the
window to close."""
import os
import sys
import time

from gi.repository import GLib
import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../toolkit/platform/e2e"))
from desktop import find_window, focus, request_close, wait_for, x11_window_id, xdotool  # noqa: E402

TITLE = "Orvel - calculator"
seen = {"value": None, "name": None}


def on_change(event):
    try:
        if event.type.startswith("object:state-changed:focused") and event.detail1 \
                and event.source.getRoleName() in ("text", "entry"):
            seen["value"] = event.source.queryText().getText(0, -1)
        elif event.type == "object:property-change:accessible-name" and event.source.name == "Light":
            seen["name"] = event.source.name
    except Exception as error:  # an element gone by the time it is read
        print("unreadable event source:", error)


def act(window_id):
    xdotool("key", "--window", str(window_id), "1", "plus", "2", "Return")
    # The theme key: the top row's first key, at its middle.
    xdotool("mousemove", "--window", str(window_id), "45", "20", "click", "1")
    return False


def main():
    wait_for("the window on the accessibility bus", lambda: find_window(TITLE))
    window_id = x11_window_id(TITLE)
    focus(window_id)
    pyatspi.Registry.registerEventListener(on_change, "object:state-changed:focused",
                                           "object:property-change:accessible-name")
    deadline = time.time() + 20

    def check():
        if seen["value"] == "3" and seen["name"] == "Light" or time.time() > deadline:
            pyatspi.Registry.stop()
            return False
        return True

    # The application learns of the listener over the bus; give it a moment.
    GLib.timeout_add(500, act, window_id)
    GLib.timeout_add(100, check)
    pyatspi.Registry.start()
    if seen["value"] != "3" or seen["name"] != "Light":
        sys.exit(f"announced: value {seen['value']!r}, theme key name {seen['name']!r}")
    print("the result's value and the theme key's name were announced; asking the window to close")
    request_close(window_id)


main()
