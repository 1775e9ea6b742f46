#!/usr/bin/env bash
# The first stage under a virtual display: with start_with_mainmenu no the game starts stage 1
# at once ("Loading" progress, the stage start message), keys held with xdotool drive the car
# forward (the picture changes and the speed text grows), rivals start on the route, and the
# game closes cleanly.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_game_dir "$work/game" resolution=800x600 auto_resolution=0 driver_type=opengl shadow_map_size=256 \
  start_with_mainmenu=no
rm -rf "$work/game/savegames"

cat > "$work/run.sh" <<INNER
set -euo pipefail
. "$SRC/tests/e2e/lib.sh"
cd "$work/game"
"$BUILD/maront" > "$work/out.log" 2> "$work/err.log" &
pid=\$!
id=\$(wait_for_window "Maront 2011" 60) || fail "no game window"
wait_for_line "$work/out.log" "Non POT:" 90 || fail "start-up did not reach the feature report"
# An inactive window opens the main menu (each time with a "save state" line); Escape resumes.
escapes=0
resume() {
  for _ in \$(seq 1 \$1); do
    xdotool windowfocus "\$id" 2>/dev/null || true
    if [ \$(grep -c "^save state" "$work/out.log") -gt \$escapes ]; then
      sleep 1; xdotool key Escape; escapes=\$((escapes + 1))
    fi
    sleep 1
  done
}
xdotool mousemove --window "\$id" 512 384 2>/dev/null || true
resume 6
kill -0 \$pid || fail "the game ended early"
shot() { import -window root "$work/\$1.png"; }
shot rest
resume 1
xdotool keydown w
sleep 5
shot driving
xdotool keyup w
sleep 1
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
grep -q "stage cannot start" "$work/out.log" && fail "the first stage was refused"
grep -q "stage started without a player car" "$work/out.log" && fail "no player car"

# Pixels that differ between two crops of the game's 800 x 600.
differ() {
  convert "$work/$1.png" -crop "$3" +repage "$work/a.png"
  convert "$work/$2.png" -crop "$3" +repage "$work/b.png"
  compare -metric AE -fuzz 5% "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1 || true
}
# The scene moved under the car.
d=$(differ rest driving 800x500+0+0); [ "${d%.*}" -gt 20000 ] \
  || fail "the picture hardly changed while driving ($d pixels)"
# The speed text (10, 540)-(350, 565) shows another, longer number.
d=$(differ rest driving 340x25+10+540); [ "${d%.*}" -gt 30 ] \
  || fail "the speed text did not change while driving ($d pixels)"
# The rivals started before the player and were fast-forwarded, then the run-down at the end
# finished them.
expect_in_order "$work/out.log" "delete race engine" "race engine: enter into update loop" \
  "race engine: leave update loop" "delete bigWorld"
expect_in_order "$work/out.log" "end game" "delete event receivers" "return 0"
echo "PASS: first stage loads, the car drives, the game closes"
