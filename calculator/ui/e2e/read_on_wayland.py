"""Finds the calculator's window on the accessibility bus while it runs on a
Wayland compositor, and reads its tree: the empty result field and the theme
key's name."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../toolkit/platform/e2e"))
from desktop import descendants, find_window, wait_for  # noqa: E402
from calculator_window import TITLE, result_text, text_inputs  # noqa: E402



def main():
    window = wait_for("the window on the accessibility bus", lambda: find_window(TITLE))
    elements = list(descendants(window))
    # The window's own result field is the last text input in tree order.
    if result_text(window) != "":
        sys.exit(f"expected an empty result field last of {len(text_inputs(window))} text inputs")
    if not any(e.name == "Native" for e in elements):
        sys.exit("the theme key's name 'Native' is not in the tree")
    print(f"read {len(elements)} elements of the window on Wayland")


main()
