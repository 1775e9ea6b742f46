#!/usr/bin/env bash
# A damaged automatic save under a virtual display: savegames/tmp_state.txt with a car at NaN,
# at infinity and 1e30, or set-up values of 1e30 is refused with a console line naming the file;
# the game then starts as if there were no such file (start_with_mainmenu no: the first stage
# afresh, the car on the ground, the HUD drawn), and exits 0 when its window is closed.
# Screenshots go to $MARONT_SHOTS when it is set.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

make_work_dir

run_with_save() {
  local name="$1" carpos="$2" multi="$3" dir="$work/$1"
  mkdir -p "$dir"
  make_window_game_dir "$dir/game" start_with_mainmenu=no
  mkdir -p "$dir/game/savegames"
  stage1_save "$carpos" 90.000000 "$multi" > "$dir/game/savegames/tmp_state.txt"

  write_run_script "$dir/run.sh" "$dir/game" <<INNER
game_start_playing "$dir/out.log" "$dir/err.log"
import -window root "$dir/shot.png"
game_close "$dir/rc"
INNER
  run_on_display "$dir/run.sh" "$dir/out.log" "$dir/err.log" "$name: the run script failed"

  expect_exit_code "$dir/rc" 0 "$dir/out.log" "$dir/err.log" "$name: "
  grep -q "^savegame savegames/tmp_state.txt refused: " "$dir/out.log" \
    || { grep -i "savegame" "$dir/out.log"; fail "$name: no refusal line naming the file"; }
  expect_stage_with_car "$dir/out.log" "$name: "
  # The stage ran: its race was run down and its world deleted at the end.
  expect_in_order "$dir/out.log" "end game" "delete race engine" "race engine: enter into update loop" \
    "race engine: leave update loop" "delete bigWorld" "return 0"
  expect_last_return_0 "$dir/out.log" "$name: "
  [ -e "$dir/game/savegames/tmp_state.txt" ] && fail "$name: the automatic save outlived a clean exit"

  # The scene is drawn (neither black nor flat) and so is the HUD: the speed, gear and time texts
  # along the bottom left and the gauge at the bottom right are not one flat colour.
  expect_drawn "$dir/shot.png" 800x500+0+0 "$name: the scene"
  for region in 340x60+10+530 200x200+600+400; do
    local sd
    sd=$(convert "$dir/shot.png" -crop "$region" -colorspace Gray -format "%[fx:standard_deviation]" info:)
    awk -v s="$sd" 'BEGIN { exit !(s > 0.03) }' || fail "$name: no HUD in $region (deviation $sd)"
  done
  if [ -n "${MARONT_SHOTS:-}" ]; then mkdir -p "$MARONT_SHOTS"; cp "$dir/shot.png" "$MARONT_SHOTS/damaged_resume_$name.png"; fi
}

run_with_save nan "nan nan nan" "0.285720"
run_with_save far "1e30 inf 1e30" "0.285720"
run_with_save multipliers "1363.137329 60.000000 2179.876953" "1e30"
echo "PASS: damaged automatic saves are refused, the stage starts afresh with its HUD, exit 0"
