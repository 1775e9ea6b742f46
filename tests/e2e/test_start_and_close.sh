#!/usr/bin/env bash
# The real game under a virtual display: it starts, draws frames, and closes cleanly when the
# window is closed as a window manager would, with its shutdown lines in order and exit code 0.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

make_work_dir
start_and_close maront "$work"
echo "PASS: start, frame loop, close, shutdown order"
