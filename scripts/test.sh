#!/usr/bin/env bash
# Installs whatever is missing, builds everything and runs every test:
#   1. the normal build (warnings as errors): core, shell, tool, serlink .so and both .dll
#      (mingw-w64), their export-table checks and the Wine test, GUI tests offscreen;
#   2. the AddressSanitizer + UBSan build of everything but the Windows part;
#   3. the ThreadSanitizer build of the core (receiver, hand-over, port module).
# Build folders: build/test, build/asan, build/tsan (kept between runs, so a rerun is quick).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh test

jobs=${DVG_JOBS:-$(nproc)}   # DVG_JOBS: fewer parallel jobs on a shared machine
export QT_QPA_PLATFORM=offscreen
# A test must never reach a real serial port: the port layer looks for devices here only.
export DVIGATRON_DEV_DIR=$(mktemp -d)
trap 'rm -rf "$DVIGATRON_DEV_DIR"' EXIT

run() { # name, cmake options...
    local name=$1; shift
    echo "== $name build"
    cmake -S . -B "build/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDVG_WERROR=ON "$@" >/dev/null
    cmake --build "build/$name" -j "$jobs"
    echo "== $name tests"
    ctest --test-dir "build/$name" --output-on-failure -j "$jobs" --timeout 900
}

run test
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run asan -DDVG_ASAN=ON -DDVG_WINDOWS=OFF -DDVG_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1 \
    run tsan -DDVG_TSAN=ON -DDVG_GUI=OFF -DDVG_WINDOWS=OFF -DDVG_BENCH=OFF
echo "== all builds and tests passed"
