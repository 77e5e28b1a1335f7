#!/usr/bin/env bash
# Runs a command with the calculator's settings in a new, empty folder of its
# own (removed afterwards), so no run sees what an earlier one saved:
#   with_fresh_settings.sh COMMAND [ARGUMENTS...]
set -uo pipefail
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME=$config "$@"
