"""Starts a program again and again and measures the time from process start
to the first map of a top-level window (MapNotify on the root window), and
the peak resident memory (VmHWM) once the window is up.
   start_to_map.py RUNS LABEL COMMAND..."""
import ctypes
import os
import select
import signal
import statistics
import subprocess
import sys
import time

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]


def peak_rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return float("nan")


def wait_for_map(display, deadline):
    event = (ctypes.c_long * 24)()
    fd = x11.XConnectionNumber(display)
    while time.monotonic() < deadline:
        while x11.XPending(display):
            x11.XNextEvent(display, ctypes.byref(event))
            if ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0] == MAP_NOTIFY:
                return time.monotonic()
        select.select([fd], [], [], 0.05)
    return None


def main():
    runs, label, command = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no display")
    x11.XSelectInput(display, x11.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
    x11.XFlush(display)
    times, memory = [], []
    for _ in range(runs):
        started = time.monotonic()
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        mapped = wait_for_map(display, started + 10)
        if mapped is None:
            process.kill()
            sys.exit(f"{label}: no window was mapped")
        times.append((mapped - started) * 1000)
        time.sleep(0.3)  # the first frames are painted
        memory.append(peak_rss_mb(process.pid))
        process.send_signal(signal.SIGTERM)
        process.wait()
    print(f"{label:<12} runs {runs}  start to map ms: median {statistics.median(times):.1f}  "
          f"min {min(times):.1f}  max {max(times):.1f}  peak RSS {max(memory):.1f} MB")


main()
