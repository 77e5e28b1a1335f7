#!/usr/bin/env bash
# Measures, by hand, key -> pixels latency, start-up and memory of the
# calculator beside earlier builds of it, the bare Qt window (the platform's
# floor), the same window drawing one line of text (the floor for a window
# that shows text), xcalc and speedcrunch when installed, alternating in one
# run in a private X11 server (Xvfb) with a private session bus, each with and
# without an AT-SPI client listening. See latency.py for the figures.
#   calculator/ui/bench/latency.sh [--build DIR] [--peer DIR]... [--beside COMMIT]... [latency.py options]
#   calculator/ui/bench/latency.sh --setup    installs xcalc, speedcrunch, python3-xlib and gdb
# --build: the calculator's build tree (build/ by default).
# --peer: another build tree whose calculator runs beside it.
# --beside: clones this repository at COMMIT into build-bench/COMMIT/ (kept for
#   the next run), builds its calculator there, and runs it beside.
# e.g. latency.sh --beside 38778cf --rounds 3 --memory-rounds 1
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
cache=$root/build-bench

if [ "${1:-}" = "--setup" ]; then
  apt-get update -qq
  apt-get install -y -qq x11-apps speedcrunch python3-xlib gdb
  exit
fi

# The source tree a build tree was configured from.
source_of() {
  sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt" 2>/dev/null
}

# Configures TREE from SOURCE unless it is configured, and builds TARGET;
# the output goes to TREE/latency-build.log, shown when a step fails.
build_target() {
  local source=$1 tree=$2 target=$3
  mkdir -p "$tree"
  if { [ -f "$tree/CMakeCache.txt" ] || cmake -S "$source" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo; } \
      >"$tree/latency-build.log" 2>&1 && cmake --build "$tree" --target "$target" >>"$tree/latency-build.log" 2>&1; then
    return
  fi
  cat "$tree/latency-build.log" >&2
  echo "building $target in $tree failed" >&2
  exit 1
}

# LABEL=CALCULATOR for a build tree: the label is its source's commit.
peer() {
  local tree
  tree=$(cd "$1" && pwd)
  [ -x "$tree/calculator/src/main/calculator" ] || { echo "no calculator in $tree" >&2; exit 1; }
  local label
  label=$(git -C "$(source_of "$tree")" rev-parse --short HEAD 2>/dev/null || basename "$tree")
  echo "$label=$tree/calculator/src/main/calculator"
}

# Clones this repository at a commit into the cache and builds its calculator
# there; prints its build tree.
beside() {
  local commit
  commit=$(git -C "$root" rev-parse --verify --quiet --short "$1^{commit}") ||
    { echo "no commit $1 in this repository" >&2; exit 1; }
  local source=$cache/$commit
  if [ ! -d "$source/.git" ]; then
    rm -rf "$source"
    git clone --quiet --no-checkout "$(git -C "$root" rev-parse --path-format=absolute --git-common-dir)" "$source"
    git -C "$source" checkout --quiet --detach "$commit"
  fi
  # The font the build embeds is fetched once, not kept in the repository.
  [ -d "$root/third_party/downloads" ] ||
    { echo "no third_party/downloads here: run scripts/fetch-font.sh first" >&2; exit 1; }
  mkdir -p "$source/third_party"
  cp -a "$root/third_party/downloads" "$source/third_party/"
  echo "building the calculator at $commit in $source/build" >&2
  build_target "$source" "$source/build" calculator
  echo "$source/build"
}

build=$root/build
peers=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --peer) peers+=("$(peer "$2")"); shift 2 ;;
    --beside) tree=$(beside "$2") && peers+=("$(peer "$tree")"); shift 2 ;;
    *) break ;;
  esac
done
calculator=$build/calculator/src/main/calculator
[ -x "$calculator" ] || { echo "no calculator at $calculator: build it first" >&2; exit 1; }
# The floor is built on demand only, never into a tree of another source.
floor_tree=$build
[ "$(source_of "$build")" = "$root" ] || floor_tree=$cache/floor
build_target "$root" "$floor_tree" tk_qt_floor
floor=$floor_tree/toolkit/platform/bench/tk_qt_floor

calculators=(--calculator "calculator=$calculator")
for p in "${peers[@]}"; do calculators+=(--calculator "$p"); done
programs=("qt-floor=$floor" "qt-text-floor=$floor --text")
command -v xcalc >/dev/null && programs+=("xcalc=$(command -v xcalc)")
command -v speedcrunch >/dev/null && programs+=("speedcrunch=$(command -v speedcrunch)")
for c in "${calculators[@]}" "${programs[@]}"; do [ "$c" = --calculator ] || echo "$c"; done

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
export XDG_CONFIG_HOME=$runtime/config XDG_DATA_HOME=$runtime/data
unset AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY
# -noreset: the server must not restart between two runs when the last
# client has left, as a desktop's server never does. dbus-run-session ends
# the session bus, and what it started, with the run.
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" dbus-run-session -- \
  /usr/bin/python3 -B "$here/latency.py" "${calculators[@]}" "$@" "${programs[@]}"
