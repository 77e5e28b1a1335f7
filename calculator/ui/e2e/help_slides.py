"""Opens the help panel with "i", pages through the seven slides with the
Right key and reads each title and the texts of the slide in view over
AT-SPI, once in each theme: after each round it clicks the Theme slide's
theme button, which must rename both theme keys. Every slide is
photographed in every theme into the folder given as the first argument.
Then "i" closes the panel and the window is asked to close."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../toolkit/platform/e2e"))
import pyatspi  # noqa: E402
from desktop import descendants, find_window, focus, request_close, wait_for, x11_window_id, xdotool  # noqa: E402
from help_texts import SLIDE_TEXTS, TITLES  # noqa: E402
from screenshot import screenshot  # noqa: E402

TITLE = "Orvel - calculator"
THEMES = ["Native", "Light", "Dark"]
# The slides area begins below the top row (40), a separator (1) and the
# panel's header row (60).
SLIDES_TOP = 101


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def texts(window):
    """(text, x, y) of every text, at its middle; a text input counts by its
    value."""
    found = []
    for node in descendants(window):
        role = node.getRoleName()
        # What is not drawn (the closed error field's text) has no place.
        if role not in ("label", "text", "entry", "static") or not node.getState().contains(pyatspi.STATE_SHOWING):
            continue
        box = extents(node)
        text = "value:" + node.queryText().getText(0, -1) if role in ("text", "entry") and node.name == "" else node.name
        found.append((text, box.x + box.width / 2, box.y + box.height / 2))
    return found


def shown(window):
    """The title in the header and the texts of the slide in view."""
    area = extents(window)
    middle = area.x + area.width / 2
    found = texts(window)

    def inside(left, top, right, bottom):
        return [text for text, x, y in found if left <= x < right and top <= y < bottom]

    header = inside(area.x + 55, area.y + 41, area.x + area.width - 55, area.y + SLIDES_TOP)
    slide = inside(middle - 150, area.y + SLIDES_TOP, middle + 150, area.y + SLIDES_TOP + 400)
    return header, slide


def key(window_id, name):
    xdotool("key", "--window", str(window_id), name)


def wait_for_slide(window, k, theme):
    # The theme slide's button shows the theme's name in its corner.
    expected = sorted(text.replace("{theme}", theme) for text in SLIDE_TEXTS[k])

    def probe():
        header, slide = shown(window)
        return header == [TITLES[k]] and sorted(slide) == expected

    wait_for(f"slide {k} ({TITLES[k]}) with its texts", probe, seconds=10)


def theme_texts(window, name):
    return [(x, y) for text, x, y in texts(window) if text == name]


def click_theme_button(window, window_id, current, following):
    # Two texts carry the theme's name: the top-row key's and, lower down,
    # the theme button's corner. Click the button above-left of its corner
    # text, inside the key.
    corners = sorted(theme_texts(window, current), key=lambda middle: middle[1])
    if len(corners) != 2:
        sys.exit(f"{len(corners)} texts named {current!r}, expected the theme key's and the theme button's")
    # The text sits in the key's bottom-right corner: 20 px left of and 15 px
    # above its middle is still inside the key.
    x, y = corners[1]
    xdotool("mousemove", "--sync", str(int(x) - 20), str(int(y) - 15), "click", "1")
    wait_for(f"both theme keys named {following!r}", lambda: len(theme_texts(window, following)) == 2)


def main():
    out = sys.argv[1]
    window = wait_for("the window on the accessibility bus", lambda: find_window(TITLE))
    window_id = x11_window_id(TITLE)
    focus(window_id)
    key(window_id, "i")
    for round_, theme in enumerate(THEMES):
        for k in range(len(TITLES)):
            if k > 0:
                key(window_id, "Right")
            wait_for_slide(window, k, theme)
            time.sleep(0.25)  # the panel's opening and the keys' shading settle
            screenshot(window_id, os.path.join(out, f"slide-{k}-{theme.lower()}.png"))
        key(window_id, "Left")
        wait_for_slide(window, 5, theme)
        following = THEMES[(round_ + 1) % len(THEMES)]
        click_theme_button(window, window_id, theme, following)
        for _ in range(5):
            key(window_id, "Left")
        wait_for_slide(window, 0, following)
    print(f"read all seven slides in {', '.join(THEMES)}; closing the help with i")
    key(window_id, "i")
    # Closed, the panel takes no room: the empty result field moves up into
    # the place where the slides were.
    wait_for("the help panel closed", lambda: "value:" in shown(window)[1])
    request_close(window_id)


main()
