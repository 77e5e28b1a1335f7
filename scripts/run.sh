#!/usr/bin/env bash
# Sets up, builds and starts the calculator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build
if [ -x "$root/build/calculator/src/main/calculator" ]; then
  exec "$root/build/calculator/src/main/calculator"
fi
echo "Everything is built; the calculator's window does not exist yet."
