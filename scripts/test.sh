#!/usr/bin/env bash
# Installs whatever is missing, builds everything and runs every test:
#   1. the normal build (warnings as errors): core, shell, tool, serlink .so, and for 32- and
#      64-bit Windows (mingw-w64) serlink.dll, dvg.exe and the core's test programs: their export
#      and import tables, their runs under Wine (one prefix booted per architecture and copied;
#      the core's tests in full for x86_64, a smoke set for i686), GUI tests offscreen, the
#      Windows ZIP;
#   2. the AddressSanitizer + UBSan build of everything but the Windows part;
#   3. the ThreadSanitizer build of the core (receiver, hand-over, port module);
# and first, the format check: every C++ file as the repository's .clang-format writes it.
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

# No test waits for real time to decide about frames (the emulated port runs on virtual time, the
# real-time runs are benchmarks), so every test may run beside every other on a busy machine.
run() { # name, cmake options...
    local name=$1; shift
    local start=$SECONDS
    echo "== $name build"
    cmake -S . -B "build/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDVG_WERROR=ON "$@" >/dev/null
    cmake --build "build/$name" -j "$jobs"
    echo "== $name tests (built in $((SECONDS - start)) s)"
    start=$SECONDS
    ctest --test-dir "build/$name" --output-on-failure -j "$jobs" --timeout 900
    echo "== $name tests passed in $((SECONDS - start)) s"
}
total=$SECONDS

# A change that drifts from the style fails here, before any build: run `clang-format -i` on the
# files it names.
echo "== format check"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h'
else # an unpacked source archive
    find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 clang-format --dry-run --Werror

# Under CI the 32-bit Windows programs must run (install-deps.sh installed the 32-bit Wine);
# elsewhere their Wine tests are skipped without it, and this says how to get it.
if [ "${CI:-}" != true ] && [ ! -x /usr/lib/wine/wine ]; then
    echo "== note: the i686 Wine tests will be skipped; to run them: dpkg --add-architecture i386 &&" \
         "apt-get update && apt-get install wine32:i386 (CI=true does it)"
fi
run test -DDVG_BENCH=ON -DDVG_WIN_JOBS="$(( (jobs + 1) / 2 ))"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run asan -DDVG_ASAN=ON -DDVG_WINDOWS=OFF -DDVG_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1 \
    run tsan -DDVG_TSAN=ON -DDVG_GUI=OFF -DDVG_WINDOWS=OFF -DDVG_BENCH=OFF
echo "== all builds and tests passed in $((SECONDS - total)) s ($jobs jobs)"
