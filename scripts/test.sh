#!/usr/bin/env bash
# Sets up, checks every C++ file's formatting (scripts/format.sh), builds and
# runs every test but the screen reader's (label orca): once with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/),
# once in the ordinary build (build/, as run.sh configures it); then the fuzz
# targets for a minute each, when clang is there. Ends with a summary whose
# last line is "total: N passed, N failed, N skipped", counting every test
# and every fuzz target, and the formatting check as one (a build that fails
# counts as one failure); the exit
# status is non-zero when anything failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"
started=$SECONDS
"$root/scripts/setup.sh"

summary=()
passed=0 failed=0 skipped=0

# suite DIR [cmake options...]: builds DIR and runs its tests.
suite() {
  local dir=$1; shift
  local begun=$SECONDS
  if ! "$root/scripts/build.sh" "$dir" "$@"; then
    summary+=("$(printf '%-15s build failed' "$dir")")
    failed=$((failed + 1))
    return
  fi
  local log="$root/$dir/ctest.log" counts total pass fail skip
  (cd "$root/$dir" && ctest --output-on-failure --timeout 300 -LE orca) 2>&1 | tee "$log" || true
  if ! counts=$(ctest_counts "$log"); then
    summary+=("$(printf '%-15s ctest did not finish (log: %s)' "$dir" "$dir/ctest.log")")
    failed=$((failed + 1))
    return
  fi
  read -r total pass fail skip <<<"$counts"
  passed=$((passed + pass)) failed=$((failed + fail)) skipped=$((skipped + skip))
  summary+=("$(printf '%-15s %4d tests: %d passed, %d failed, %d skipped in %s' \
                      "$dir" "$total" "$pass" "$fail" "$skip" "$(duration $((SECONDS - begun)))")")
}

# Every C++ file in the one formatting; the files that differ are named.
if format_line=$("$root/scripts/format.sh"); then
  case $format_line in
    *skipped*) skipped=$((skipped + 1)) ;;
    *) passed=$((passed + 1)) ;;
  esac
else
  failed=$((failed + 1))
fi
echo "$format_line"
summary+=("$(tail -n 1 <<<"$format_line")")

suite build-sanitize -DORVEL_WERROR=ON -DORVEL_SANITIZE=ON -DORVEL_BENCHMARKS=OFF
suite build "${ordinary_build[@]}"

fuzz_log="$root/build-fuzz/fuzz.sh.log"
mkdir -p "$root/build-fuzz"
fuzz_status=0
"$root/scripts/fuzz.sh" 60 2>&1 | tee "$fuzz_log" || fuzz_status=$?
fuzz_failed=0
while IFS= read -r line; do
  summary+=("$line")
  case $line in
    *": skipped"*) skipped=$((skipped + 1)) ;;
    *" 0 findings "*) passed=$((passed + 1)) ;;
    *) failed=$((failed + 1)) fuzz_failed=$((fuzz_failed + 1)) ;;
  esac
done < <(grep -E '^fuzz [^ ]+: (.* executions, .* findings? in|skipped)' "$fuzz_log" || true)
if [ "$fuzz_status" -ne 0 ] && [ "$fuzz_failed" -eq 0 ]; then
  summary+=("fuzz: failed before its targets ran (see above)")
  failed=$((failed + 1))
fi

echo
echo "Summary"
for line in "${summary[@]}"; do echo "  $line"; done
echo "  time: $(duration $((SECONDS - started)))"
echo "total: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
