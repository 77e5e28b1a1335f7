#!/usr/bin/env bash
# Runs a toolkit program as a Wayland client of a compositor of its own and a
# reader beside it:
#   run_in_weston.sh PROGRAM READER.py [READER ARGUMENTS...]
# The compositor is weston with its headless backend (no X server anywhere),
# with a private session bus on which the accessibility bus is started. The
# program gets no DISPLAY and no QT_QPA_PLATFORM, so it must pick Wayland by
# itself; the reader, run with /usr/bin/python3, gets AT_SPI_BUS_ADDRESS.
# The headless compositor has no input devices: nothing can type into the
# window or ask it to close. So the program must still be running when the
# reader is done; then it is asked to end (SIGTERM).
# Exit status: the reader's or the program's failure, 77 when a tool is
# missing (ctest's skip).
set -euo pipefail
program=$1
reader=$2
shift 2

if [ -z "${TK_E2E_INSIDE:-}" ]; then
  for tool in weston dbus-run-session dbus-send; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  /usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit 77; }
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  trap 'rm -rf "$runtime"' EXIT
  unset AT_SPI_BUS_ADDRESS DISPLAY QT_QPA_PLATFORM WAYLAND_DISPLAY
  status=0
  XDG_RUNTIME_DIR=$runtime TK_E2E_INSIDE=1 dbus-run-session -- \
    "$(cd "$(dirname "$0")" && pwd)/$(basename "$0")" "$program" "$reader" "$@" || status=$?
  exit $status
fi

socket=tk-weston
weston --backend=headless-backend.so --socket="$socket" --shell=kiosk-shell.so --no-config --idle-time=0 \
  >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
weston_pid=$!
pid=
trap 'kill $pid $weston_pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { echo "weston did not start:" >&2; cat "$XDG_RUNTIME_DIR/weston.log" >&2; exit 1; }

WAYLAND_DISPLAY=$socket QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" > "${TK_E2E_STDOUT:-/dev/stdout}" &
pid=$!
address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress)
AT_SPI_BUS_ADDRESS=$(echo $address) timeout 60 /usr/bin/python3 "$reader" "$@"
if ! kill -0 "$pid" 2>/dev/null; then
  status=0
  wait "$pid" || status=$?
  echo "$program ended with status $status while its window was open" >&2
  exit 1
fi
