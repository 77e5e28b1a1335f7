"""Reads over AT-SPI what the calculator reports as showing, with the help
panel closed and open: nothing outside the window or under a closed clip
(the closed panel, the slides beside the one in view), and none of the typed
expression while the open help pushes it out of view. Opening the help and
each slide change bring the focus to the slide's title. Then checks the
outcome of an evaluation: the result's characters lie inside the result
field, also for a result wider than it, the field offers no actions, and a
failed evaluation's error is exposed, showing and placed, while the error
field shows it, and is no element otherwise; once it is cleared, the focus
is on something showing in the window. Then asks the window to close.

It listens from before the window starts (run with TK_E2E_READER_FIRST), as
a screen reader that starts with the desktop does, and keeps what it first
read of the window: the help's texts must come as showing and visible
state changes, each outcome as the result field's text change, the error
with its place."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../toolkit/platform/e2e"))
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402
from desktop import descendants, find_window, focus, listening, request_close, wait_for, x11_window_id, xdotool  # noqa: E402
from help_texts import SLIDE_TEXTS, TITLES  # noqa: E402

TITLE = "Orvel - calculator"
ERROR = "Math error:\nDivisionByZero"
# Slide texts that the window shows elsewhere too: the theme's name (the theme
# key's) and the keypad's pi.
KEYPAD_TOO = {"\u03c0"}
# An expression typed before the help opens, and its pieces.
EXPRESSION_KEYS = ["1", "2", "plus", "3"]
EXPRESSION = {"12", "+", "3"}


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


class Heard:
    """The events of the window's elements, as they came: (type, source,
    detail1, any_data)."""

    def __init__(self):
        self.events = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:showing",
                                               "object:state-changed:visible", "object:state-changed:focused",
                                               "object:text-changed", "object:children-changed")

    def on_event(self, event):
        data = event.any_data
        entry = [event.type, event.source, event.detail1, data if isinstance(data, str) else None, None]
        if event.type == "object:state-changed:focused":
            # The object that took the focus, as it was then: a stand-in goes
            # with the next focus.
            try:
                entry[3] = event.source.name
            except Exception:  # gone already
                pass
        if event.type == "object:children-changed:add" and data is not None:
            # A client places a new element at once, with what it is told.
            try:
                entry[4] = box(data) if "Component" in data.get_interfaces() else "no Component"
                entry[3] = data.name
            except Exception as error:  # gone already
                entry[4] = f"unreadable: {error}"
        self.events.append(entry)

    def pump(self):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def take(self):
        self.pump()
        taken, self.events = self.events, []
        return taken


def pumped(heard, probe):
    return lambda: (heard.pump(), probe())[1]


def state_changes(events, name, state, detail):
    return [e for e in events if e[0] == f"object:state-changed:{state}" and e[2] == detail and e[1].name == name]


def check_came_and_went(events, came, went):
    """Each text of `came` announced showing and visible, each of `went` not
    showing and not visible."""
    failures = []
    for texts, detail in ((came, 1), (went, 0)):
        for text in texts:
            for state in ("showing", "visible"):
                if not state_changes(events, text, state, detail):
                    failures.append(f"no {state} {detail} for {text!r}")
    return failures


def focus_events(events):
    """The events of objects that took the focus, in order; each holds the
    object's name as it was then."""
    return [e for e in events if e[0] == "object:state-changed:focused" and e[2] == 1]


def expression_showing(window):
    return {n.name for n in descendants(window)
            if n.name in EXPRESSION and n.getState().contains(pyatspi.STATE_SHOWING)}


def check_help_slide(heard, window, slide):
    """Waits for `slide` to be in view; then the focus came to its title and
    no piece of the expression is showing. Returns the events heard."""
    wait_for(f"slide {slide}", pumped(heard, lambda: not check_drawn_only(window, slide)), seconds=10)
    wait_for(f"the focus on {TITLES[slide]!r}", pumped(heard, lambda: TITLES[slide] in [e[3] for e in focus_events(heard.events)]),
             seconds=10)
    events = heard.take()
    failures = [f"slide {slide}: {name!r} showing under the help" for name in sorted(expression_showing(window))]
    return events, failures


def result_field(window):
    return next(n for n in descendants(window)
                if n.getRoleName() in ("text", "entry") and n.getState().contains(pyatspi.STATE_SHOWING))


def readable(slide):
    return [t for t in SLIDE_TEXTS[slide] if "{theme}" not in t and t not in KEYPAD_TOO and not t.startswith("value:")]


def wait_for_result(heard, field, value):
    wait_for(f"the result {value}", pumped(heard, lambda: field.queryText().getText(0, -1) == value))
    heard.pump()


def check_characters(field):
    """The result's characters lie inside the field, left to right from its
    left edge when the line is wider than the field; one cut off is not
    placed."""
    failures = []
    text = field.queryText()
    area = box(field)
    left = None
    for offset in range(text.characterCount):
        char = Box(*text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS))
        if char.width == 0:
            continue
        if not inside(area, char) or char.width > 40:
            failures.append(f"character {offset} at {char} is not one glyph inside the field at {area}")
        if left is not None and char.x < left:
            failures.append(f"character {offset} at {char} stands left of the one before")
        left = char.x
    return failures, text


def main():
    heard = Heard()
    listening()
    window = wait_for("the window on the accessibility bus", pumped(heard, lambda: find_window(TITLE)))
    window_id = x11_window_id(TITLE)
    focus(window_id)
    # What a screen reader reads of the window first, and keeps.
    if any(n.getRoleName() == "label" and not n.name and n.getState().contains(pyatspi.STATE_FOCUSABLE)
           for n in descendants(window)):
        sys.exit("an empty, focusable text is among the window's elements")
    failures = check_drawn_only(window, None)
    if failures:
        sys.exit("with the help closed:\n" + "\n".join(failures))
    xdotool("key", "--window", str(window_id), *EXPRESSION_KEYS)
    wait_for("the expression", pumped(heard, lambda: expression_showing(window) == EXPRESSION))
    heard.take()
    xdotool("key", "--window", str(window_id), "i")
    events, hidden = check_help_slide(heard, window, 0)
    failures += hidden + check_came_and_went(events, [TITLES[0]] + readable(0), [])
    for slide in range(1, len(TITLES)):
        xdotool("key", "--window", str(window_id), "Right")
        events, hidden = check_help_slide(heard, window, slide)
        failures += hidden
        if slide == 1:
            failures += check_came_and_went(events, readable(1), readable(0))
    xdotool("key", "--window", str(window_id), "Left")
    events, hidden = check_help_slide(heard, window, len(TITLES) - 2)
    failures += hidden
    xdotool("key", "--window", str(window_id), "i")
    wait_for("the help panel to close", pumped(heard, lambda: not check_drawn_only(window, None)), seconds=10)
    failures += check_came_and_went(heard.take(), [], readable(len(TITLES) - 2))
    wait_for("the expression again", pumped(heard, lambda: expression_showing(window) == EXPRESSION))
    xdotool("key", "--window", str(window_id), "Delete")

    field = result_field(window)
    # Each outcome is the same field's text change, also one equal to the
    # one before.
    for keys in (["4", "asterisk", "5", "Return"], ["Delete", "2", "asterisk", "1", "0", "Return"]):
        xdotool("key", "--window", str(window_id), *keys)
        wait_for_result(heard, field, "20")
        wait_for("the result's text change", pumped(heard, lambda: any(
            e[0] == "object:text-changed:insert" and e[1] == field and e[3] == "20" for e in heard.events)),
            seconds=10)
        events = heard.take()
        if len(keys) > 4 and not any(e[0] == "object:text-changed:delete" and e[1] == field and e[3] == "20"
                                     for e in events):
            failures.append(f"after {keys}: no text deleted from the result field: {events}")
    chars, text = check_characters(field)
    failures += chars
    whole = Box(*text.getRangeExtents(0, text.characterCount, pyatspi.DESKTOP_COORDS))
    if not inside(box(field), whole):
        failures.append(f"the result's range at {whole} is outside the field")
    if "Action" in field.get_interfaces():
        action = field.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if names:
            failures.append(f"the result field offers actions {names}")
    # A result wider than the field starts at its left edge.
    xdotool("key", "--window", str(window_id), "Delete", "s", "Right", "3", "0", "Return")
    wait_for_result(heard, field, "-0.9880316240928618")
    chars, text = check_characters(field)
    failures += chars
    first = Box(*text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS))
    if abs(first.x - box(field).x) > 5:
        failures.append(f"the wide result's first character at {first} is not at the field's left {box(field)}")

    def error_showing():
        return [n for n in descendants(window) if n.name == ERROR and n.getState().contains(pyatspi.STATE_SHOWING)]

    if error_showing():
        failures.append("an error is showing before any failed evaluation")
    def settled():
        time.sleep(0.5)
        heard.pump()
        return window.childCount

    # The error is one element more while it is shown, and none otherwise.
    xdotool("key", "--window", str(window_id), "Delete", "1", "slash", "0")
    children = settled()
    xdotool("key", "--window", str(window_id), "Return")
    wait_for("the error to be exposed", pumped(heard, error_showing), seconds=10)
    added = [e for e in heard.take() if e[0] == "object:children-changed:add" and e[3] == ERROR]
    if not added or not isinstance(added[0][4], Box) or added[0][4].width <= 0 or added[0][4].height <= 0:
        failures.append(f"the error came without a place: {added}")
    if settled() != children + 1:
        failures.append(f"{window.childCount} elements with the error shown, {children} without")
    heard.take()
    # Cleared, the error leaves the focus to what is there.
    xdotool("key", "--window", str(window_id), "Delete")
    wait_for("the focus to leave the cleared error",
             pumped(heard, lambda: any(e[3] != ERROR for e in focus_events(heard.events))), seconds=10)
    source = focus_events(heard.take())[-1][1]
    if not source.getState().contains(pyatspi.STATE_SHOWING) or not inside(box(window), box(source)):
        failures.append(f"after the error was cleared the focus is on {source.name!r} "
                        f"({source.getRoleName()}, {box(source)}), not showing inside the window")
    xdotool("key", "--window", str(window_id), "1", "slash", "0")
    wait_for("the error to be hidden once cleared", pumped(heard, lambda: not error_showing()), seconds=10)
    if settled() != children:
        failures.append(f"{window.childCount} elements once the error is cleared, {children} before it")
    failures += check_drawn_only(window, None)
    if failures:
        sys.exit("\n".join(failures))
    print("only what is drawn is reported showing, and comes and goes as it is drawn; each outcome is the result "
          "field's text change; the error comes placed; asking the window to close")
    request_close(window_id)


main()
