# Sourced by the calculator's end-to-end scripts: a private runtime folder
# (removed on exit) holding the settings and the program's standard output.
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
export XDG_CONFIG_HOME=$runtime/config
export TK_E2E_STDOUT=$runtime/trace.txt
