#!/bin/bash
# Builds the libFuzzer targets with clang (AddressSanitizer, UBSan, coverage) in their own build
# folder and runs each on a working copy of its seed corpus for RUNS inputs (default a million).
# Usage: bash fuzz/run-fuzzers.sh [RUNS] [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
runs="${1:-1000000}"
build="${2:-$here/../build-fuzz}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DDVG_FUZZ_RUNS="$runs" >/dev/null
cmake --build "$build" --target fuzz_run
