#!/usr/bin/env bash
# Builds dispersio's fuzz target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it for a while (default 60 seconds)
# from the seed inputs in dispersio/fuzz/corpus. New inputs that it finds go
# to build-fuzz/corpus; a failing input is written to build-fuzz/.
# Usage: scripts/fuzz.sh [SECONDS] [more libFuzzer options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift

clang=""
for candidate in clang++ clang++-14; do
  if command -v "$candidate" >/dev/null 2>&1; then clang=$candidate; break; fi
done
if [ -z "$clang" ]; then
  echo "fuzz.sh: no clang++ found; the fuzz target is not run"
  exit 0
fi

dir="$root/build-fuzz"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$(command -v "$clang")" \
  -DORVEL_SANITIZE=ON -DORVEL_FUZZ=ON -DORVEL_BENCHMARKS=OFF -DORVEL_WERROR=ON \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$dir" --target dispersio_fuzz -j "$(nproc)"
mkdir -p "$dir/corpus"
cd "$dir"
./dispersio/dispersio_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
  -dict="$root/dispersio/fuzz/numbers.dict" "$@" \
  corpus "$root/dispersio/fuzz/corpus"
