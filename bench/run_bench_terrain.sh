#!/usr/bin/env bash
# Runs build/bench/bench_terrain under a virtual display at 1024 x 768 (the repository's data
# must have been generated: scripts/setup.sh). Its last line is "... ratio R" (ours / engine).
# Usage: bench/run_bench_terrain.sh [build dir] [benchmark args]
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$SRC/build}" && pwd)
shift $(( $# > 1 ? 1 : $# ))
xvfb-run -a -s "-screen 0 1024x768x24" "$BUILD/bench/bench_terrain" --benchmark_enable_random_interleaving=true "$@" 2>/dev/null \
  | grep -E "^bench_terrain|^BM_|^Benchmark|^-----|^Run on|^CPU|^Load Average"
