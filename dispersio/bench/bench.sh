#!/usr/bin/env bash
# Times dispersio against GNU datamash on 10,000,000 numbers (one per line,
# about 196 MB, generated once into /tmp).
# Usage: dispersio/bench/bench.sh [PATH_TO_DISPERSIO]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if ! command -v datamash >/dev/null 2>&1; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get install -y -qq datamash >/dev/null 2>&1 || {
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq datamash
  }
fi

program=${1:-}
if [ -z "$program" ]; then
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" --target dispersio -j "$(nproc)" >/dev/null
  program="$root/build/dispersio/dispersio"
fi

exec /usr/bin/python3 "$root/dispersio/bench/bench.py" "$program"
