#!/usr/bin/env bash
# Starts a program once the reader beside it is ready, with the program's
# standard error in a file: waits up to 30 s for $TK_E2E_READY to exist, then
# becomes $TK_E2E_PROGRAM, its standard error going to $TK_E2E_STDERR.
for _ in $(seq 300); do
  [ -e "$TK_E2E_READY" ] && exec "$TK_E2E_PROGRAM" 2>"$TK_E2E_STDERR"
  sleep 0.1
done
echo "start_when_ready.sh: $TK_E2E_READY never appeared" >&2
exit 1
