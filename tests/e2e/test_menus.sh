#!/usr/bin/env bash
# The menus of the real game under a virtual display: the main menu opens at start-up, the
# arrow keys and ENTER open the options window, whose "Save settings" writes the settings file,
# ESC closes it, a mouse click on the help button opens help, and the quit button ends the
# program cleanly.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

make_work_dir
make_window_game_dir "$work/game" start_with_mainmenu=yes
touch -d '2000-01-01' "$work/game/data/settings.txt"

# The main menu's column at a height of 600 without a car or a save file: new game, options,
# help, quit, 39 pixels high at a pitch of 48, the first at y 297, centred at x 133.
write_run_script "$work/run.sh" "$work/game" <<INNER
game_start maront "$work/out.log" "$work/err.log"
wait_for_start "$work/out.log"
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
game_wait_end 60 "the quit button did not end the game" "$work/rc"
INNER
run_on_display "$work/run.sh" "$work/out.log" "$work/err.log" "the run script failed"

expect_exit_code "$work/rc" 0 "$work/out.log" "$work/err.log"

# Pixels that differ between two screenshots, over the game's 800 x 600.
differ() { pixels_differ "$work" "$1" "$2" 800x600+0+0; }
d=$(differ menu options); [ "${d%.*}" -gt 20000 ] || fail "the options window did not open ($d pixels changed)"
d=$(differ menu help); [ "${d%.*}" -gt 20000 ] || fail "the help window did not open ($d pixels changed)"
d=$(differ menu closed); [ "${d%.*}" -lt 20000 ] || fail "ESC did not close the options window ($d pixels differ)"
[ "$(stat -c %Y "$work/game/data/settings.txt")" -gt 946684800 ] || fail "\"Save settings\" wrote no settings file"
grep -q "^driver_type: opengl$" "$work/game/data/settings.txt" || fail "the written settings lost the driver type"

expect_in_order "$work/out.log" "end game" "delete event receivers" "device drop" "return 0"
expect_last_return_0 "$work/out.log"
echo "PASS: main menu keys and mouse, options save and close, help, quit"
