#!/usr/bin/env bash
# The ghost car on the first stage. A first start without a best run gives the car's place
# (from the state the game saves when its window loses the focus); a fixture then writes a best
# run of stage 1 for the rally car that stands 12 ahead of that place, and the same start again
# shows a see-through car there, which the first start does not. Both starts close with exit
# code 0, and the kept file is read without a refusal.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
make_window_game_dir "$work/game" start_with_mainmenu=no
rm -rf "$work/game/savegames"

# One start: plays focused, saves the state once by focusing another window, then takes the
# screenshot <name>.png at the same time after the start as every other run, and closes.
run_start() {
  local name="$1"
  write_run_script "$work/run_$name.sh" "$work/game" <<INNER
game_start maront "$work/$name.log" "$work/$name.err"
wait_for_stage "$work/$name.log"
xdotool mousemove --window \$id 400 300 2>/dev/null || true
resume_game "$work/$name.log" 6
xmessage -geometry 60x20+900+700 other &
other=\$!
oid=\$(wait_for_window "xmessage" 20) || fail "no second window"
n=\$(grep -c "^save state" "$work/$name.log" || true)
xdotool windowfocus \$oid 2>/dev/null || true
for _ in \$(seq 1 20); do [ \$(grep -c "^save state" "$work/$name.log" || true) -gt \$n ] && break; sleep 0.5; done
cp savegames/tmp_state.txt "$work/$name.state" || fail "no state saved"
kill \$other 2>/dev/null || true
resume_game "$work/$name.log" 4
import -window root "$work/$name.png"
game_close "$work/$name.rc"
INNER
  run_on_display "$work/run_$name.sh" "$work/$name.log" "$work/$name.err" "the $name run failed"
  expect_exit_code "$work/$name.rc" 0 "$work/$name.log" "$work/$name.err" "$name: "
  expect_stage_with_car "$work/$name.log" "$name: "
  rm -f "$work/game/savegames/tmp_state.txt"
}

# The fixture: a best run of stage 1 for the rally car, standing still 12 ahead (+z, the way the
# car faces at the start) of the saved place, its tyres at rest, for 60 s.
write_best_run() {
  local state="$1" out="$2"
  read -r x y z < <(awk '/^carpos:/ { print $2, $3, $4 }' "$state")
  read -r rx ry rz < <(awk '/^carrot:/ { print $2, $3, $4 }' "$state")
  awk -v x="$x" -v y="$y" -v z="$z" -v rx="$rx" -v ry="$ry" -v rz="$rz" 'BEGIN {
    print "maront best run 1"; print "stage: 1"; print "vehicle: Rally_Car"; print "time: 60"
    print "checkpoints: 2 0 0"; print "tyres: 4"
    print "tyre: 1.2420 0.3000 -0.7120 0"; print "tyre: 1.2420 0.3000 0.7120 0"
    print "tyre: -1.2000 0.3000 -0.7120 0"; print "tyre: -1.2000 0.3000 0.7120 0"
    print "samples: 600"
    for (i = 0; i < 600; ++i)
      printf "a %d %d %d %d %d %d 0 0 0 0 0 0 0 0\n", x * 100, (y - 1.7) * 100, (z + 12) * 100,
        int((rx + 360) * 10) % 3600, int((ry + 360) * 10) % 3600, int((rz + 360) * 10) % 3600
    print "end"
  }' > "$out"
}

run_start plain
grep -q "best run .* refused" "$work/plain.log" && fail "plain: a best run was refused"
mkdir -p "$work/game/savegames"
write_best_run "$work/plain.state" "$work/game/savegames/best_1_Rally_Car.txt"
run_start ghost
if grep "best run .* refused" "$work/ghost.log"; then fail "ghost: the fixture's best run was refused"; fi

[ -n "${MARONT_E2E_KEEP:-}" ] && mkdir -p "$MARONT_E2E_KEEP" && cp "$work"/*.png "$MARONT_E2E_KEEP"/ || true

# The ghost stands on the road ahead of the player's car, below the horizon (80 x 30 at 350, 182
# of the 800 x 600 window): that region differs between the two starts, while the road beside
# the car hardly does (the trees are planted anew at each start, so the horizon is left out).
ahead=$(pixels_differ "$work" plain ghost 80x30+350+182)
road=$(pixels_differ "$work" plain ghost 150x60+60+330)
echo "pixels that differ: ahead of the car $ahead, on the road beside it $road"
[ "${ahead%.*}" -gt 600 ] || fail "no ghost car ahead of the player's car ($ahead pixels differ)"
[ "${road%.*}" -lt 100 ] || fail "the two starts differ on the road too ($road pixels)"
echo "PASS: the best run's ghost car stands ahead of the player's car"
