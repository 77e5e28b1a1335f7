"""Finds the calculator's window on the accessibility bus while it runs on a
Wayland compositor, and reads its tree: the empty result field and the theme
key's name."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../toolkit/platform/e2e"))
from desktop import descendants, find_window, wait_for  # noqa: E402

TITLE = "Orvel - calculator"


def main():
    window = wait_for("the window on the accessibility bus", lambda: find_window(TITLE))
    elements = list(descendants(window))
    inputs = [e for e in elements if e.getRoleName() in ("text", "entry")]
    if len(inputs) != 1 or inputs[0].queryText().getText(0, -1) != "":
        sys.exit(f"expected one empty result field, found {len(inputs)} text inputs")
    if not any(e.name == "Native" for e in elements):
        sys.exit("the theme key's name 'Native' is not in the tree")
    print(f"read {len(elements)} elements of the window on Wayland")


main()
