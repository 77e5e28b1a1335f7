"""Reads the keypad over AT-SPI (every key's label and key-bind text, the two
chevron images, no role for the keys themselves), then uses the calculator
with real pointer clicks on the keypad alone: 1 2 + 7 = gives 19, DEL takes
one piece off, CLR empties the expression, the chevrons move the cursor and,
while the help panel is open, page the slides."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../toolkit/platform/e2e"))
from desktop import descendants, find_window, request_close, wait_for, x11_window_id, xdotool  # noqa: E402
from calculator_window import TITLE, result_text  # noqa: E402
from help_texts import SLIDE_TEXTS  # noqa: E402

LABELS = ["x!", "DEL", "CLR", "(  )", "Deg", "Rad", "Cos", "Sin", "7", "8", "9", "x\u207f", "\u207f\u221ax",
          "4", "5", "6", "\u00d7", "\u00f7", "1", "2", "3", "+", "-", ".", "0", "\u03c0", "="]
KEY_BINDS = ["T", "\u21e6", "\u21e8", "\u232b", "Del", "E", "D", "R", "C", "S", "7", "8", "9", "F", "G",
             "4", "5", "6", "*", "/", "1", "2", "3", "+", "-", ".", "0", "P", "\u21b5"]


class Element:
    def __init__(self, accessible):
        self.role = accessible.getRoleName()
        self.name = accessible.name
        try:
            extents = accessible.queryComponent().getExtents(0)  # screen coordinates
            self.x, self.y, self.width, self.height = extents.x, extents.y, extents.width, extents.height
        except NotImplementedError:  # an empty element has no place
            self.x = self.y = self.width = self.height = 0
        self.accessible = accessible

    def centre(self):
        return self.x + self.width // 2, self.y + self.height // 2


def elements(window):
    return [Element(a) for a in descendants(window)]


def keypad_elements(window):
    """The elements at or below the keypad's first label; the keypad is the
    window's last area. The help slides have elements there too, clipped
    away while the panel is closed: the first slide, in view from the start,
    is told apart by its texts, the others stand beside the window."""
    found = elements(window)
    area = window.queryComponent().getExtents(0)
    top = min(e.y for e in found if e.name == "x!" and e.height > 0) - 20
    return [e for e in found if e.y >= top and e.height > 0 and area.x <= e.centre()[0] < area.x + area.width
            and e.name not in SLIDE_TEXTS[0]]


def pieces(window):
    """The expression's pieces: the texts above the result field as high as
    the input field (60), which tells them from the closed help panel's."""
    found = elements(window)
    result = [e for e in found if e.role in ("text", "entry")][-1]
    return [e.name for e in sorted(found, key=lambda e: e.x)
            if e.role == "label" and e.height == 60 and e.y < result.y]


def check_accessible_keypad(window):
    keypad = keypad_elements(window)
    texts = sorted(e.name for e in keypad if e.role == "label")
    if texts != sorted(LABELS + KEY_BINDS):
        sys.exit(f"the keypad's texts are {texts}")
    images = [e for e in keypad if e.role == "image"]
    if len(images) != 2:
        sys.exit(f"{len(images)} images on the keypad, not the two chevrons")
    others = [e.role for e in keypad if e.role not in ("label", "image")]
    if others:
        sys.exit(f"elements other than texts and images on the keypad: {others}")
    return sorted(images, key=lambda e: e.x)


def click(window, face):
    """A real pointer click on the key whose label (or chevron image) is `face`."""
    if face in ("left", "right"):
        chevrons = sorted((e for e in keypad_elements(window) if e.role == "image"), key=lambda e: e.x)
        target = chevrons[0 if face == "left" else 1]
    else:
        target = next(e for e in keypad_elements(window) if e.role == "label" and e.name == face)
    x, y = target.centre()
    xdotool("mousemove", "--sync", str(x), str(y))
    xdotool("click", "1")
    time.sleep(0.05)


def slide_title(window):
    return next((e.name for e in elements(window) if e.role == "label" and e.name in
                 ("Buttons", "UI Structure", "Input Field", "Result Field", "Error Message", "Theme", "About")),
                None)


def main():
    window = wait_for("the window on the accessibility bus", lambda: find_window(TITLE))
    window_id = x11_window_id(TITLE)
    wait_for("the keypad's texts", lambda: any(e.name == "x!" for e in elements(window)))
    check_accessible_keypad(window)
    print("the keypad's 56 texts and two chevron images are on the accessibility bus")

    for face in ["1", "2", "+", "7", "="]:
        click(window, face)
    wait_for("the result 19", lambda: result_text(window) == "19")
    wait_for("the pieces 12 + 7", lambda: pieces(window) == ["12", "+", "7"])
    click(window, "DEL")
    wait_for("one piece less", lambda: pieces(window) == ["12", "+"])
    click(window, "left")
    click(window, "right")
    click(window, "CLR")
    # An empty expression shows the empty container's placeholder alone.
    wait_for("an empty expression", lambda: pieces(window) == ["_"])
    print("clicked 1 2 + 7 = and read 19; DEL took one piece, CLR all")

    # Room for the open help panel above the keypad; then the help key,
    # found by its corner text "I", and the chevrons page the slides.
    xdotool("windowsize", "--sync", str(window_id), "350", "1000")
    wait_for("the keypad grown", lambda: next(e for e in elements(window) if e.name == "=").y > 600)
    help_key = next(e for e in elements(window) if e.role == "label" and e.name == "I")
    xdotool("mousemove", "--sync", str(help_key.x), str(help_key.y))
    xdotool("click", "1")
    wait_for("the help panel", lambda: slide_title(window) == "Buttons" and
             any(e.name == "Buttons" and e.height > 0 for e in elements(window)))
    time.sleep(0.3)  # the panel opens over 200 ms
    click(window, "right")
    wait_for("the second slide", lambda: slide_title(window) == "UI Structure")
    click(window, "left")
    wait_for("the first slide again", lambda: slide_title(window) == "Buttons")
    print("the chevrons page the help slides")
    request_close(window_id)


main()
