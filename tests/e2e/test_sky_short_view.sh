#!/usr/bin/env bash
# The sky is drawn whole at the shortest view distance the options give (the least view distance
# of src/shell/base/settings.h): a stage run with the post effects on, whose scene target is
# cleared yellow, and with them off, cleared blue, shows no pixel of either clearing colour.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

make_work_dir
far=$(sed -n 's/^constexpr float VIEW_DISTANCE_MIN = \([0-9.]*\)f;$/\1/p' "$SRC/src/shell/base/settings.h")
[ -n "$far" ] || fail "no least view distance in src/shell/base/settings.h"

run_stage() {
  local name="$1"; shift
  make_window_game_dir "$work/$name" start_with_mainmenu=no far_value="$far" "$@"
  write_run_script "$work/run.sh" "$work/$name" <<INNER
game_start maront "$work/$name.log" "$work/$name.err"
wait_for_stage "$work/$name.log"
xdotool mousemove --window \$id 400 300 2>/dev/null || true
resume_game "$work/$name.log" 8
import -window root "$work/$name.png"
game_close
INNER
  run_on_display "$work/run.sh" "$work/$name.log" "$work/$name.err" "the $name run failed"
  [ -n "${MARONT_E2E_KEEP:-}" ] && mkdir -p "$MARONT_E2E_KEEP" && cp "$work/$name.png" "$MARONT_E2E_KEEP"/ || true
}

# Pixels of the clearing colour (within a small tolerance) above the HUD, in the 800 x 600 window.
clearing_pixels() {
  convert "$1" -crop 800x500+0+0 +repage \
    -fx "((r > 0.9 && g > 0.9 && b < 0.1) || (r < 0.1 && g < 0.1 && b > 0.9)) ? 1 : 0" \
    -format "%[fx:mean*w*h]" info:
}
sky_pixels() {
  convert "$1" -crop 800x500+0+0 +repage -fx "(b > r + 0.1) ? 1 : 0" -format "%[fx:mean]" info:
}

run_stage post use_screen_rtt=yes depth_effect=yes
run_stage plain use_screen_rtt=no depth_effect=no
for name in post plain; do
  n=$(clearing_pixels "$work/$name.png")
  s=$(sky_pixels "$work/$name.png")
  awk -v n="$n" 'BEGIN { exit !(n < 1) }' || fail "$name: $n pixels of the clearing colour at view distance $far"
  # The ground fills the lower part of the view; the sky its upper part (about a third).
  awk -v s="$s" 'BEGIN { exit !(s > 0.15) }' || fail "$name: no sky at view distance $far (blue share $s)"
  echo "$name: no clearing colour, sky share $s"
done
echo "PASS: the sky is whole at view distance $far"
