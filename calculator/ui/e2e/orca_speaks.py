"""Starts the Orca screen reader beside the calculator, with speech-dispatcher
writing every utterance to a file instead of a sound device, and checks what
Orca says: in a flat review of the window with the help closed, none of the
help slides' texts; the result after "1+2" Enter, once, and when asked where
it is, and again after "2+1" Enter, which gives the same result, and after a
second calculation; the error after "1/0" Enter, and once it is cleared,
where am I reads something that is there, not the error. With the help
opened and paged, each slide's title as it comes (after "i", Right and
Left); where am I reads the slide, not the result under it; a flat review
reads the slide on view, none of the first's and nothing of the expression
under the help, also one left on across a slide change. Closing the help
leads back to the result, and nothing of the help is said after. Each key
waits for Orca's echo, so that Orca is on the window when the outcome
arrives. None of Orca's command keys (flat review on and off, its review
keys, "where am I") may reach the calculator: its trace ($TK_E2E_STDOUT)
holds only the calculations typed. Orca starts before the window when run
with TK_E2E_READER_FIRST, as it does with the desktop. Then asks the window
to close."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../toolkit/platform/e2e"))
from desktop import find_window, focus, listening, read, request_close, wait_for, x11_window_id, xdotool  # noqa: E402
from help_texts import SLIDE_TEXTS, TITLES  # noqa: E402

TITLE = "Orvel - calculator"
# What the calculator is asked to evaluate, in order: all that Enter gives.
TYPED_CALCULATIONS = ["1+2", "2+1", "4*5", "1/0"]

# speech-dispatcher's generic module runs a command per utterance; libao's
# null driver takes the audio it opens anyway.
SPEECHD_CONF = """LogLevel 3
LogDir "{home}"
AudioOutputMethod "libao"
AddModule "file" "sd_generic" "file.conf"
DefaultModule "file"
DefaultLanguage "en"
"""
FILE_MODULE_CONF = """GenericExecuteSynth "echo \\'$DATA\\' >> {log}"
AddVoice "en" "MALE1" "plain"
GenericLanguage "en" "en" "utf-8"
"""


def private_speech(home):
    """A home and configuration folder in which Orca's speech goes to a
    file; returns Orca's environment and the file."""
    config = os.path.join(home, "config")
    os.makedirs(os.path.join(config, "speech-dispatcher", "modules"))
    log = os.path.join(home, "speech.log")
    open(log, "w").close()
    with open(os.path.join(home, ".libao"), "w") as f:
        f.write("default_driver=null\n")
    with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as f:
        f.write(SPEECHD_CONF.format(home=home))
    with open(os.path.join(config, "speech-dispatcher", "modules", "file.conf"), "w") as f:
        f.write(FILE_MODULE_CONF.format(log=log))
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=config), log


class Speech:
    def __init__(self, log):
        self.log = log
        self.mark = 0

    def all(self):
        with open(self.log, encoding="utf-8") as f:
            return f.read()

    def since_mark(self):
        return self.all()[self.mark:]

    def set_mark(self):
        self.mark = len(self.all())


def main():
    home = tempfile.mkdtemp(prefix="orca-home-")
    env, log = private_speech(home)
    speech = Speech(log)
    # Orca starts only while no other Orca of this user runs anywhere on the
    # machine (its --replace would kill them all): the test runs alone.
    orca = subprocess.Popen(["orca", "-u", os.path.join(home, "orca")], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failures = []
    try:
        def started():
            if orca.poll() is not None:
                print("skipped: Orca did not start (another Orca of this user runs?)")
                sys.exit(77)
            return "Screen reader on" in speech.all()

        wait_for("Orca to speak", started, seconds=60)
        # Orca runs before the window, as when it starts with the desktop.
        listening()
        wait_for("the window on the accessibility bus", lambda: find_window(TITLE))
        window_id = x11_window_id(TITLE)
        focus(window_id)
        wait_for("Orca to present the window", lambda: TITLE in speech.all(), seconds=30)
        # A key while Orca still takes in the window now and then stalls it.
        time.sleep(2)

        # Orca and the accessibility registry now and then stall each other
        # for the bus's 25-s call timeout: a wait outlasts that.
        def keys(*names, heard=None, seconds=60):
            """Presses each key once Orca has said something about the one
            before (its echo, or a review command's line); then waits until
            `heard` has been said, and returns what was."""
            speech.set_mark()
            for name in names:
                before = len(speech.all())
                xdotool("key", name)  # XTest, as a keyboard would: Orca hears it
                wait_for(f"Orca to answer {name}", lambda: len(speech.all()) > before, seconds=seconds)
            if heard:
                try:
                    wait_for(f"Orca to say {heard!r}", lambda: heard in speech.since_mark(), seconds=seconds)
                except SystemExit:
                    failures.append(f"after {names}: not said {heard!r}; said {speech.since_mark()!r}")
            return speech.since_mark()

        def quiet():
            """Waits until Orca has said nothing for half a second, as one
            who listens does before the next command: a key that comes while
            Orca still builds its review may get no answer in the time an
            application waits for one, and then reaches the application, as
            it does a GTK one."""
            deadline = time.time() + 15
            said = speech.all()
            while time.time() < deadline:
                time.sleep(0.5)
                if speech.all() == said:
                    return
                said = speech.all()

        def flat_review():
            """Flat review of the whole window, line by line from its top,
            entered and left with Orca's toggle."""
            keys("KP_Subtract", heard="Entering flat review.")
            quiet()
            review = keys("Insert+KP_Home")
            for _ in range(30):  # the next line until the last, where Orca says nothing more
                before = len(speech.all())
                xdotool("key", "KP_Page_Up")
                deadline = time.time() + 10  # a slow line on a loaded machine
                while len(speech.all()) == before and time.time() < deadline:
                    time.sleep(0.05)
                if len(speech.all()) == before:
                    break
                time.sleep(0.2)  # the rest of the line
                review += speech.all()[before:]
            keys("KP_Subtract", heard="Leaving flat review.")
            quiet()
            return review

        def help_texts_in(review, slides, titles=()):
            # Short ones (")", "\u03c0", "Authors:") may be part of a key's or a line's text.
            texts = {t for k in slides for t in SLIDE_TEXTS[k] if "{theme}" not in t and not t.startswith("value:")}
            return [t for t in texts | set(titles) if len(t) > 8 and t.split("\n")[0] in review]

        review = flat_review()
        # Where am I, with nothing typed yet: Orca's, not an evaluation.
        keys("KP_Enter")
        heard = help_texts_in(review, range(len(SLIDE_TEXTS)), TITLES)
        if heard:
            failures.append(f"flat review read help texts {heard}: {review!r}")
        if "7 8 9" not in review:
            failures.append(f"flat review did not read the keypad: {review!r}")

        def said_once(result):
            time.sleep(2)  # a second utterance would have come by now
            lines = [line.strip() for line in speech.since_mark().splitlines()]
            if lines.count(f"{result}.") != 1:
                failures.append(f"{result!r} not said once: {speech.since_mark()!r}")

        keys("1", "plus", "2", "Return", heard="3")
        said_once("3")
        # Where am I (Orca keeps the key from the window) reads the result.
        keys("KP_Enter", heard="3")
        # The same result again is an outcome too.
        keys("Delete", "2", "plus", "1", "Return", heard="3")
        said_once("3")
        keys("Delete", "4", "asterisk", "5", "Return", heard="20")
        keys("Delete", "1", "slash", "0", "Return", heard="DivisionByZero")
        said = speech.since_mark()
        if "Math error:" not in said:
            failures.append(f"after 1/0: not said 'Math error:'; said {said!r}")

        # Cleared, the error leaves the focus to what is there.
        keys("Delete")
        quiet()
        keys("KP_Enter")
        time.sleep(1)  # the rest of what is said
        where = speech.since_mark()
        if "DivisionByZero" in where or where.strip() in ("", "label."):
            failures.append(f"where am I after the error was cleared said {where!r}")

        def said_titles(heard):
            return [t for t in TITLES if t in heard]

        # The help, opened and paged while Orca runs, leads Orca to each
        # slide's title; the expression typed before stays under it.
        keys("1", "2", "plus", "3")
        for key, slide in (("i", 0), ("Right", 1), ("Left", 0)):
            keys(key, heard=TITLES[slide])
        where = keys("KP_Enter", heard=TITLES[0])
        if said_titles(where) != [TITLES[0]] or "read only" in where:
            failures.append(f"where am I with the help open said {where!r}")
        keys("Right", heard=TITLES[1])
        quiet()
        review = flat_review()
        if TITLES[1] not in review or not help_texts_in(review, [1]):
            failures.append(f"flat review of the open help did not read its second slide: {review!r}")
        if help_texts_in(review, [0]):
            failures.append(f"flat review of the help's second slide read the first's: {review!r}")
        lines = [line.strip() for line in review.splitlines()]
        if any(line in ("+", "12", "3") or line.startswith("12 ") for line in lines):
            failures.append(f"flat review of the open help read the expression under it: {review!r}")

        # A flat review left on while the slide changes reviews the new one.
        keys("KP_Subtract", heard="Entering flat review.")
        quiet()
        keys("Right", heard=TITLES[2])
        quiet()
        review = keys("KP_Up")  # the current line, then the next ones
        for _ in range(2):
            review += keys("KP_Page_Up")
        if TITLES[2] not in review or TITLES[1] in review:
            failures.append(f"flat review left on across a slide change read {review!r}")
        keys("KP_Subtract")
        quiet()

        # Closed, the help leads back to the result, and is not read after.
        closed = keys("i", heard="20")
        where = keys("KP_Enter", heard="20")
        if said_titles(closed + where):
            failures.append(f"after the help closed Orca said {closed!r}, then {where!r}")
        # Shift, pressed with "+" and "*", is the one key typed here that
        # the calculator does not know.
        trace = read(os.environ["TK_E2E_STDOUT"]).splitlines()
        computed = [line for line in trace
                    if line.startswith(("Computing: ", "Unknown: ")) and line != 'Unknown: "\\u{10}"']
        if computed != [f"Computing: '{e}'" for e in TYPED_CALCULATIONS]:
            failures.append(f"Orca's keys reached the calculator, which traced {trace}")
    finally:
        orca.terminate()
        try:
            orca.wait(timeout=10)
        except subprocess.TimeoutExpired:  # stuck in a call to the window
            orca.kill()
            orca.wait()
        print("--- speech ---")
        print(speech.all())
        # speech-dispatcher, spawned by Orca, ends by itself once Orca is gone.
        shutil.rmtree(home, ignore_errors=True)
    if failures:
        sys.exit("\n".join(failures))
    print("Orca said each result once and the error; its flat review read no help text with the help closed and "
          "the slide on view with it open; asking the window to close")
    request_close(window_id)


main()
