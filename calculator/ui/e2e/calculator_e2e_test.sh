#!/usr/bin/env bash
# Starts the real calculator in an X11 server (Xvfb) with its own session bus
# and settings folder, types into it with X events and reads the result over
# the accessibility bus.
set -euo pipefail
calculator=$1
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
  export XDG_CONFIG_HOME=$runtime/config
  unset AT_SPI_BUS_ADDRESS
  xvfb-run -a -s "-noreset" dbus-run-session -- "$here/$(basename "$0")" "$calculator" --inside
  # The first run writes the default theme.
  settings="$XDG_CONFIG_HOME/orvel_calculator/default-config.toml"
  if [ "$(cat "$settings")" != "theme_mode = 0" ]; then
    echo "settings file: $(cat "$settings" 2>&1)" >&2
    exit 1
  fi
  exit
fi

# The program finds the accessibility bus by itself (and would not register
# if AT_SPI_BUS_ADDRESS were set); only the reader is told it.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$calculator" > "$XDG_RUNTIME_DIR/trace.txt" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress)
AT_SPI_BUS_ADDRESS=$(echo $address) timeout 60 /usr/bin/python3 "$here/type_and_read.py"
# The close request ends the event loop and the program, successfully.
timeout 20 tail --pid="$pid" -f /dev/null || { echo "the calculator did not end after the close request" >&2; exit 1; }
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the calculator ended with status $status" >&2
  exit 1
fi
grep -q "Enter" "$XDG_RUNTIME_DIR/trace.txt" || { echo "no Enter trace on standard output" >&2; exit 1; }
