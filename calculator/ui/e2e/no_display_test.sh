#!/usr/bin/env bash
# With no display to reach, the calculator reports "Error: " and the
# failure on standard error and ends with status 1.
set -uo pipefail
calculator=$1
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
status=0
check() {
  local label=$1; shift
  local err rc
  err=$(XDG_CONFIG_HOME=$runtime "$@" 2>&1 >/dev/null); rc=$?
  if [ "$rc" -ne 1 ] || ! grep -q "^Error: " <<<"$err"; then
    echo "$label: status $rc, standard error: $err" >&2
    status=1
  fi
}
check "no DISPLAY" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$calculator"
check "unreachable DISPLAY" env DISPLAY=:99999 QT_QPA_PLATFORM=xcb "$calculator"
exit $status
