#!/usr/bin/env bash
# Installs what the project needs on a Debian 12 machine. Idempotent: it
# installs only what is missing and updates the package lists only then.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libtomlplusplus-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  xvfb xauth xdotool x11-apps dbus dbus-x11 at-spi2-core python3 python3-pyatspi
  qt6-wayland weston
  # the screen-reader test: Orca speaking through speech-dispatcher to a file
  orca speech-dispatcher
  # dispersio's fuzz target (clang, libFuzzer) and its peak-memory check (GNU time)
  clang libclang-rt-14-dev time
)

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done
# npm fetches the font; a Node.js from outside Debian brings its own npm, which
# Debian's npm package would conflict with.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The font that the calculator embeds; the build refuses to start without it.
"$(dirname "$0")/fetch-font.sh"
