#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a while (default 60 seconds)
# from its seed inputs, with any more libFuzzer options given:
#   scripts/fuzz.sh [SECONDS] [libFuzzer options...]
# Each target works in build-fuzz/TARGET/: the inputs it finds go to corpus/
# there for the next run, a failing input is written there, and the fuzzer's
# own output goes to fuzz.log there, shown only when the target found
# something. One line per target says what ran:
#   fuzz TARGET: N executions, N findings in N s
# The exit status is non-zero when a target found something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"
seconds=${1:-60}
[ $# -gt 0 ] && shift

# The fuzz targets: CMake target, program in the build tree, dictionary ("-"
# for none) and seed corpus in the source tree.
targets=(
  "dispersio_fuzz dispersio/dispersio_fuzz dispersio/fuzz/numbers.dict dispersio/fuzz/corpus"
  "settings_fuzz calculator/src/main/settings_fuzz calculator/src/main/fuzz/toml.dict calculator/src/main/fuzz/corpus"
)

clang=""
for candidate in clang++ clang++-14; do
  if command -v "$candidate" >/dev/null 2>&1; then clang=$candidate; break; fi
done
if [ -z "$clang" ]; then
  for target in "${targets[@]}"; do echo "fuzz ${target%% *}: skipped, no clang++ found"; done
  exit 0
fi

dir=build-fuzz
configure "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$(command -v "$clang")" \
  -DORVEL_SANITIZE=ON -DORVEL_FUZZ=ON -DORVEL_BENCHMARKS=OFF -DORVEL_WERROR=ON \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
names=()
for target in "${targets[@]}"; do names+=("${target%% *}"); done
cmake --build "$root/$dir" --target "${names[@]}"

status=0
for target in "${targets[@]}"; do
  read -r name program dictionary seeds <<<"$target"
  work="$root/$dir/$name"
  mkdir -p "$work/corpus"
  # Inputs that take milliseconds (dispersio's long tokens) are run less often.
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
           -entropic_scale_per_exec_time=1)
  [ "$dictionary" != - ] && options+=(-dict="$root/$dictionary")
  echo "fuzz $name: running for $seconds s; its output goes to $dir/$name/fuzz.log"
  stamp=$(mktemp)
  started=$SECONDS
  result=0
  (cd "$work" && "$root/$dir/$program" "${options[@]}" "$@" corpus "$root/$seeds") >"$work/fuzz.log" 2>&1 ||
    result=$?
  # Inputs that crashed, leaked, ran out of time or memory, written now.
  findings=$(find "$work" -maxdepth 1 -newer "$stamp" \
               \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  rm -f "$stamp"
  if [ "$result" -ne 0 ] && [ "$findings" -eq 0 ]; then findings=1; fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log" | tail -n 1)
  if [ "$findings" -ne 0 ]; then
    cat "$work/fuzz.log"
    echo "fuzz $name: the inputs it found are in $dir/$name/; replay one with $dir/$program FILE"
    status=1
  fi
  plural=s; [ "$findings" -eq 1 ] && plural=""
  echo "fuzz $name: ${executions:-an unknown number of} executions, $findings finding$plural in $((SECONDS - started)) s"
done
exit $status
