#!/usr/bin/env bash
# Window sizes the settings cannot give: the automatic mode choice on an X server that tells no
# desktop mode, and a resolution without area. The game opens a usable window and closes cleanly.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_once() {
  local name="$1"; shift
  make_game_dir "$work/$name" driver_type=opengl shadow_map_size=256 "$@"
  cat > "$work/run.sh" <<INNER
set -euo pipefail
. "$SRC/tests/e2e/lib.sh"
cd "$work/$name"
"$BUILD/maront" > "$work/$name.log" 2> "$work/$name.err" &
pid=\$!
id=\$(wait_for_window "Maront 2011" 60) || fail "no game window"
wait_for_line "$work/$name.log" "Non POT:" 60 || fail "start-up did not reach the feature report"
kill -0 \$pid || fail "the game ended early"
geometry=\$(xdotool getwindowgeometry "\$id" | grep Geometry | awk '{print \$2}')
echo "\$geometry" > "$work/$name.geometry"
"$BUILD/tools/wm_close" "\$id"
rc=0
for _ in \$(seq 1 60); do kill -0 \$pid 2>/dev/null || break; sleep 1; done
if kill -0 \$pid 2>/dev/null; then kill -9 \$pid; fail "the game did not close"; fi
wait \$pid || rc=\$?
echo \$rc > "$work/$name.rc"
INNER
  ALSOFT_DRIVERS=null "$SRC/tests/with_xvfb.sh" -s "-screen 0 1024x768x24" bash "$work/run.sh" \
    || { tail -20 "$work/$name.log" "$work/$name.err" 2>/dev/null; fail "$name: the run script failed"; }
  [ "$(cat "$work/$name.rc")" = "0" ] || { tail -20 "$work/$name.log" "$work/$name.err"; fail "$name: exit code not 0"; }
  tail -n 1 "$work/$name.log" | grep -qx "return 0" || fail "$name: \"return 0\" is not the last line"
  local w h
  IFS=x read -r w h < "$work/$name.geometry"
  [ "$w" -gt 0 ] && [ "$h" -gt 0 ] || fail "$name: window of $w x $h"
}

# Automatic choice: either a mode was detected (and reported) or the settings' 640x480 stays.
run_once auto auto_resolution=2 resolution=640x480
if ! grep -q "^auto-detection optimal, detected: [1-9][0-9]*x[1-9][0-9]*x[1-9]" "$work/auto.log"; then
  grep -q "auto-detection optimal" "$work/auto.log" && fail "auto: a mode without size was reported"
  [ "$(cat "$work/auto.geometry")" = "640x480" ] || fail "auto: window $(cat "$work/auto.geometry"), not 640x480"
fi

# A resolution without area falls back to 800x600 and says so.
run_once empty auto_resolution=0 resolution=0x0
grep -qx "resolution 0x0 cannot be used, using 800x600" "$work/empty.log" || fail "empty: no fallback line"
[ "$(cat "$work/empty.geometry")" = "800x600" ] || fail "empty: window $(cat "$work/empty.geometry"), not 800x600"
echo "PASS: automatic and unusable window sizes open a usable window"
