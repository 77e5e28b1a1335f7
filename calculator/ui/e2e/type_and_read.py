"""Types "1+2" and Return into the calculator's window with X events, reads
the result field over AT-SPI, presses keys without a character, then asks the
window to close as a window manager would."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../toolkit/platform/e2e"))
from desktop import find_window, focus, request_close, wait_for, x11_window_id, xdotool  # noqa: E402
from calculator_window import TITLE, result_text  # noqa: E402



def main():
    window = wait_for("the window on the accessibility bus", lambda: find_window(TITLE))
    if result_text(window) != "":
        sys.exit(f"the result field starts with {result_text(window)!r}")
    window_id = x11_window_id(TITLE)
    focus(window_id)
    xdotool("key", "--window", str(window_id), "1", "plus", "2", "Return")
    wait_for("the result 3", lambda: result_text(window) == "3")
    # Keys without a character reach the calculator too (its trace shows them).
    xdotool("key", "--window", str(window_id), "Up", "Home", "F1", "Shift_L")
    print("typed 1+2 and Return, read 3; asking the window to close")
    request_close(window_id)


main()
