"""Reads over AT-SPI what the calculator reports as showing, with the help
panel closed and open: nothing outside the window or under a closed clip
(the closed panel, the slides beside the one in view). Then checks the
outcome of an evaluation: the result's characters lie inside the result
field, the field offers no actions, and a failed evaluation's error is
exposed, showing, while the error field shows it. Then asks the window to
close."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../toolkit/platform/e2e"))
import pyatspi  # noqa: E402
from desktop import descendants, find_window, focus, request_close, wait_for, x11_window_id, xdotool  # noqa: E402
from help_texts import SLIDE_TEXTS, TITLES  # noqa: E402

TITLE = "Orvel - calculator"
ERROR = "Math error:\nDivisionByZero"
# Slide texts that the window shows elsewhere too: the theme's name (the theme
# key's) and the keypad's pi.
KEYPAD_TOO = {"\u03c0"}


class Box:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def __repr__(self):
        return f"({self.x}, {self.y}, {self.width}, {self.height})"


def box(node):
    b = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return Box(b.x, b.y, b.width, b.height)


def text_of(node):
    if node.getRoleName() in ("text", "entry"):
        return "value:" + node.queryText().getText(0, -1)
    return node.name


def showing(window):
    """(text, extents) of every child reported showing."""
    return [(text_of(n), box(n)) for n in descendants(window) if n.getState().contains(pyatspi.STATE_SHOWING)]


def inside(outer, inner):
    return (outer.x <= inner.x and outer.y <= inner.y and inner.x + inner.width <= outer.x + outer.width
            and inner.y + inner.height <= outer.y + outer.height and inner.width > 0 and inner.height > 0)


def check_drawn_only(window, slide):
    """Everything showing lies inside the window; of the help's texts only
    those of `slide` (None: the panel is closed) are among them."""
    area = box(window)
    shown = showing(window)
    failures = [f"{text!r} showing at {b}" for text, b in shown if not inside(area, b)]
    texts = [text for text, _ in shown]
    for k, slide_texts in enumerate(SLIDE_TEXTS):
        for text in slide_texts:
            if "{theme}" in text or text in KEYPAD_TOO:
                continue
            if (text in texts) != (k == slide):
                failures.append(f"slide {k}'s {text!r} {'not ' if k == slide else ''}showing")
    if (TITLES[slide] if slide is not None else None) not in texts and slide is not None:
        failures.append(f"title {TITLES[slide]!r} not showing")
    return failures


def result_field(window):
    return next(n for n in descendants(window)
                if n.getRoleName() in ("text", "entry") and n.getState().contains(pyatspi.STATE_SHOWING))


def main():
    window = wait_for("the window on the accessibility bus", lambda: find_window(TITLE))
    window_id = x11_window_id(TITLE)
    focus(window_id)
    failures = check_drawn_only(window, None)
    if failures:
        sys.exit("with the help closed:\n" + "\n".join(failures))
    xdotool("key", "--window", str(window_id), "i")
    wait_for("the help panel to open", lambda: not check_drawn_only(window, 0), seconds=10)
    xdotool("key", "--window", str(window_id), "Right")
    wait_for("the second slide", lambda: not check_drawn_only(window, 1), seconds=10)
    xdotool("key", "--window", str(window_id), "i")
    wait_for("the help panel to close", lambda: not check_drawn_only(window, None), seconds=10)

    xdotool("key", "--window", str(window_id), "4", "asterisk", "5", "Return")
    field = result_field(window)
    wait_for("the result", lambda: field.queryText().getText(0, -1) == "20")
    text = field.queryText()
    for offset in range(text.characterCount):
        char = Box(*text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS))
        if not inside(box(field), char):
            failures.append(f"character {offset} at {char} is outside the field at {box(field)}")
    whole = Box(*text.getRangeExtents(0, text.characterCount, pyatspi.DESKTOP_COORDS))
    if not inside(box(field), whole):
        failures.append(f"the result's range at {whole} is outside the field")
    if "Action" in field.get_interfaces():
        action = field.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if names:
            failures.append(f"the result field offers actions {names}")

    def error_showing():
        return [n for n in descendants(window) if n.name == ERROR and n.getState().contains(pyatspi.STATE_SHOWING)]

    if error_showing():
        failures.append("an error is showing before any failed evaluation")
    xdotool("key", "--window", str(window_id), "Delete", "1", "slash", "0", "Return")
    wait_for("the error to be exposed", error_showing, seconds=10)
    xdotool("key", "--window", str(window_id), "Delete")
    wait_for("the error to be hidden once cleared", lambda: not error_showing(), seconds=10)
    failures += check_drawn_only(window, None)
    if failures:
        sys.exit("\n".join(failures))
    print("only what is drawn is reported showing; the result and the error are readable; asking the window to close")
    request_close(window_id)


main()
