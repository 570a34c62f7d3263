#!/usr/bin/env bash
# Starts a private X server on a free display and prints its name (":N").
#
#   tools/start-xvfb.sh PIDFILE [LOG]
set -euo pipefail
pidfile=$1
log=${2:-/dev/null}
number=$(mktemp)
trap 'rm -f "$number"' EXIT
# In a session of its own: a Ctrl-C for the script that started it does not end it under its clients.
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >"$log" 2>&1 &
echo $! >"$pidfile"
for _ in $(seq 50); do
  [ -s "$number" ] && break
  sleep 0.1
done
[ -s "$number" ] || { echo "start-xvfb: Xvfb did not start" >&2; exit 1; }
echo ":$(tr -d '\n' <"$number")"
