#!/usr/bin/env bash
# Measures, by hand, key -> pixels latency, start-up and peak memory of the
# calculator beside the bare Qt window (the platform's floor), the same window
# drawing one line of text (the floor for a window that shows text), xcalc and
# speedcrunch when installed, alternating in one run in a private X11 server
# (Xvfb) with a private session bus. See latency.py for the figures.
#   calculator/ui/bench/latency.sh [--build DIR] [latency.py options]
#   calculator/ui/bench/latency.sh --setup    installs xcalc and speedcrunch
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)

if [ "${1:-}" = "--setup" ]; then
  apt-get update -qq
  apt-get install -y -qq x11-apps speedcrunch python3-xlib
  exit
fi

build=$root/build
if [ "${1:-}" = "--build" ]; then
  build=$(cd "$2" && pwd)
  shift 2
fi
calculator=$build/calculator/src/main/calculator
floor=$build/toolkit/platform/bench/tk_qt_floor
[ -x "$calculator" ] || { echo "no calculator at $calculator: build it first" >&2; exit 1; }
# The floor is built on demand only.
cmake --build "$build" --target tk_qt_floor >/dev/null

programs=("calculator=$calculator" "qt-floor=$floor" "qt-text-floor=$floor --text")
command -v xcalc >/dev/null && programs+=("xcalc=$(command -v xcalc)")
command -v speedcrunch >/dev/null && programs+=("speedcrunch=$(command -v speedcrunch)")

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
export XDG_CONFIG_HOME=$runtime/config XDG_DATA_HOME=$runtime/data
# -noreset: the server must not restart between two runs when the last
# client has left, as a desktop's server never does.
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" dbus-run-session -- \
  /usr/bin/python3 "$here/latency.py" "$@" "${programs[@]}"
