#!/usr/bin/env bash
# The second program without a usable sound output: fatal error 2 after its window was opened,
# the message box shown until it is closed, exit code 1, and nothing of the later start-up.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_game_dir "$work/game" resolution=800x600 auto_resolution=0 driver_type=opengl

cat > "$work/run.sh" <<INNER
set -euo pipefail
. "$SRC/tests/e2e/lib.sh"
cd "$work/game"
"$BUILD/maront_irrklang" > "$work/out.log" 2> "$work/err.log" &
pid=\$!
id=\$(wait_for_window "Maront 2011 - code: 2" 60) || fail "no error box"
"$BUILD/tools/wm_close" "\$id"
rc=0
for _ in \$(seq 1 30); do kill -0 \$pid 2>/dev/null || break; sleep 1; done
if kill -0 \$pid 2>/dev/null; then kill -9 \$pid; fail "the program did not end"; fi
wait \$pid || rc=\$?
echo \$rc > "$work/rc"
INNER
ALSOFT_DRIVERS=no_such_backend "$SRC/tests/with_xvfb.sh" -s "-screen 0 1024x768x24" bash "$work/run.sh" \
  || { cat "$work/out.log" "$work/err.log" 2>/dev/null | tail -40; fail "the run script failed"; }

rc=$(cat "$work/rc")
[ "$rc" = "1" ] || { tail -40 "$work/out.log" "$work/err.log"; fail "exit code $rc, not 1"; }
grep -qx "Maront 2011 error - code: 2: Cannot initialize sound device!" "$work/err.log" \
  || { cat "$work/err.log"; fail "no fatal error 2 report"; }
grep -q "could not open the sound output" "$work/out.log" || fail "no diagnostic line of the sound engine"
if grep -q "Non POT:" "$work/out.log"; then fail "the start-up went on past the sound engine"; fi
[ ! -e "$work/game/savegames/tmp_state.txt" ] || fail "a saved state was written"
echo "PASS: second program without sound output gives fatal error 2"
