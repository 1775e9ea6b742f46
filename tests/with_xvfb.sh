#!/usr/bin/env bash
# Runs a command under a private virtual X server. The server picks a free display number
# itself and reports it, so parallel runs never share or race for one.
# -noreset: the server would otherwise reset when its last client leaves, and a client that
# connects during the reset is refused.
# Usage: with_xvfb.sh [-s "-screen 0 WxHxD"] command [args...]
set -u
screen="-screen 0 1024x768x24"
if [ "${1:-}" = "-s" ]; then screen="$2"; shift 2; fi
dir=$(mktemp -d)
mkfifo "$dir/fd"
# shellcheck disable=SC2086
Xvfb -displayfd 3 $screen -nolisten tcp -noreset 3>"$dir/fd" </dev/null >/dev/null 2>&1 &
server=$!
number=""
read -r -t 30 number < "$dir/fd" || true
rm -rf "$dir"
if [ -z "$number" ]; then
  kill "$server" 2>/dev/null
  echo "with_xvfb: the virtual X server did not start" >&2
  exit 1
fi
# The number can come a moment before the server takes connections: wait for the first one.
for _ in $(seq 1 100); do
  DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.05
done
DISPLAY=":$number" "$@"
rc=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $rc
