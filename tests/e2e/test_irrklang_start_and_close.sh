#!/usr/bin/env bash
# The second program (sound through the irrKlang layer) under a virtual display: it starts,
# opens its sound engine, draws frames, and closes cleanly when the
# window is closed as a window manager would, with its shutdown lines in order and exit code 0.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

make_work_dir
start_and_close maront_irrklang "$work"
grep -q "^irrKlang 1.3.0: sound output" "$work/out.log" || fail "the sound engine did not report its output"
if grep -q "OpenAL initialize" "$work/out.log"; then fail "the OpenAL layer was started"; fi
echo "PASS: second program: start, sound engine, frame loop, close, shutdown order"
