# What the scripts share; sourced, not run.

# The standard variables choose the number of parallel jobs; without them,
# one per core.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# The options of the ordinary build tree, build/, which run.sh and test.sh
# share.
ordinary_build=(-DORVEL_WERROR=ON)

# install_missing PACKAGE...: installs the Debian packages that are not
# installed yet, as root or through sudo; updates the package lists only then.
install_missing() {
  local missing=() p
  for p in "$@"; do
    if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These packages are missing: ${missing[*]}" >&2
      echo "Installing them needs root, and sudo is not installed. Install them as root, e.g." >&2
      echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
      echo "or run this script as root, then run it again." >&2
      return 1
    fi
    as_root=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq || return 1
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

# configure DIR [cmake options...]: configures the build tree DIR (relative
# to the source tree). CMake's progress goes to DIR/configure.log; one line
# says how it went, with the build type and the switches, and a failure or a
# warning shows the log.
configure() {
  local dir=$1; shift
  local log="$dir/configure.log"
  mkdir -p "$root/$dir"
  if ! cmake -S "$root" -B "$root/$dir" "$@" >"$root/$log" 2>&1; then
    cat "$root/$log" >&2
    echo "configure: $dir failed (log: $log)" >&2
    return 1
  fi
  if grep -q "^CMake Warning" "$root/$log"; then cat "$root/$log" >&2; fi
  local options
  options=$(sed -n -e 's/^CMAKE_BUILD_TYPE:STRING=//p' -e 's/^\(ORVEL_[A-Z]*\):BOOL=/\1=/p' \
                "$root/$dir/CMakeCache.txt" | tr '\n' ' ')
  echo "configure: $dir ok: ${options% } (log: $log)"
}

# ctest_counts LOG: "TOTAL PASSED FAILED SKIPPED" from ctest's output;
# disabled tests count as skipped, and a test that could not start as failed.
ctest_counts() {
  local counts
  counts=$(awk '
    /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$/ { failed = $4; run = $NF; found = 1 }
    /^The following tests did not run:$/ { listing = 1; next }
    listing && /^\t *[0-9]+ - .* \(Skipped\)$/ { skipped++; next }
    listing && /^\t *[0-9]+ - .* \(Disabled\)$/ { disabled++; next }
    { listing = 0 }
    END { if (found) print run + disabled, run - failed - skipped, failed, skipped + disabled }
  ' "$1")
  [ -n "$counts" ] && echo "$counts"
}

# duration SECONDS: "5 min 54 s".
duration() {
  if [ "$1" -ge 60 ]; then echo "$(($1 / 60)) min $(($1 % 60)) s"; else echo "$1 s"; fi
}
