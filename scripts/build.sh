#!/usr/bin/env bash
# Configures and builds one build tree:
#   scripts/build.sh DIR [cmake options...] [-- build options...]
# e.g. scripts/build.sh build -DORVEL_WERROR=ON -- --target calculator
# DIR is relative to the source tree. The number of parallel jobs is
# CMAKE_BUILD_PARALLEL_LEVEL's, one per core without it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"
dir=$1; shift
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
configure "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
cmake --build "$root/$dir" "$@"
