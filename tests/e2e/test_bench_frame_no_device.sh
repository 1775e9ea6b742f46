#!/usr/bin/env bash
# The frame benchmark under a virtual display on which no OpenGL device can be made (the GLX
# extension is off, as when a busy display refuses the context): it prints the fatal error and
# ends, rather than waiting in the message box for a click that never comes.
set -uo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

[ -x "$BUILD/bench/bench_frame" ] || { echo "SKIP: no bench_frame"; exit 0; }
make_work_dir
rc=0
BENCH_XVFB_ARGS="-screen 0 1024x768x24 -extension GLX" timeout 120 "$SRC/bench/run_bench_frame.sh" "$BUILD" \
  > "$work/out.log" 2>&1 || rc=$?
cat "$work/out.log"
[ "$rc" != "124" ] || fail "the benchmark still waited after 120 s"
[ "$rc" != "0" ] || fail "the benchmark reported success without a device"
grep -q "^bench_frame: Maront 2011 - code: 1: Cannot initialize Irrlicht device!" "$work/out.log" \
  || fail "the fatal error was not printed"
echo "PASS: the frame benchmark prints the fatal error and ends"
