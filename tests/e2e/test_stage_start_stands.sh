#!/usr/bin/env bash
# The car at the start of the long stage (the second of the sample stages), left alone: it
# stands on the road at the start gate and moves less than 0.5 in 10 s with no input. The car's
# place is read from the state the game saves each time its window loses the focus.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
make_window_game_dir "$work/game" start_with_mainmenu=no
rm -rf "$work/game/savegames"
# The long stage alone in the stage list, so that the game starts it at once.
rm "$work/game/data/gameplay"
mkdir -p "$work/game/data/gameplay"
awk '/long_stage/ { on = 1 } on' "$SRC/data/gameplay/gameplay.txt" > "$work/game/data/gameplay/gameplay.txt"
grep -q long_stage "$work/game/data/gameplay/gameplay.txt" || fail "no long stage in the stage list"

write_run_script "$work/run.sh" "$work/game" <<INNER
game_start maront "$work/out.log" "$work/err.log"
wait_for_stage "$work/out.log"
xmessage -geometry 60x20+900+700 other &
other=\$!
oid=\$(wait_for_window "xmessage" 20) || fail "no second window"
xdotool mousemove --window \$id 400 300 2>/dev/null || true
saves() { grep -c "^save state" "$work/out.log" || true; }
# Focus on the game for n seconds, closing the main menu that each save (of an inactive
# window) opens; the saves counted before the call are taken as closed but the last one.
play() {
  local escapes=\$((\$(saves) - \$2))
  for _ in \$(seq 1 \$1); do
    xdotool windowfocus \$id 2>/dev/null || true
    if [ \$(saves) -gt \$escapes ]; then sleep 0.5; xdotool key Escape; escapes=\$(saves); fi
    sleep 1
  done
}
# Focus on the other window: the game holds its clock and saves its state once.
pause() {
  local n=\$(saves)
  xdotool windowfocus \$oid 2>/dev/null || true
  for _ in \$(seq 1 20); do [ \$(saves) -gt \$n ] && break; sleep 0.5; done
  sleep 1
  cp savegames/tmp_state.txt "$work/\$1.txt" 2>/dev/null || fail "no state saved"
}
height() { awk '/^carpos:/ { print \$3 }' "$work/\$1.txt"; }
# The car first comes to rest on its springs: on a busy machine the game's clock runs behind the
# wall clock, so the first sample waits until the car's height holds between two samples.
play 12 0
pause first
for _ in 1 2 3 4 5 6; do
  play 3 1
  pause settled
  awk -v a="\$(height first)" -v b="\$(height settled)" 'BEGIN { d = a - b; exit !(d < 0.05 && d > -0.05) }' \
    && break
  cp "$work/settled.txt" "$work/first.txt"
done
import -window root "$work/start.png"
play 10 1
pause second
import -window root "$work/later.png"
kill \$other 2>/dev/null || true
xdotool windowfocus \$id 2>/dev/null || true
game_close "$work/rc"
INNER
run_on_display "$work/run.sh" "$work/out.log" "$work/err.log" "the run script failed"
[ -n "${MARONT_E2E_KEEP:-}" ] && mkdir -p "$MARONT_E2E_KEEP" && cp "$work"/*.png "$work"/*.txt "$MARONT_E2E_KEEP"/ || true

expect_exit_code "$work/rc" 0 "$work/out.log" "$work/err.log"
grep -q "stage started without a player car" "$work/out.log" && fail "no player car"

read -r x1 y1 z1 < <(awk '/^carpos:/ { print $2, $3, $4 }' "$work/first.txt")
read -r x2 y2 z2 < <(awk '/^carpos:/ { print $2, $3, $4 }' "$work/second.txt")
moved=$(awk -v a="$x1" -v b="$y1" -v c="$z1" -v d="$x2" -v e="$y2" -v f="$z2" \
  'BEGIN { printf "%.3f", sqrt((d-a)^2 + (e-b)^2 + (f-c)^2) }')
echo "car at ($x1, $y1, $z1), then ($x2, $y2, $z2): moved $moved"
awk -v m="$moved" 'BEGIN { exit !(m < 0.5) }' || fail "the car moved $moved in 10 s with no input"
echo "PASS: the car stands still at the long stage's start"
