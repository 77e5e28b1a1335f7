#!/usr/bin/env bash
# The real calculator in a desktop of its own (the toolkit's run_in_desktop.sh:
# Xvfb, a private session bus, the accessibility bus): "1+2" and Return typed
# as X events, the result read over AT-SPI, the window closed. Then the
# settings its first run wrote and the trace it printed are checked.
set -euo pipefail
calculator=$1
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=private_session.sh
source "$here/private_session.sh"
# Status 77 (a desktop tool is missing) passes through as ctest's skip.
"$here/../../../toolkit/platform/e2e/run_in_desktop.sh" "$calculator" "$here/type_and_read.py"

# The first run writes the default theme.
settings="$XDG_CONFIG_HOME/orvel_calculator/default-config.toml"
if [ "$(cat "$settings")" != "theme_mode = 0" ]; then
  echo "settings file: $(cat "$settings" 2>&1)" >&2
  exit 1
fi
grep -q "Enter" "$TK_E2E_STDOUT" || { echo "no Enter trace on standard output" >&2; exit 1; }
