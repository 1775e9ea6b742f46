#!/usr/bin/env bash
# Runs build/bench/bench_frame under a virtual display at 1024 x 768 in a temporary game folder
# with the repository's data and its shipped settings (only the start goes straight to a stage),
# keeping the window focused (an inactive window opens the main menu). BENCH_SETTINGS="key=value
# ..." overrides settings for a comparison; BENCH_XVFB_ARGS replaces the virtual display's
# arguments. When the game cannot start, the error is printed and the script ends (status 1).
# Usage: bench/run_bench_frame.sh [build dir] [stage index, default 1: the long stage] [benchmark args]
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$SRC/build}" && pwd)
STAGE=${2:-1}
shift $(( $# > 2 ? 2 : $# ))
. "$SRC/tests/e2e/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_game_dir "$work/game" start_with_mainmenu=no ${BENCH_SETTINGS:-}
cat > "$work/run.sh" <<INNER
set -o pipefail
. "$SRC/tests/e2e/lib.sh"
cd "$work/game"
( id=\$(wait_for_window "Maront 2011" 120) || exit 0
  while kill -0 \$PPID 2>/dev/null; do xdotool windowfocus "\$id" 2>/dev/null || exit 0; sleep 1; done ) &
"$BUILD/bench/bench_frame" $STAGE --benchmark_enable_random_interleaving=true $* 2> "$work/err.log" | grep -E "^bench_frame|^BM_|^Benchmark|^-----|^Run on|^CPU|^Load Average"
INNER
ALSOFT_DRIVERS=null xvfb-run -a -s "${BENCH_XVFB_ARGS:--screen 0 1024x768x24}" bash "$work/run.sh"
