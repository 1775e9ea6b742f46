#!/usr/bin/env bash
# Every one of the twelve car views (the base views 0, 4 and 8, each looking ahead, left, right
# and back) of both vehicle types sees out of the car: a good share of the picture above the HUD
# is terrain (grass or road), not the inside or the paint of the car's own body. The rally car is
# the first type and starts at once; the truck is chosen in the vehicle choice window.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

make_work_dir

run_car() {
  local name="$1" choose="$2" menu=no
  [ "$choose" = yes ] && menu=yes
  make_window_game_dir "$work/$name" start_with_mainmenu=$menu
  write_run_script "$work/run.sh" "$work/$name" <<INNER
game_start maront "$work/$name.log" "$work/$name.err"
wait_for_start "$work/$name.log"
if [ $choose = yes ]; then
  # Main menu: new game (focused first), then in the vehicle choice next vehicle and start.
  sleep 3; xdotool windowfocus \$id; sleep 1
  xdotool key Return; sleep 2
  xdotool key Down; sleep 0.5; xdotool key Return; sleep 2
  xdotool key Up; sleep 0.5; xdotool key Return
fi
wait_for_stage "$work/$name.log"
xdotool mousemove --window \$id 400 300 2>/dev/null || true
resume_game "$work/$name.log" 8
for v in 0 4 8; do
  for look in ahead left right back; do
    xdotool windowfocus \$id 2>/dev/null || true
    case \$look in left) xdotool keydown q;; right) xdotool keydown e;; back) xdotool keydown q keydown e;; esac
    sleep 1.5
    import -window root "$work/$name-\$v-\$look.png"
    xdotool keyup q keyup e
    sleep 0.3
  done
  xdotool key F5; sleep 1
done
game_close
INNER
  run_on_display "$work/run.sh" "$work/$name.log" "$work/$name.err" "the $name run failed"
  [ -n "${MARONT_E2E_KEEP:-}" ] && mkdir -p "$MARONT_E2E_KEEP" && cp "$work/$name"-*.png "$MARONT_E2E_KEEP"/ || true
}

# Share of terrain-coloured pixels (green grass, brown or grey-brown road: green above blue and red
# not far above green; the cars' red and blue paint, their glass and the sky are not) above the HUD.
terrain_share() {
  convert "$1" -crop 800x500+0+0 +repage -fx "(g >= b + 0.04 && r < 1.4 * g) ? 1 : 0" -format "%[fx:mean]" info:
}

run_car rally no
run_car truck yes
# The second run drives the truck: its red cab shows from the side, where the rally car is blue.
red=$(convert "$work/truck-0-right.png" -crop 800x500+0+0 +repage -fx "(r > 0.5 && r > 1.8 * g) ? 1 : 0" -format "%[fx:mean]" info:)
awk -v t="$red" 'BEGIN { exit !(t > 0.01) }' || fail "the second run does not show the truck (red share $red)"
failed=""
for name in rally truck; do
  for v in 0 4 8; do
    for look in ahead left right back; do
      t=$(terrain_share "$work/$name-$v-$look.png")
      echo "$name view $v $look: terrain share $t"
      awk -v t="$t" 'BEGIN { exit !(t > 0.08) }' || failed="$failed $name/$v/$look($t)"
    done
  done
done
[ -z "$failed" ] || fail "views that do not see the terrain:$failed"
echo "PASS: every view of both cars sees the terrain"
