#!/usr/bin/env bash
# With no display to reach, a toolkit program must report the failure as a
# value and end: status 1, standard error matching PATTERN ("^Error: " unless
# given), with no display named at all and with ones nobody answers; and
# "no windowing backend" for a named platform whose plugin is missing.
#   no_display_test.sh PROGRAM [PATTERN]
# The program's settings go to a folder of its own, removed afterwards.
set -uo pipefail
program=$1
pattern=${2:-^Error: }
config=$(mktemp -d)
plugins=$(mktemp -d)
trap 'rm -rf "$config" "$plugins"' EXIT
# Near misses of a plugin's file name: none of them serves "nosuch".
touch "$plugins/libqnosuchx.so" "$plugins/libnosuch.so" "$plugins/libqnosuch"
mkdir "$plugins/libqnosuch.so"
status=0
check() {
  local label=$1; shift
  check_for "$pattern" "$label" "$@"
}
check_for() {
  local pattern=$1 label=$2; shift 2
  local err rc
  err=$(XDG_CONFIG_HOME=$config "$@" 2>&1 >/dev/null); rc=$?
  if [ "$rc" -ne 1 ] || ! grep -q "$pattern" <<<"$err"; then
    echo "$label: status $rc, standard error: $err" >&2
    status=1
  fi
}
check "no DISPLAY" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program"
check "unreachable DISPLAY" env DISPLAY=:99999 QT_QPA_PLATFORM=xcb "$program"
# Without a named platform: Wayland when WAYLAND_DISPLAY is set, else X11.
check "neither display" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program"
check "unreachable compositor" env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=tk-no-compositor "$program"
check "unreachable compositor and X server" env -u QT_QPA_PLATFORM WAYLAND_DISPLAY=tk-no-compositor DISPLAY=:99999 \
  "$program"
check_for '^Error: no windowing backend: the Qt platform plugin "nosuch" is not installed' "missing plugin" \
  env QT_QPA_PLATFORM=nosuch QT_QPA_PLATFORM_PLUGIN_PATH="$plugins" "$program"
exit $status
