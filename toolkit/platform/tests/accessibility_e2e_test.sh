#!/usr/bin/env bash
# Starts the demo window in a real X11 server (Xvfb) with its own session bus
# and reads its accessible tree from outside over AT-SPI.
set -euo pipefail
demo=$1
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" != "--inside" ]; then
  # Without the desktop tools the run cannot happen; ctest reports a skip.
  for tool in xvfb-run dbus-run-session dbus-send xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  /usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit 77; }
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  trap 'rm -rf "$runtime"' EXIT
  export XDG_RUNTIME_DIR=$runtime
  unset AT_SPI_BUS_ADDRESS
  xvfb-run -a -s "-noreset" dbus-run-session -- "$here/$(basename "$0")" "$demo" --inside
  exit
fi

# Inside the session: the program finds the accessibility bus by itself (and
# would not register if AT_SPI_BUS_ADDRESS were set); the reader is told it.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$demo" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress)
AT_SPI_BUS_ADDRESS=$(echo $address) timeout 60 /usr/bin/python3 "$here/read_accessible_tree.py" "tk demo"
# Closing the window ends the event loop and the program, successfully.
status=0
timeout 20 tail --pid="$pid" -f /dev/null || { echo "the demo did not end after the close request" >&2; exit 1; }
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the demo ended with status $status" >&2
  exit 1
fi
