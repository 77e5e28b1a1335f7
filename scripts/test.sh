#!/usr/bin/env bash
# Sets up, builds and runs every test: once in the ordinary build, once with
# AddressSanitizer and UndefinedBehaviorSanitizer; then dispersio's fuzz
# target for a minute, when clang is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

"$root/scripts/build.sh" build-sanitize -DORVEL_WERROR=ON -DORVEL_SANITIZE=ON -DORVEL_BENCHMARKS=OFF
(cd "$root/build-sanitize" && ctest --output-on-failure -j "$(nproc)" --timeout 300)

"$root/scripts/build.sh" build -DORVEL_WERROR=ON
(cd "$root/build" && ctest --output-on-failure -j "$(nproc)" --timeout 300)

"$root/scripts/fuzz.sh" 60
