#!/usr/bin/env bash
# The second program (sound through the irrKlang layer) under a virtual display: it starts,
# opens its sound engine, draws frames, and closes cleanly when the
# window is closed as a window manager would, with its shutdown lines in order and exit code 0.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_game_dir "$work/game" resolution=800x600 auto_resolution=0 driver_type=opengl shadow_map_size=256

cat > "$work/run.sh" <<INNER
set -euo pipefail
. "$SRC/tests/e2e/lib.sh"
cd "$work/game"
"$BUILD/maront_irrklang" > "$work/out.log" 2> "$work/err.log" &
pid=\$!
id=\$(wait_for_window "Maront 2011" 60) || fail "no game window"
wait_for_line "$work/out.log" "Non POT:" 60 || fail "start-up did not reach the feature report"
sleep 4
kill -0 \$pid || fail "the game ended early"
import -window root "$work/shot.png"
"$BUILD/tools/wm_close" "\$id"
rc=0
for _ in \$(seq 1 60); do kill -0 \$pid 2>/dev/null || break; sleep 1; done
if kill -0 \$pid 2>/dev/null; then kill -9 \$pid; fail "the game did not close"; fi
wait \$pid || rc=\$?
echo \$rc > "$work/rc"
INNER
ALSOFT_DRIVERS=null "$SRC/tests/with_xvfb.sh" -s "-screen 0 1024x768x24" bash "$work/run.sh" \
  || { cat "$work/out.log" "$work/err.log" 2>/dev/null | tail -40; fail "the run script failed"; }

rc=$(cat "$work/rc")
[ "$rc" = "0" ] || { tail -40 "$work/out.log" "$work/err.log"; fail "exit code $rc, not 0"; }

# The frame is drawn: the window region of the screen is neither black nor flat.
read -r mean sd < <(convert "$work/shot.png" -crop 800x600+0+0 -colorspace Gray -format "%[fx:mean] %[fx:standard_deviation]\n" info:)
awk -v m="$mean" -v s="$sd" 'BEGIN { exit !(m > 0.05 && s > 0.02) }' \
  || fail "the screenshot looks empty (mean $mean, deviation $sd)"

expect_in_order "$work/out.log" \
  "end game" "delete event receivers" "release game stuffs" "release competitors" \
  "stop map reader thread" "release pools" \
  "release itiner types" "delete vehiclePoolrelease racecar reset" "release fonts" "cleanup materials" "destroy world" \
  "sound engine drop" "cg shader gpu drop" "offsetmanager clean" \
  "scene manager clean" "gui env clean" "driver remove all textures" \
  "driver remove all hw buffers" "driver drop" "device drop" "return 0"
tail -n 1 "$work/out.log" | grep -qx "return 0" || fail "\"return 0\" is not the last line"
grep -q "^irrKlang 1.3.0: sound output" "$work/out.log" || fail "the sound engine did not report its output"
if grep -q "OpenAL initialize" "$work/out.log"; then fail "the OpenAL layer was started"; fi
echo "PASS: second program: start, sound engine, frame loop, close, shutdown order"
