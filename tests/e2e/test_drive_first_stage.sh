#!/usr/bin/env bash
# The first stage under a virtual display: with start_with_mainmenu no the game starts stage 1
# at once ("Loading" progress, the stage start message), keys held with xdotool drive the car
# forward (the picture changes and the speed text grows), rivals start on the route, and the
# game closes cleanly.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

make_work_dir
make_window_game_dir "$work/game" start_with_mainmenu=no
rm -rf "$work/game/savegames"

write_run_script "$work/run.sh" "$work/game" <<INNER
game_start_playing "$work/out.log" "$work/err.log"
shot() { import -window root "$work/\$1.png"; }
shot rest
resume_game "$work/out.log" 1
xdotool keydown w
sleep 5
shot driving
xdotool keyup w
sleep 1
game_close "$work/rc"
INNER
run_on_display "$work/run.sh" "$work/out.log" "$work/err.log" "the run script failed"

expect_exit_code "$work/rc" 0 "$work/out.log" "$work/err.log"
expect_stage_with_car "$work/out.log"

differ() { pixels_differ "$work" "$@"; }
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
