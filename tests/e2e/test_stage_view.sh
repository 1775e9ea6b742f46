#!/usr/bin/env bash
# A stage started straight away (no main menu) under a virtual display at 1024 x 768: the frame
# shows the terrain, the player's car behind it, the HUD texts and the speed gauge; with the map
# key held, the overview map is drawn centred, pixel for pixel the stage's map picture apart from
# a marker-sized spot; the free camera starts at the chase view with the car in sight.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

make_work_dir
make_window_game_dir "$work/game" resolution=1024x768 start_with_mainmenu=no display_extra_info=yes

write_run_script "$work/run.sh" "$work/game" <<INNER
game_start maront "$work/out.log" "$work/err.log"
# Keep the window focused while the stage loads (an inactive window opens the main menu, which
# Escape closes again), until the speed gauge shows: the stage runs with the car on it.
wait_for_stage "$work/out.log"
xdotool mousemove --window \$id 512 384 2>/dev/null || true
ready=0
for _ in \$(seq 1 90); do
  escape_main_menu "$work/out.log"
  import -window root "$work/poll.png"
  dark=\$(convert "$work/poll.png" -crop 100x100+863+606 +repage -fx "(intensity < 0.3) ? 1 : 0" -format "%[fx:mean]" info:)
  red=\$(convert "$work/poll.png" -crop 200x200+813+556 +repage -fx "(r > 0.6 && g < 0.35 && b < 0.35) ? 1 : 0" -format "%[fx:mean]" info:)
  if awk -v d="\$dark" -v r="\$red" 'BEGIN { exit !(d > 0.3 && r > 0.002) }'; then ready=1; break; fi
  kill -0 \$pid || fail "the game ended early"
  sleep 2
done
[ \$ready = 1 ] || { tail -5 "$work/out.log"; fail "the stage did not come up with the gauge"; }
sleep 4
import -window root "$work/view.png"
xdotool windowfocus \$id 2>/dev/null || true
xdotool keydown Tab; sleep 2
import -window root "$work/map.png"
xdotool keyup Tab; sleep 1
xdotool key f; sleep 2
import -window root "$work/free.png"
xdotool key f; sleep 1
game_close "$work/rc"
INNER
run_on_display "$work/run.sh" "$work/out.log" "$work/err.log" "the run script failed"

keep() { [ -n "${MARONT_E2E_KEEP:-}" ] && mkdir -p "$MARONT_E2E_KEEP" && cp "$work"/*.png "$MARONT_E2E_KEEP"/ || true; }
keep
expect_exit_code "$work/rc" 0 "$work/out.log" "$work/err.log"

# fx <image> <WxH+X+Y> <per-pixel expression>: the region's mean of the expression.
fx() { convert "$1" -crop "$2" +repage -fx "$3" -format "%[fx:mean]" info:; }
# stat <image> <WxH+X+Y>: grey mean and standard deviation of the region.
stat() { convert "$1" -crop "$2" +repage -colorspace Gray -format "%[fx:mean] %[fx:standard_deviation]\n" info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

view="$work/view.png"
# Terrain: the ground left of the road is green or brown, not sky, and textured.
ground=$(fx "$view" 300x200+0+420 "(g >= b) ? 1 : 0")
read -r gm gsd < <(stat "$view" 300x200+0+420)
above "$ground" 0.8 || fail "no ground left of the car (green-or-brown share $ground)"
above "$gsd" 0.02 || fail "the ground is flat colour (deviation $gsd)"
# Sky above the horizon.
sky=$(fx "$view" 1024x80+0+60 "(b > r + 0.1) ? 1 : 0")
above "$sky" 0.5 || fail "no sky at the top (blue share $sky)"
# The car: the blue rally car fills a good part of the region behind which the chase camera sits.
carblue=$(fx "$view" 240x200+392+380 "(b > r + 0.2 && b > g + 0.15) ? 1 : 0")
above "$carblue" 0.15 || fail "no car in front of the camera (blue share $carblue)"
# HUD texts: the damage, speed and time box at the lower left has light text on a dark pane.
textlight=$(fx "$view" 340x70+8+686 "(intensity > 0.75) ? 1 : 0")
read -r tm tsd < <(stat "$view" 340x70+8+686)
above "$textlight" 0.02 || fail "no HUD text (light share $textlight)"
below "$textlight" 0.4 || fail "the HUD text box is not a dark pane (light share $textlight)"
# FPS text at the upper left (display_extra_info).
fpslight=$(fx "$view" 130x40+8+28 "(intensity > 0.6) ? 1 : 0")
above "$fpslight" 0.01 || fail "no FPS text (light share $fpslight)"
# Speed gauge at the lower right: a dark dial with light marks and a red needle.
read -r dm dsd < <(stat "$view" 200x200+813+556)
dial=$(fx "$view" 100x100+863+606 "(intensity < 0.3) ? 1 : 0")
needle=$(fx "$view" 200x200+813+556 "(r > 0.6 && g < 0.35 && b < 0.35) ? 1 : 0")
above "$dial" 0.3 || fail "no dark gauge dial (dark share $dial)"
above "$dsd" 0.1 || fail "the gauge has no marks (deviation $dsd)"
above "$needle" 0.002 || fail "no red needle on the gauge (red share $needle)"

# Overview map: the stage's map picture is 512 x 512, shown whole and centred, drawn 1:1.
map_file=$(sed -n 's/^map_texture: //p' "$SRC/data/bigterrains/test_stage/stage.txt")
convert "$work/map.png" -crop 512x512+256+128 +repage "$work/map_crop.png"
convert "$SRC/$map_file" -resize '512x512!' "$work/map_ref.png"
diffbox=$(convert "$work/map_crop.png" "$work/map_ref.png" -compose difference -composite \
  -colorspace Gray -threshold 25% -format "%@\n" info:)
differing=$(convert "$work/map_crop.png" "$work/map_ref.png" -compose difference -composite \
  -colorspace Gray -threshold 25% -format "%[fx:mean*w*h]" info:)
read -r bw bh bx by < <(echo "$diffbox" | sed 's/[x+]/ /g')
above "$differing" 20 || fail "no marker on the map ($differing differing pixels)"
below "$differing" 2000 || fail "the map is not the stage's map picture ($differing differing pixels, box $diffbox)"
below "$bw" 48 && below "$bh" 48 || fail "the differences are not one marker-sized spot (box $diffbox)"
# The marker sits at the car's map pixel: this map has one pixel per 20-unit cell, rows against z.
read -r sx sz < <(sed -n 's/^start_pos: //p' "$SRC/data/bigterrains/test_stage/stage.txt")
awk -v x="$sx" -v z="$sz" -v bx="$bx" -v by="$by" -v bw="$bw" -v bh="$bh" 'BEGIN {
  dx = bx + bw / 2 - x / 20; dy = by + bh / 2 - (512 - z / 20);
  exit !(dx * dx + dy * dy < 100) }' || fail "the marker (box $diffbox) is not at the start point ($sx, $sz)"

# Free camera: starts where the chase camera was, so the car is in sight again.
freeblue=$(fx "$work/free.png" 1024x500+0+200 "(b > r + 0.2 && b > g + 0.15) ? 1 : 0")
above "$freeblue" 0.01 || fail "the free camera does not see the car (blue share $freeblue)"

grep -q "^error\|Error" "$work/err.log" && { cat "$work/err.log"; fail "errors on stderr"; }
echo "PASS: stage view (ground $ground, car $carblue, text $textlight, gauge $dial/$needle, map $differing px in $diffbox, free camera $freeblue)"
