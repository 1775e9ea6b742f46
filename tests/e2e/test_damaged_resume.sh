#!/usr/bin/env bash
# A damaged automatic save under a virtual display: savegames/tmp_state.txt with a car at NaN,
# at infinity and 1e30, or set-up values of 1e30 is refused with a console line naming the file;
# the game then starts as if there were no such file (start_with_mainmenu no: the first stage
# afresh, the car on the ground, the HUD drawn), and exits 0 when its window is closed.
# Screenshots go to $MARONT_SHOTS when it is set.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A saved game of the first stage (two checkpoints) with the given car position and set-up line.
damaged_save() {
  local carpos="$1" multi="$2"
  cat <<SAVE
carpos: $carpos
carrot: 0.000000 90.000000 0.000000
current_time: 40
cps: 2
penality: 0
started: 1
ended: 0
cpsize: 2
time_offset: 1000
current_stage: 0
global_time: 0
car_type: 0
view_num: 0
car_dirt: 0
car_dirt_delta: 0
use_dyn_cam: 0
car_pressure_multi: 0.500000
car_ss_multi: $multi
car_sd_multi: 0.333340
car_sl_multi: 0.333340
cptimes[0]: 100 0
cptimes[1]: 200 0
race_engine: 1
current_time: 40
starters: 0
SAVE
}

run_with_save() {
  local name="$1" carpos="$2" multi="$3" dir="$work/$1"
  mkdir -p "$dir"
  make_game_dir "$dir/game" resolution=800x600 auto_resolution=0 driver_type=opengl shadow_map_size=256 \
    start_with_mainmenu=no
  mkdir -p "$dir/game/savegames"
  damaged_save "$carpos" "$multi" > "$dir/game/savegames/tmp_state.txt"

  cat > "$dir/run.sh" <<INNER
set -euo pipefail
. "$SRC/tests/e2e/lib.sh"
cd "$dir/game"
"$BUILD/maront" > "$dir/out.log" 2> "$dir/err.log" &
pid=\$!
id=\$(wait_for_window "Maront 2011" 60) || fail "no game window"
wait_for_line "$dir/out.log" "Non POT:" 90 || fail "start-up did not reach the feature report"
# An inactive window opens the main menu (each time with a "save state" line); Escape resumes.
escapes=0
resume() {
  for _ in \$(seq 1 \$1); do
    xdotool windowfocus "\$id" 2>/dev/null || true
    if [ \$(grep -c "^save state" "$dir/out.log") -gt \$escapes ]; then
      sleep 1; xdotool key Escape; escapes=\$((escapes + 1))
    fi
    sleep 1
  done
}
xdotool mousemove --window "\$id" 512 384 2>/dev/null || true
resume 6
kill -0 \$pid || fail "the game ended early"
import -window root "$dir/shot.png"
"$BUILD/tools/wm_close" "\$id"
rc=0
for _ in \$(seq 1 60); do kill -0 \$pid 2>/dev/null || break; sleep 1; done
if kill -0 \$pid 2>/dev/null; then kill -9 \$pid; fail "the game did not close"; fi
wait \$pid || rc=\$?
echo \$rc > "$dir/rc"
INNER
  ALSOFT_DRIVERS=null "$SRC/tests/with_xvfb.sh" -s "-screen 0 1024x768x24" bash "$dir/run.sh" \
    || { cat "$dir/out.log" "$dir/err.log" 2>/dev/null | tail -40; fail "$name: the run script failed"; }

  rc=$(cat "$dir/rc")
  [ "$rc" = "0" ] || { tail -40 "$dir/out.log" "$dir/err.log"; fail "$name: exit code $rc, not 0"; }
  grep -q "^savegame savegames/tmp_state.txt refused: " "$dir/out.log" \
    || { grep -i "savegame" "$dir/out.log"; fail "$name: no refusal line naming the file"; }
  grep -q "stage cannot start" "$dir/out.log" && fail "$name: the first stage was refused"
  grep -q "stage started without a player car" "$dir/out.log" && fail "$name: no player car"
  # The stage ran: its race was run down and its world deleted at the end.
  expect_in_order "$dir/out.log" "end game" "delete race engine" "race engine: enter into update loop" \
    "race engine: leave update loop" "delete bigWorld" "return 0"
  tail -n 1 "$dir/out.log" | grep -qx "return 0" || fail "$name: \"return 0\" is not the last line"
  [ -e "$dir/game/savegames/tmp_state.txt" ] && fail "$name: the automatic save outlived a clean exit"

  # The scene is drawn (neither black nor flat) and so is the HUD: the speed, gear and time texts
  # along the bottom left and the gauge at the bottom right are not one flat colour.
  read -r mean sd < <(convert "$dir/shot.png" -crop 800x500+0+0 -colorspace Gray \
    -format "%[fx:mean] %[fx:standard_deviation]\n" info:)
  awk -v m="$mean" -v s="$sd" 'BEGIN { exit !(m > 0.05 && s > 0.02) }' \
    || fail "$name: the scene looks empty (mean $mean, deviation $sd)"
  for region in 340x60+10+530 200x200+600+400; do
    sd=$(convert "$dir/shot.png" -crop "$region" -colorspace Gray -format "%[fx:standard_deviation]" info:)
    awk -v s="$sd" 'BEGIN { exit !(s > 0.03) }' || fail "$name: no HUD in $region (deviation $sd)"
  done
  if [ -n "${MARONT_SHOTS:-}" ]; then mkdir -p "$MARONT_SHOTS"; cp "$dir/shot.png" "$MARONT_SHOTS/damaged_resume_$name.png"; fi
}

run_with_save nan "nan nan nan" "0.285720"
run_with_save far "1e30 inf 1e30" "0.285720"
run_with_save multipliers "1363.137329 60.000000 2179.876953" "1e30"
echo "PASS: damaged automatic saves are refused, the stage starts afresh with its HUD, exit 0"
