#!/usr/bin/env bash
# The real calculator in a desktop of its own (the toolkit's run_in_desktop.sh:
# Xvfb, a private session bus, the accessibility bus), driven by a reader:
#   calculator_e2e_test.sh CALCULATOR [READER.py [TRACE LINE...]]
# By default "1+2" and Return are typed as X events and the result is read
# over AT-SPI. Then the settings its first run wrote and the trace it printed
# are checked: an Enter, and each TRACE LINE given.
set -euo pipefail
calculator=$1
here=$(cd "$(dirname "$0")" && pwd)
reader=${2:-$here/type_and_read.py}
shift $(( $# < 2 ? $# : 2 ))
# The default reader also presses Up, Home, F1 and Shift: each leaves its trace.
if [ $# -eq 0 ] && [ "$reader" = "$here/type_and_read.py" ]; then
  set -- 'Unknown: "\u{f700}"' 'Unknown: "\u{f729}"' 'Unknown: "\u{f704}"' 'Unknown: "\u{10}"'
fi

# shellcheck source=private_session.sh
source "$here/private_session.sh"
# Status 77 (a desktop tool is missing) passes through as ctest's skip.
"$here/../../../toolkit/platform/e2e/run_in_desktop.sh" "$calculator" "$reader"

# The first run writes the default theme.
settings="$XDG_CONFIG_HOME/orvel_calculator/default-config.toml"
if [ "$(cat "$settings")" != "theme_mode = 0" ]; then
  echo "settings file: $(cat "$settings" 2>&1)" >&2
  exit 1
fi
grep -q "Enter" "$TK_E2E_STDOUT" || { echo "no Enter trace on standard output" >&2; exit 1; }
for line in "$@"; do
  grep -qxF "$line" "$TK_E2E_STDOUT" || { echo "no \"$line\" line on standard output" >&2; exit 1; }
done
