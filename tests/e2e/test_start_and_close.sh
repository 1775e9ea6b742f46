#!/usr/bin/env bash
# The real game under a virtual display: it starts, draws frames, and closes cleanly when the
# window is closed as a window manager would, with its shutdown lines in order and exit code 0;
# the shipped lists (types, vehicles, competitors, stages) read without a reader's error line.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

make_work_dir
start_and_close maront "$work"
if grep -E "error reading|cut short|unexpectedly ended|reading stops there|has no EOM" "$work/out.log"; then
  fail "a shipped list file reads with an error line"
fi
echo "PASS: start, frame loop, close, shutdown order"
