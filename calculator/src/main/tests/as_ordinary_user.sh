#!/bin/sh
# Runs a test program with an ordinary user's permissions: run as root (as CI
# is), it drops to the unprivileged user nobody first, so tests that depend on
# permission bits run instead of skipping.
# Usage: as_ordinary_user.sh PROGRAM [ARGUMENTS...]
set -eu
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
program=$1
shift
# The build folder may not be open to other users: run a copy from a folder
# that is.
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp "$program" "$copy/"
chmod 755 "$copy" "$copy/$(basename "$program")"
setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent TMPDIR=/tmp \
  "$copy/$(basename "$program")" "$@"
