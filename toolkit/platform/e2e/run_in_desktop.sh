#!/usr/bin/env bash
# Runs a toolkit program in a desktop of its own and a reader beside it:
#   run_in_desktop.sh PROGRAM READER.py [READER ARGUMENTS...]
# The desktop is an X11 server (Xvfb, never resetting) with a private session
# bus, on which the accessibility bus is started. The program gets
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and finds the accessibility bus by itself
# (it would not register if AT_SPI_BUS_ADDRESS were set); the reader, run with
# /usr/bin/python3, gets AT_SPI_BUS_ADDRESS. Once the reader is done the
# program must end by itself (the reader closes its window) with status 0.
# XDG_RUNTIME_DIR is a new private folder unless the caller sets one; the
# program's standard output goes to $TK_E2E_STDOUT and its standard error
# to $TK_E2E_STDERR when those are set; the
# reader gets $TK_E2E_READER_SECONDS (60 unless set) to finish.
# With TK_E2E_READER_FIRST set, the reader starts first, as a screen reader
# that runs with the desktop does, and the program only once the reader has
# created the file named by its TK_E2E_LISTENING (it listens then).
# Exit status: the reader's or the program's failure, 77 when a desktop tool
# is missing (ctest's skip).
set -euo pipefail
program=$1
reader=$2
shift 2

if [ -z "${TK_E2E_INSIDE:-}" ]; then
  for tool in xvfb-run dbus-run-session dbus-send xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  /usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit 77; }
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    chmod 700 "$XDG_RUNTIME_DIR"
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
    export XDG_RUNTIME_DIR
  fi
  unset AT_SPI_BUS_ADDRESS
  TK_E2E_INSIDE=1 xvfb-run -a -s "-noreset" dbus-run-session -- "$(cd "$(dirname "$0")" && pwd)/$(basename "$0")" \
    "$program" "$reader" "$@"
  exit
fi

start_program() {
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" > "${TK_E2E_STDOUT:-/dev/stdout}" 2> "${TK_E2E_STDERR:-/dev/stderr}" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
}
address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress)
read_it() {
  AT_SPI_BUS_ADDRESS=$(echo $address) timeout "${TK_E2E_READER_SECONDS:-60}" /usr/bin/python3 "$reader" "$@"
}
if [ -n "${TK_E2E_READER_FIRST:-}" ]; then
  listening=$XDG_RUNTIME_DIR/reader-listening
  TK_E2E_LISTENING=$listening read_it "$@" &
  reader_pid=$!
  for _ in $(seq 200); do
    [ -e "$listening" ] || ! kill -0 "$reader_pid" 2>/dev/null && break
    sleep 0.1
  done
  start_program
  wait "$reader_pid"
else
  start_program
  read_it "$@"
fi
source "$(dirname "$0")/await_exit.sh"
await_exit "$program" "$pid"
