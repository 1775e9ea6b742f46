#!/usr/bin/env bash
# Window sizes the settings cannot give: the automatic mode choice on an X server that tells no
# desktop mode, and a resolution without area. The game opens a usable window and closes cleanly.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

make_work_dir

run_once() {
  local name="$1"; shift
  make_game_dir "$work/$name" driver_type=opengl shadow_map_size=256 "$@"
  write_run_script "$work/run.sh" "$work/$name" <<INNER
game_start maront "$work/$name.log" "$work/$name.err"
wait_for_start "$work/$name.log"
kill -0 \$pid || fail "the game ended early"
geometry=\$(xdotool getwindowgeometry "\$id" | grep Geometry | awk '{print \$2}')
echo "\$geometry" > "$work/$name.geometry"
game_close "$work/$name.rc"
INNER
  run_on_display "$work/run.sh" "$work/$name.log" "$work/$name.err" "$name: the run script failed"
  expect_exit_code "$work/$name.rc" 0 "$work/$name.log" "$work/$name.err" "$name: "
  expect_last_return_0 "$work/$name.log" "$name: "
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
