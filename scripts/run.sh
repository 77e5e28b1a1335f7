#!/usr/bin/env bash
# Sets up, builds the calculator (and only what it needs) and starts it. The
# build tree is test.sh's ordinary one, configured the same way, so neither
# script rebuilds what the other built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build "${ordinary_build[@]}" -- --target calculator
exec "$root/build/calculator/src/main/calculator"
