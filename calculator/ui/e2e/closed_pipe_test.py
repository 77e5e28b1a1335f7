#!/usr/bin/env python3
"""A standard stream whose reader is gone must not end the calculator.

With no display to reach, the program writes its start-up failure to
standard error and ends with status 1. Here standard error (and, in a second
run, standard output as well) is a pipe whose reading end is already
closed, so the write fails; the status must still be 1, not death by a
broken-pipe signal.
    closed_pipe_test.py PROGRAM
"""
import os
import subprocess
import sys
import tempfile


def run_with_closed_pipe(program, config, close_stdout):
    reading, writing = os.pipe()
    os.close(reading)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["QT_QPA_PLATFORM"] = "xcb"
    env["XDG_CONFIG_HOME"] = config
    try:
        completed = subprocess.run(
            [program],
            stdin=subprocess.DEVNULL,
            stdout=writing if close_stdout else subprocess.DEVNULL,
            stderr=writing,
            env=env,
            check=False,
        )
    finally:
        os.close(writing)
    return completed.returncode


def main():
    program = sys.argv[1]
    failed = False
    with tempfile.TemporaryDirectory() as config:
        for label, close_stdout in (("standard error closed", False), ("both closed", True)):
            status = run_with_closed_pipe(program, config, close_stdout)
            if status != 1:
                print(f"{label}: status {status}, expected 1", file=sys.stderr)
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
