"""Types "1+2" and Return into the calculator running on Wayland (as X input
to the compositor's window, which passes it on), reads the result over
AT-SPI, then clicks the close button of the window's title bar.
Arguments: the compositor's output size as WIDTHxHEIGHT; the window fills
it below the desktop shell's panel, so its title bar's close button is at a
known place."""
import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../toolkit/platform/e2e"))
from desktop import find_window, wait_for, xdotool  # noqa: E402
from calculator_window import TITLE, result_text  # noqa: E402

PANEL_HEIGHT = 32  # weston's desktop shell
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
    # over its button, or place the window before its panel is up (then the
    # title bar is at the top): click again, at both places, until the
    # window has gone.
    for attempt in range(6):
        top = PANEL_HEIGHT if attempt % 2 == 0 else 0
        xdotool("mousemove", str(width - CLOSE_FROM_RIGHT), str(top + CLOSE_FROM_TOP))
        time.sleep(0.3)
        xdotool("click", "1")
        deadline = time.time() + 3
        while time.time() < deadline and find_window(TITLE):
            time.sleep(0.1)
        if not find_window(TITLE):
            return
    sys.exit("the window is still there after six clicks on its close button")


main()
