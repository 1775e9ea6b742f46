#!/usr/bin/env bash
# The menus of the real game under a virtual display: the main menu opens at start-up, the
# arrow keys and ENTER open the options window, whose "Save settings" writes the settings file,
# ESC closes it, a mouse click on the help button opens help, and the quit button ends the
# program cleanly.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_game_dir "$work/game" resolution=800x600 auto_resolution=0 driver_type=opengl shadow_map_size=256 \
  start_with_mainmenu=yes
touch -d '2000-01-01' "$work/game/data/settings.txt"

# The main menu's column at a height of 600 without a car or a save file: new game, options,
# help, quit, 39 pixels high at a pitch of 48, the first at y 297, centred at x 133.
cat > "$work/run.sh" <<INNER
set -euo pipefail
. "$SRC/tests/e2e/lib.sh"
cd "$work/game"
"$BUILD/maront" > "$work/out.log" 2> "$work/err.log" &
pid=\$!
id=\$(wait_for_window "Maront 2011" 60) || fail "no game window"
wait_for_line "$work/out.log" "Non POT:" 60 || fail "start-up did not reach the feature report"
xdotool windowfocus "\$id"
sleep 3
shot() { import -window root "$work/\$1.png"; }
shot menu
xdotool key Down; sleep 0.3; xdotool key Return; sleep 1
shot options
# From the tab control UP wraps to "Close", once more to "Save settings".
xdotool key Up; sleep 0.2; xdotool key Up; sleep 0.2; xdotool key Return; sleep 1
xdotool key Escape; sleep 1
shot closed
xdotool mousemove --window "\$id" 133 412; sleep 0.3
xdotool mousemove --window "\$id" 135 414; sleep 0.3
xdotool click 1; sleep 1
shot help
xdotool key Escape; sleep 1
# Back on the main menu the first button has the focus: UP wraps to quit.
xdotool key Up; sleep 0.3; xdotool key Return
rc=0
for _ in \$(seq 1 60); do kill -0 \$pid 2>/dev/null || break; sleep 1; done
if kill -0 \$pid 2>/dev/null; then kill -9 \$pid; fail "the quit button did not end the game"; fi
wait \$pid || rc=\$?
echo \$rc > "$work/rc"
INNER
ALSOFT_DRIVERS=null "$SRC/tests/with_xvfb.sh" -s "-screen 0 1024x768x24" bash "$work/run.sh" \
  || { cat "$work/out.log" "$work/err.log" 2>/dev/null | tail -40; fail "the run script failed"; }

rc=$(cat "$work/rc")
[ "$rc" = "0" ] || { tail -40 "$work/out.log" "$work/err.log"; fail "exit code $rc, not 0"; }

# Pixels that differ between two screenshots, over the game's 800 x 600.
differ() {
  convert "$work/$1.png" -crop 800x600+0+0 +repage "$work/a.png"
  convert "$work/$2.png" -crop 800x600+0+0 +repage "$work/b.png"
  compare -metric AE -fuzz 5% "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1 || true
}
d=$(differ menu options); [ "${d%.*}" -gt 20000 ] || fail "the options window did not open ($d pixels changed)"
d=$(differ menu help); [ "${d%.*}" -gt 20000 ] || fail "the help window did not open ($d pixels changed)"
d=$(differ menu closed); [ "${d%.*}" -lt 20000 ] || fail "ESC did not close the options window ($d pixels differ)"
[ "$(stat -c %Y "$work/game/data/settings.txt")" -gt 946684800 ] || fail "\"Save settings\" wrote no settings file"
grep -q "^driver_type: opengl$" "$work/game/data/settings.txt" || fail "the written settings lost the driver type"

expect_in_order "$work/out.log" "end game" "delete event receivers" "device drop" "return 0"
tail -n 1 "$work/out.log" | grep -qx "return 0" || fail "\"return 0\" is not the last line"
echo "PASS: main menu keys and mouse, options save and close, help, quit"
