#!/usr/bin/env bash
# Runs a toolkit program as a Wayland client of a compositor of its own and a
# reader beside it:
#   run_in_weston.sh PROGRAM READER.py [READER ARGUMENTS...]
# The compositor is weston, with a private session bus on which the
# accessibility bus is started. The program gets neither DISPLAY nor
# QT_QPA_PLATFORM, so it must pick Wayland by itself; the reader, run with
# /usr/bin/python3, gets AT_SPI_BUS_ADDRESS.
#
# By default weston runs headless: no X server anywhere, and no input
# devices, so nothing can type into the window or ask it to close. The
# program must still be running when the reader is done; then it is ended
# (SIGTERM).
#
# With TK_WESTON_OUTPUT=WIDTHxHEIGHT, weston instead runs as a window of an
# X server (Xvfb) with its desktop shell and one output of that size, and
# the reader (which gets DISPLAY) can send it X input, which weston passes on
# to the program. The shell has no panel and no animations: a window of the
# output's size then has one place only, the output's top left corner,
# whenever the shell's own client comes up. Once the reader is done the
# program must end by itself (the reader closes its window) with status 0.
#
# Exit status: the reader's or the program's failure, 77 when a tool is
# missing (ctest's skip).
set -euo pipefail
program=$1
reader=$2
shift 2

if [ -z "${TK_E2E_INSIDE:-}" ]; then
  tools=(weston dbus-run-session dbus-send)
  [ -n "${TK_WESTON_OUTPUT:-}" ] && tools+=(xvfb-run xdotool)
  for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  /usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit 77; }
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  trap 'rm -rf "$runtime"' EXIT
  unset AT_SPI_BUS_ADDRESS DISPLAY QT_QPA_PLATFORM WAYLAND_DISPLAY
  inside=("$(cd "$(dirname "$0")" && pwd)/$(basename "$0")" "$program" "$reader" "$@")
  [ -n "${TK_WESTON_OUTPUT:-}" ] && inside=(xvfb-run -a -s "-noreset" "${inside[@]}")
  status=0
  XDG_RUNTIME_DIR=$runtime TK_E2E_INSIDE=1 dbus-run-session -- "${inside[@]}" || status=$?
  exit $status
fi

socket=tk-weston
if [ -n "${TK_WESTON_OUTPUT:-}" ]; then
  # A panel would shrink the room windows are placed in only once the shell's
  # client has drawn it, so a window mapped before that lands anywhere in the
  # panel's height, partly under it.
  printf '[shell]\npanel-position=none\nlocking=false\nanimation=none\nclose-animation=none\nstartup-animation=none\n' \
    >"$XDG_RUNTIME_DIR/weston.ini"
  weston --backend=x11-backend.so --shell=desktop-shell.so --width="${TK_WESTON_OUTPUT%x*}" \
    --height="${TK_WESTON_OUTPUT#*x}" --socket="$socket" --config="$XDG_RUNTIME_DIR/weston.ini" --idle-time=0 \
    >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
else
  weston --backend=headless-backend.so --shell=kiosk-shell.so --socket="$socket" --no-config --idle-time=0 \
    >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
fi
weston_pid=$!
pid=
trap 'kill $pid $weston_pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { echo "weston did not start:" >&2; cat "$XDG_RUNTIME_DIR/weston.log" >&2; exit 1; }

env -u DISPLAY WAYLAND_DISPLAY=$socket QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" > "${TK_E2E_STDOUT:-/dev/stdout}" &
pid=$!
address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress)
AT_SPI_BUS_ADDRESS=$(echo $address) timeout 60 /usr/bin/python3 "$reader" "$@" || {
  status=$?
  echo "weston's log, last lines:" >&2
  tail -n 20 "$XDG_RUNTIME_DIR/weston.log" >&2
  exit $status
}
if [ -z "${TK_WESTON_OUTPUT:-}" ]; then
  if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    echo "$program ended with status $status while its window was open" >&2
    exit 1
  fi
  exit 0
fi
source "$(dirname "$0")/await_exit.sh"
await_exit "$program" "$pid"
