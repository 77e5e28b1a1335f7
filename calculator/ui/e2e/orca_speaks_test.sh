#!/usr/bin/env bash
# Orca speaking beside the calculator (orca_speaks.py), in a desktop of its
# own, with the calculator's trace kept for the reader to read:
#   orca_speaks_test.sh CALCULATOR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=private_session.sh
source "$here/private_session.sh"
"$here/../../../toolkit/platform/e2e/run_in_desktop.sh" "$1" "$here/orca_speaks.py"
