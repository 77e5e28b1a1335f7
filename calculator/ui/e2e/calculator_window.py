"""What the end-to-end readers look up in the calculator's window over AT-SPI."""
from desktop import descendants

TITLE = "Orvel - calculator"


def text_inputs(window):
    return [e for e in descendants(window) if e.getRoleName() in ("text", "entry")]


def result_text(window):
    """The result field's text, or None before it is on the bus. The help
    slides' example results come first in tree order; the window's own
    result field is the last text input."""
    inputs = text_inputs(window)
    return inputs[-1].queryText().getText(0, -1) if inputs else None
