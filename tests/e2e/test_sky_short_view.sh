#!/usr/bin/env bash
# The sky is drawn whole at the shortest view distance the options give (the view-distance bar
# at 0 sets the larger of the near plane + 1 and 2.5 times it): a stage run with the post effects on, whose scene target is
# cleared yellow, and with them off, cleared blue, shows no pixel of either clearing colour.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
near=$(sed -n 's/^near_value: //p' "$SRC/data/settings.txt")
far=$(awk -v n="$near" 'BEGIN { f = n + 1; if (2.5 * n > f) f = 2.5 * n; printf "%f", f }')

run_stage() {
  local name="$1"; shift
  make_game_dir "$work/$name" resolution=800x600 auto_resolution=0 driver_type=opengl shadow_map_size=256 \
    start_with_mainmenu=no far_value="$far" "$@"
  cat > "$work/run.sh" <<INNER
set -euo pipefail
. "$SRC/tests/e2e/lib.sh"
cd "$work/$name"
"$BUILD/maront" > "$work/$name.log" 2> "$work/$name.err" &
pid=\$!
id=\$(wait_for_window "Maront 2011" 60) || fail "no game window"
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
import -window root "$work/$name.png"
"$BUILD/tools/wm_close" "\$id"
for _ in \$(seq 1 60); do kill -0 \$pid 2>/dev/null || break; sleep 1; done
if kill -0 \$pid 2>/dev/null; then kill -9 \$pid; fail "the game did not close"; fi
wait \$pid
INNER
  ALSOFT_DRIVERS=null "$SRC/tests/with_xvfb.sh" -s "-screen 0 1024x768x24" bash "$work/run.sh" \
    || { tail -20 "$work/$name.log" "$work/$name.err" 2>/dev/null; fail "the $name run failed"; }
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
  awk -v s="$s" 'BEGIN { exit !(s > 0.3) }' || fail "$name: no sky at view distance $far (blue share $s)"
  echo "$name: no clearing colour, sky share $s"
done
echo "PASS: the sky is whole at view distance $far"
