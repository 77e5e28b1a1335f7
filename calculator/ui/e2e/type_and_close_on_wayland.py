"""Types "1+2" and Return into the calculator running on Wayland (as X input
to the compositor's window, which passes it on), reads the result over
AT-SPI, then clicks the close button of the window's title bar.
Arguments: the compositor's output size as WIDTHxHEIGHT, which is the
window's size with its title bar: the window fills the output, so its close
button is at a known place."""
import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../toolkit/platform/e2e"))
from desktop import find_window, wait_for, xdotool  # noqa: E402
from screenshot import screenshot  # noqa: E402
from calculator_window import TITLE, result_text  # noqa: E402

CLOSE_FROM_RIGHT, CLOSE_FROM_TOP = 17, 14  # the title bar's close button


def main():
    width = int(sys.argv[1].split("x")[0])
    window = wait_for("the window on the accessibility bus", lambda: find_window(TITLE))
    # Without a window manager the X keyboard follows the pointer: into the
    # compositor's window, over the calculator.
    xdotool("mousemove", str(width // 2), "300")
    # Keys typed before the compositor gives the window its keyboard are lost.
    wait_for("the window to be active", lambda: window.getState().contains(pyatspi.STATE_ACTIVE))
    xdotool("key", "--delay", "50", "1", "plus", "2", "Return")
    wait_for("the result 3", lambda: result_text(window) == "3")
    print("typed 1+2 and Return on Wayland, read 3; clicking the close button")
    # A busy compositor may take the click before it has seen the pointer
    # over the button: click again until the window has gone.
    xdotool("mousemove", str(width - CLOSE_FROM_RIGHT), str(CLOSE_FROM_TOP))
    for _ in range(3):
        time.sleep(0.3)
        xdotool("click", "1")
        deadline = time.time() + 3
        while time.time() < deadline and find_window(TITLE):
            time.sleep(0.1)
        if not find_window(TITLE):
            return
    picture = os.path.abspath("wayland_close_failed.png")
    screenshot(None, picture)
    sys.exit(f"the window is still there after three clicks on its close button; the screen is in {picture}")


main()
