# Sourced by the build scripts. quiet LOG CMD...: runs CMD with its output into LOG; on
# failure prints the log and stops the script.
quiet() {
  local log="$1"
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "FAILED: $* (log: $log)" >&2
    exit 1
  fi
}
