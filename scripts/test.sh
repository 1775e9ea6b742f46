#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test tier:
#   unit and integration tests (headless), end-to-end tests (the real game under Xvfb),
#   the unit tests again under ASan+UBSan, the threaded tests under TSan, and each fuzz
#   target for a short run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
jobs="$(nproc)"
fuzz_seconds="${MARONT_FUZZ_SECONDS:-20}"

"$here/scripts/setup.sh"
engine_dir="$("$here/scripts/build_engine.sh" --print-dir)"

echo "== unit and integration tests"
ctest --test-dir build -LE e2e --output-on-failure -j"$jobs"

echo "== end-to-end tests"
ctest --test-dir build -L e2e --output-on-failure

echo "== unit tests under ASan+UBSan"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMARONT_SANITIZE=address -DMARONT_BENCH=OFF \
      -DIRRLICHT_DIR="$engine_dir" >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -LE e2e --output-on-failure -j"$jobs"

echo "== threaded tests under TSan"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DMARONT_SANITIZE=thread -DMARONT_BENCH=OFF \
      -DIRRLICHT_DIR="$engine_dir" >/dev/null
cmake --build build-tsan -j"$jobs"
# The GL runners draw on the main thread only; the software GL driver's own worker threads are
# not instrumented and would only be reported against the driver.
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -L unit -R '(Thread|Os|Stream|Concurren)' \
  -E 'GLRunner' --output-on-failure -j"$jobs"

echo "== fuzz targets, ${fuzz_seconds}s each"
if ls fuzz/*.cpp >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARONT_FUZZ=ON \
      -DMARONT_TESTS=OFF -DMARONT_BENCH=OFF -DIRRLICHT_DIR="$engine_dir" >/dev/null
  targets=$(for f in fuzz/*.cpp; do basename "$f" .cpp; done)
  # shellcheck disable=SC2086
  cmake --build build-fuzz -j"$jobs" --target $targets
  for f in build-fuzz/fuzz/*; do
    [ -x "$f" ] || continue
    corpus="build-fuzz/corpus/$(basename "$f")"
    mkdir -p "$corpus"
    seeds="fuzz/corpus/$(basename "$f")"
    [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
    echo "-- $(basename "$f")"
    "$f" -max_total_time="$fuzz_seconds" -max_len=4096 "$corpus" 2>&1 | tail -n 3
  done
fi
echo "== all tests passed"
