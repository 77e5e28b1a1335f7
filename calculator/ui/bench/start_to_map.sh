#!/usr/bin/env bash
# Measures, by hand, the calculator's time from process start to the first
# map of its window and its peak resident memory, in an X11 server (Xvfb)
# with a private session bus, beside xcalc and speedcrunch when installed.
#   calculator/ui/bench/start_to_map.sh [path/to/calculator] [runs]
#   calculator/ui/bench/start_to_map.sh --setup    installs xcalc and speedcrunch
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)

if [ "${1:-}" = "--setup" ]; then
  apt-get update -qq
  apt-get install -y -qq x11-apps speedcrunch
  exit
fi

calculator=${1:-$root/build/calculator/src/main/calculator}
runs=${2:-20}

if [ "${3:-}" = "--inside" ]; then
  /usr/bin/python3 "$here/start_to_map.py" "$runs" calculator "$calculator"
  for other in xcalc speedcrunch; do
    if command -v "$other" >/dev/null; then
      /usr/bin/python3 "$here/start_to_map.py" "$runs" "$other" "$other"
    fi
  done
  exit
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
export XDG_CONFIG_HOME=$runtime/config
# -noreset: the server must not restart between two runs when the last
# client has left, as a desktop's server never does.
xvfb-run -a -s "-noreset" dbus-run-session -- "$here/start_to_map.sh" "$calculator" "$runs" --inside 2>/dev/null
