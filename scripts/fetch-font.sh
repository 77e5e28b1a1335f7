#!/usr/bin/env bash
# Fetches the Space Mono Regular font that the build embeds, with its licence,
# into third_party/downloads/space-mono/. Idempotent: a file whose checksum
# already matches is kept and nothing is fetched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest="$root/third_party/downloads/space-mono"
font="$dest/SpaceMono_400Regular.ttf"
licence="$dest/OFL.txt"
package="@expo-google-fonts/space-mono@0.4.2"
sha256="508a2a382b46a55be24d9edb70ce7d59be695cd5808e641fda24c40864b0d5d2"

if [ -f "$font" ] && [ -f "$licence" ] && echo "$sha256  $font" | sha256sum --check --status; then
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! (cd "$work" && npm pack --silent "$package" >/dev/null); then
  echo "fetch-font.sh: npm could not fetch $package from the npm registry" >&2
  exit 1
fi
tar -xzf "$work"/*.tgz -C "$work" package/400Regular/SpaceMono_400Regular.ttf package/LICENSE_FONT
if ! echo "$sha256  $work/package/400Regular/SpaceMono_400Regular.ttf" | sha256sum --check --status; then
  echo "fetch-font.sh: $package: SpaceMono_400Regular.ttf does not have the expected SHA-256" >&2
  exit 1
fi
mkdir -p "$dest"
cp "$work/package/LICENSE_FONT" "$licence"
cp "$work/package/400Regular/SpaceMono_400Regular.ttf" "$font"
echo "Fetched Space Mono Regular into $dest"
