# What the native program's end-to-end scripts share, sourced with their arguments (TILTKEYS
# TOOLS-DIR OUT-DIR) once `scenario` names them: a scratch folder, `root`, and the processes
# to end, `pids`, both gone at the exit; `fail` and `pass`.
set -euo pipefail
tiltkeys=$1 tools=$2 out=$3
root=$(mktemp -d)
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
fail() {
  echo "FAIL [$scenario]: $*" >&2
  exit 1
}
pass() { echo "ok [$scenario]: $*"; }
