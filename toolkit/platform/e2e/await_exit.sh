# Sourced by the e2e runners: waits for the program whose pid is given to end
# by itself once its window was closed, and fails unless it ended with 0.
await_exit() {
  local program=$1 pid=$2 status=0
  timeout 20 tail --pid="$pid" -f /dev/null || { echo "$program did not end after its window was closed" >&2; exit 1; }
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$program ended with status $status" >&2
    exit 1
  fi
}
