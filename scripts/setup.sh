#!/usr/bin/env bash
# Installs what the project needs on a Debian 12 machine, from the Debian
# package registries, and fetches the font from the npm registry. Idempotent:
# it installs only what is missing and updates the package lists only then.
# Installing needs root or sudo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"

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
  # the check of the code's formatting
  clang-format
)
# npm fetches the font; a Node.js from outside Debian brings its own npm, which
# Debian's npm package would conflict with.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
install_missing "${packages[@]}"

# The font that the calculator embeds; the build refuses to start without it.
"$root/scripts/fetch-font.sh"
