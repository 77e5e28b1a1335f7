#!/usr/bin/env bash
# With no display to reach, the demo window's creation must come back as an
# error value: "Error: " and the description on standard error, status 1.
set -uo pipefail
demo=$1
status=0
check() {
  local label=$1; shift
  local err rc
  err=$("$@" 2>&1 >/dev/null); rc=$?
  if [ "$rc" -ne 1 ] || ! grep -q "^Error: no display" <<<"$err"; then
    echo "$label: status $rc, standard error: $err" >&2
    status=1
  fi
}
check "no DISPLAY" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$demo"
check "unreachable DISPLAY" env DISPLAY=:99999 QT_QPA_PLATFORM=xcb "$demo"
exit $status
