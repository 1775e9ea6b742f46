#!/usr/bin/env bash
# Every one of the twelve car views (the base views 0, 4 and 8, each looking ahead, left, right
# and back) of both vehicle types sees out of the car: a good share of the picture above the HUD
# is terrain (grass or road), not the inside or the paint of the car's own body. The rally car is
# the first type and starts at once; the truck is chosen in the vehicle choice window.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_car() {
  local name="$1" choose="$2" menu=no
  [ "$choose" = yes ] && menu=yes
  make_game_dir "$work/$name" resolution=800x600 auto_resolution=0 driver_type=opengl shadow_map_size=256 \
    start_with_mainmenu=$menu
  cat > "$work/run.sh" <<INNER
set -euo pipefail
. "$SRC/tests/e2e/lib.sh"
cd "$work/$name"
"$BUILD/maront" > "$work/$name.log" 2> "$work/$name.err" &
pid=\$!
id=\$(wait_for_window "Maront 2011" 60) || fail "no game window"
wait_for_line "$work/$name.log" "Non POT:" 60 || fail "start-up did not reach the feature report"
if [ $choose = yes ]; then
  # Main menu: new game (focused first), then in the vehicle choice next vehicle and start.
  sleep 3; xdotool windowfocus \$id; sleep 1
  xdotool key Return; sleep 2
  xdotool key Down; sleep 0.5; xdotool key Return; sleep 2
  xdotool key Up; sleep 0.5; xdotool key Return
fi
wait_for_line "$work/$name.log" "delete racecar end" 240 || fail "no stage was started"
xdotool mousemove --window \$id 400 300 2>/dev/null || true
escapes=0
for _ in \$(seq 1 8); do
  xdotool windowfocus \$id 2>/dev/null || true
  if [ \$(grep -c "^save state" "$work/$name.log") -gt \$escapes ]; then
    sleep 1; xdotool key Escape; escapes=\$((escapes + 1))
  fi
  sleep 1
done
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
"$BUILD/tools/wm_close" "\$id"
for _ in \$(seq 1 60); do kill -0 \$pid 2>/dev/null || break; sleep 1; done
if kill -0 \$pid 2>/dev/null; then kill -9 \$pid; fail "the game did not close"; fi
wait \$pid
INNER
  ALSOFT_DRIVERS=null "$SRC/tests/with_xvfb.sh" -s "-screen 0 1024x768x24" bash "$work/run.sh" \
    || { tail -20 "$work/$name.log" "$work/$name.err" 2>/dev/null; fail "the $name run failed"; }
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
