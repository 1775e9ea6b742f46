#!/usr/bin/env bash
# A settings file with the view distance far too short (far_value 1.5, which once left only sky
# and fog) starts the first stage at the least view distance the game plays at, says so on the
# console, and shows the car and the ground around it as at the shipped view distance; the game
# exits 0 when its window is closed.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

make_work_dir

run_stage() {
  local name="$1"; shift
  make_window_game_dir "$work/$name" start_with_mainmenu=no "$@"
  write_run_script "$work/run.sh" "$work/$name" <<INNER
game_start maront "$work/$name.log" "$work/$name.err"
wait_for_stage "$work/$name.log"
xdotool mousemove --window \$id 400 300 2>/dev/null || true
resume_game "$work/$name.log" 10
import -window root "$work/$name.png"
game_close "$work/$name.rc"
INNER
  run_on_display "$work/run.sh" "$work/$name.log" "$work/$name.err" "the $name run failed"
  [ -n "${MARONT_E2E_KEEP:-}" ] && mkdir -p "$MARONT_E2E_KEEP" && cp "$work/$name.png" "$MARONT_E2E_KEEP"/ || true
  expect_exit_code "$work/$name.rc" 0 "$work/$name.log" "$work/$name.err" "$name: "
  expect_last_return_0 "$work/$name.log" "$name: "
  expect_stage_with_car "$work/$name.log" "$name: "
}

run_stage short far_value=1.5
run_stage shipped
grep -q "^settings: far_value 1.5 is below " "$work/short.log" || fail "no console line for the short view distance"
if grep -q "^settings: far_value" "$work/shipped.log"; then fail "the shipped view distance was changed"; fi

# The ground around the car: the lower half of the 800 x 600 window above the HUD's box. It is
# drawn (not the flat fog of a cut-off view) and looks as at the shipped view distance.
region=800x220+0+300
expect_drawn "$work/short.png" "$region" "the ground near the car at the short view distance"
# compare exits 1 when the pictures differ at all; its mean error is what counts here.
diff=$( { compare -metric MAE \( "$work/short.png" -crop "$region" +repage \) \
                 \( "$work/shipped.png" -crop "$region" +repage \) null: 2>&1 || true; } | sed -n 's/.*(\(.*\)).*/\1/p')
awk -v d="$diff" 'BEGIN { exit !(d < 0.05) }' || fail "the ground near the car differs from the shipped view (mean error $diff)"
echo "PASS: far_value 1.5 plays at the least view distance (ground difference $diff), exit 0"
