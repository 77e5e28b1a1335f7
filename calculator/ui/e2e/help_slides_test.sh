#!/usr/bin/env bash
# The help slides in the real calculator, in a desktop of its own (the
# toolkit's run_in_desktop.sh): help_slides.py pages through them in each
# theme, reads them over AT-SPI and photographs them into OUTPUT_DIR.
#   help_slides_test.sh CALCULATOR OUTPUT_DIR
# Afterwards the settings hold the theme the three clicks came back to, and
# the trace shows the help opened and closed by "i".
set -euo pipefail
calculator=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
# The pictures are taken with xwd; without it the run is skipped (ctest's 77).
command -v xwd >/dev/null || { echo "skipped: xwd is not installed"; exit 77; }
mkdir -p "$out"
rm -f "$out"/slide-*.png

# shellcheck source=private_session.sh
source "$here/private_session.sh"
# Twenty-one rounds of reading and photographing: slow under the sanitizers.
TK_E2E_READER_SECONDS=200 "$here/../../../toolkit/platform/e2e/run_in_desktop.sh" "$calculator" \
  "$here/help_slides.py" "$out"

count=$(find "$out" -name 'slide-*.png' | wc -l)
[ "$count" -eq 21 ] || { echo "$count pictures in $out, expected 21" >&2; exit 1; }
settings="$XDG_CONFIG_HOME/orvel_calculator/default-config.toml"
[ "$(cat "$settings")" = "theme_mode = 0" ] || { echo "settings file: $(cat "$settings" 2>&1)" >&2; exit 1; }
toggles=$(grep -o "Info toggle" "$TK_E2E_STDOUT" | wc -l)
[ "$toggles" -eq 2 ] || { echo "$toggles help toggles in the trace, expected 2" >&2; exit 1; }
