#!/usr/bin/env bash
# The calculator typed into while a screen reader's keystroke listener, there
# before the calculator starts, takes some keys as its commands
# (screen_reader_keys.py), in a desktop of its own (the toolkit's
# run_in_desktop.sh):
#   screen_reader_keys_test.sh CALCULATOR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=private_session.sh
source "$here/private_session.sh"
export TK_E2E_READER_FIRST=1 TK_E2E_STDERR=$runtime/stderr.txt
"$here/../../../toolkit/platform/e2e/run_in_desktop.sh" "$1" "$here/screen_reader_keys.py"
