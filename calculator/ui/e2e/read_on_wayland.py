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
    # The window's own result field is the last text input in tree order.
    inputs = [e for e in elements if e.getRoleName() in ("text", "entry")]
    if not inputs or inputs[-1].queryText().getText(0, -1) != "":
        sys.exit(f"expected an empty result field last of {len(inputs)} text inputs")
    if not any(e.name == "Native" for e in elements):
        sys.exit("the theme key's name 'Native' is not in the tree")
    print(f"read {len(elements)} elements of the window on Wayland")


main()
