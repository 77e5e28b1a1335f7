#!/usr/bin/env bash
# Measures, by hand, the demo window's time from process start to its first
# presented frame and its peak resident memory: offscreen, and in an X11
# server (Xvfb) with a private session bus.
#   toolkit/platform/bench/first_frame.sh [path/to/tk_demo] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
demo=${1:-$root/build/toolkit/platform/demo/tk_demo}
runs=${2:-20}

if [ "${3:-}" = "--inside" ]; then
  mode=$4
  [ "$mode" = offscreen ] && export QT_QPA_PLATFORM=offscreen
  for _ in $(seq "$runs"); do
    # The start as bash's clock has it (no process is started to read it),
    # in nanoseconds; the program is started right after.
    start=${EPOCHREALTIME/./}
    "$demo" --first-frame "${start}000"
  done | sort -k2,2n | awk -v mode="$mode" '
    { ms[NR] = $2; if ($4 > rss) rss = $4 }
    END {
      printf "%-9s runs %d  first frame ms: median %.1f  min %.1f  max %.1f  peak RSS %.1f MB\n",
             mode, NR, ms[int((NR + 1) / 2)], ms[1], ms[NR], rss / 1024
    }'
  exit
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
self="$root/toolkit/platform/bench/first_frame.sh"
DBUS_SESSION_BUS_ADDRESS=disabled: "$self" "$demo" "$runs" --inside offscreen 2>/dev/null
# -noreset: the server must not restart between two runs when the last
# client has left, as a desktop's server never does.
xvfb-run -a -s "-noreset" dbus-run-session -- "$self" "$demo" "$runs" --inside xvfb 2>/dev/null
