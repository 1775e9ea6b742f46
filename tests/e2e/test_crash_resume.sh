#!/usr/bin/env bash
# A crash past a checkpoint loses nothing of the drive: with start_with_mainmenu no the game
# loads a saved game whose car stands on the road 130 units before the first checkpoint of
# stage 1; held keys drive it through the checkpoint, which writes the automatic state
# (savegames/tmp_state.txt) at once. The game is then killed (-9). The next start resumes from
# that state: the checkpoint passed, the car at or past it; and a clean exit deletes the state.
# Screenshots go to $MARONT_SHOTS when it is set.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

make_work_dir
make_window_game_dir "$work/game" start_with_mainmenu=no
rm -rf "$work/game/savegames"
mkdir -p "$work/game/savegames"

# Stage 1 after its start: the car on the road, heading east (+x) towards the first checkpoint
# at (5089.7, 2881.9).
stage1_save "4960.000000 141.500000 2881.700000" 0.000000 0.285720 > "$work/game/savegames/save1.txt"

# The first run drives through the checkpoint and is killed once the state is written.
write_run_script "$work/run1.sh" "$work/game" <<INNER
game_start_playing "$work/out1.log" "$work/err1.log"
xdotool keydown w
wait_for_line "$work/out1.log" "automatic state written at a checkpoint" 20 || true
xdotool keyup w
import -window root "$work/passed.png"
kill -9 \$pid
wait \$pid 2>/dev/null || true
INNER
run_on_display "$work/run1.sh" "$work/out1.log" "$work/err1.log" "the first run failed"

state="$work/game/savegames/tmp_state.txt"
grep -q "^automatic state written at a checkpoint: savegames/tmp_state.txt$" "$work/out1.log" \
  || { tail -n 20 "$work/out1.log"; fail "passing the checkpoint wrote no automatic state"; }
[ -f "$state" ] || fail "no automatic state after the kill"
grep -qx "cps: 1" "$state" || { cat "$state"; fail "the automatic state does not hold the checkpoint passed"; }
grep -qE "^cptimes\[0\]: [0-9]+ [1-9][0-9]*$" "$state" || { cat "$state"; fail "the first checkpoint has no time"; }
saved_x=$(awk '/^carpos:/ {print $2}' "$state")
awk -v x="$saved_x" 'BEGIN { exit !(x > 5059) }' || fail "the state's car x $saved_x is not at the checkpoint"
cp "$state" "$work/after_kill.txt"

# The second run finds only the automatic state: it resumes from it. A focus loss writes the
# state of the resumed game again, which shows where the car stands; then a clean exit.
rm -f "$work/game/savegames/save1.txt"
write_run_script "$work/run2.sh" "$work/game" <<INNER
game_start_playing "$work/out2.log" "$work/err2.log"
import -window root "$work/resumed.png"
before=\$(grep -c "^save state" "$work/out2.log" || true)
root=\$(xwininfo -root | awk '/Window id:/ {print \$4}')
xdotool windowfocus "\$root"
for _ in \$(seq 1 20); do
  [ "\$(grep -c "^save state" "$work/out2.log" || true)" -gt "\$before" ] && break
  sleep 0.5
done
cp savegames/tmp_state.txt "$work/resumed_state.txt" || true
resume_game "$work/out2.log" 2
game_close "$work/rc2"
INNER
run_on_display "$work/run2.sh" "$work/out2.log" "$work/err2.log" "the second run failed"

expect_exit_code "$work/rc2" 0 "$work/out2.log" "$work/err2.log" "second run: "
if grep -q "savegames/tmp_state.txt" "$work/out2.log"; then
  grep "savegames/tmp_state.txt" "$work/out2.log"; fail "the automatic state was not loaded"
fi
expect_stage_with_car "$work/out2.log" "second run: "
[ -f "$work/resumed_state.txt" ] || fail "the resumed game wrote no state on its focus loss"
grep -qx "cps: 1" "$work/resumed_state.txt" || { cat "$work/resumed_state.txt"; fail "the resumed game lost the checkpoint"; }
resumed_x=$(awk '/^carpos:/ {print $2}' "$work/resumed_state.txt")
awk -v x="$resumed_x" 'BEGIN { exit !(x > 5059) }' || fail "the resumed car stands at x $resumed_x, before the checkpoint"
[ -e "$work/game/savegames/tmp_state.txt" ] && fail "the automatic state outlived a clean exit"
expect_drawn "$work/resumed.png" 800x500+0+0 "the resumed stage"
if [ -n "${MARONT_SHOTS:-}" ]; then
  mkdir -p "$MARONT_SHOTS"
  cp "$work/passed.png" "$MARONT_SHOTS/crash_resume_checkpoint_passed.png"
  cp "$work/resumed.png" "$MARONT_SHOTS/crash_resume_resumed.png"
fi
echo "PASS: the state written at the checkpoint survives a kill and the next start resumes there"
