#!/usr/bin/env bash
# The second program without a usable sound output: fatal error 2 after its window was opened,
# the message box shown until it is closed, exit code 1, and nothing of the later start-up.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

make_work_dir
make_game_dir "$work/game" resolution=800x600 auto_resolution=0 driver_type=opengl

write_run_script "$work/run.sh" "$work/game" <<INNER
game_start maront_irrklang "$work/out.log" "$work/err.log" "Maront 2011 - code: 2" "no error box"
"$BUILD/tools/wm_close" "\$id"
game_wait_end 30 "the program did not end" "$work/rc"
INNER
E2E_SOUND=no_such_backend run_on_display "$work/run.sh" "$work/out.log" "$work/err.log" "the run script failed"

expect_exit_code "$work/rc" 1 "$work/out.log" "$work/err.log"
grep -qx "Maront 2011 error - code: 2: Cannot initialize sound device!" "$work/err.log" \
  || { cat "$work/err.log"; fail "no fatal error 2 report"; }
grep -q "could not open the sound output" "$work/out.log" || fail "no diagnostic line of the sound engine"
if grep -q "Non POT:" "$work/out.log"; then fail "the start-up went on past the sound engine"; fi
[ ! -e "$work/game/savegames/tmp_state.txt" ] || fail "a saved state was written"
echo "PASS: second program without sound output gives fatal error 2"
