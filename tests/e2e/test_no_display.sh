#!/usr/bin/env bash
# Without a display the game cannot open its window: fatal error 1, not a crash.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

make_work_dir
make_game_dir "$work/game" driver_type=opengl auto_resolution=0
rc=0
(cd "$work/game" && env -u DISPLAY ALSOFT_DRIVERS=null "$BUILD/maront" > "$work/out.log" 2> "$work/err.log") || rc=$?
[ "$rc" = "1" ] || { cat "$work/out.log" "$work/err.log"; fail "exit code $rc, not 1"; }
grep -qx "Maront 2011 error - code: 1: Cannot initialize Irrlicht device!" "$work/err.log" \
  || { cat "$work/err.log"; fail "no fatal error 1 report"; }
echo "PASS: no display gives fatal error 1"
