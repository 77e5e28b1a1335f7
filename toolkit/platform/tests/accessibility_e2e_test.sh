#!/usr/bin/env bash
# The demo window in a real X11 server: its accessible tree read from outside
# over AT-SPI, a key and a click sent as X events, then closed as a window
# manager would close it.
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../e2e/run_in_desktop.sh" "$1" "$here/read_accessible_tree.py" "tk demo"
