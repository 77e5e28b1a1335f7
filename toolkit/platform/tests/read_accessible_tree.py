"""Reads the demo window's accessible tree over AT-SPI and checks it."""
import sys
import time

import pyatspi

TITLE = sys.argv[1]


def find_window():
    deadline = time.time() + 30
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None:
                continue
            for window in app:
                if window is not None and window.name == TITLE:
                    return window
        time.sleep(0.2)
    sys.exit(f"no window named {TITLE!r} on the accessibility bus")


def main():
    window = find_window()
    children = [window.getChildAtIndex(i) for i in range(window.childCount)]
    described = [(c.getRoleName(), c.name) for c in children]
    print("children:", described)
    failures = []
    if ("label", "Hello") not in described and ("static", "Hello") not in described:
        failures.append("no text element labelled 'Hello'")
    if not any(role == "image" for role, _ in described):
        failures.append("no image element")
    inputs = [c for c in children if c.getRoleName() in ("text", "entry", "editbar")]
    if len(inputs) != 1:
        failures.append(f"expected one text input, found {len(inputs)}")
    else:
        value = inputs[0].queryText().getText(0, -1)
        states = inputs[0].getState()
        print("input value:", value, "editable:", states.contains(pyatspi.STATE_EDITABLE),
              "read-only:", states.contains(pyatspi.STATE_READ_ONLY))
        if value != "1268.1265413":
            failures.append(f"text input value {value!r}")
        if not states.contains(pyatspi.STATE_READ_ONLY):
            failures.append("text input not read-only")
    if failures:
        sys.exit("; ".join(failures))


main()
