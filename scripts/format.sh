#!/usr/bin/env bash
# Checks or applies the code's one formatting (.clang-format, for Debian 12's
# clang-format 14) on every tracked C++ file.
#   scripts/format.sh          names each file whose formatting differs; fails if any does
#   scripts/format.sh --fix    rewrites those files in place
# Prints one line at the end: "format: N files checked, N to reformat".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

tool=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1; then tool=$candidate; break; fi
done
if [ -z "$tool" ]; then
  echo "format: skipped, no clang-format found"
  exit 0
fi

fix=false
[ "${1:-}" = --fix ] && fix=true

checked=0 differing=0
while IFS= read -r -d '' file; do
  checked=$((checked + 1))
  if ! "$tool" --style=file "$file" | cmp -s - "$file"; then
    differing=$((differing + 1))
    if $fix; then
      "$tool" --style=file -i "$file"
      echo "reformatted: $file"
    else
      echo "would reformat: $file"
    fi
  fi
done < <(git ls-files -z -- '*.cpp' '*.hpp' '*.h')

if $fix; then
  echo "format: $checked files checked, $differing reformatted"
else
  echo "format: $checked files checked, $differing to reformat"
  [ "$differing" -eq 0 ]
fi
