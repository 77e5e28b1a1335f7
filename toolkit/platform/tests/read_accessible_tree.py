"""Reads the demo window's accessible tree over AT-SPI and checks it; then
types and clicks into the window, watches the label follow, and asks the
window to close."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import pyatspi  # noqa: E402
from desktop import find_window, focus, request_close, wait_for, x11_window_id, xdotool  # noqa: E402

TITLE = sys.argv[1]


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


def main():
    window = wait_for("the window on the accessibility bus", lambda: find_window(TITLE))
    label = check_tree(window)
    window_id = x11_window_id(TITLE)
    focus(window_id)
    xdotool("key", "--window", str(window_id), "5")
    wait_for("the label to show the key", lambda: label.name == "Key 5")
    xdotool("mousemove", "--window", str(window_id), "40", "30", "click", "1")
    wait_for("the label to show the click", lambda: label.name == "Clicked 1")
    print("typed and clicked; asking the window to close")
    request_close(window_id)


main()
