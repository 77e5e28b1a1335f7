#!/usr/bin/env bash
# Builds dispersio's fuzz target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it for a while (default 60 seconds)
# from the seed inputs in dispersio/fuzz/corpus. New inputs that it finds go
# to build-fuzz/corpus; a failing input is written to build-fuzz/.
# Then the same for the settings load's fuzz target, from
# calculator/src/main/fuzz/corpus into build-fuzz/settings-corpus.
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
cmake --build "$dir" --target dispersio_fuzz settings_fuzz -j "$(nproc)"
mkdir -p "$dir/corpus"
cd "$dir"
# Inputs that stand for long tokens take milliseconds: they are run less often.
./dispersio/dispersio_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
  -entropic_scale_per_exec_time=1 -dict="$root/dispersio/fuzz/numbers.dict" "$@" \
  corpus "$root/dispersio/fuzz/corpus"
mkdir -p settings-corpus
./calculator/src/main/settings_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
  -dict="$root/calculator/src/main/fuzz/toml.dict" "$@" \
  settings-corpus "$root/calculator/src/main/fuzz/corpus"
