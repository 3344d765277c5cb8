#!/usr/bin/env bash
# Installs whatever is missing, builds the program and starts it. Arguments pass to the
# program (for example a recording file to open).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh run
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DDVG_TESTS=OFF -DDVG_WINDOWS=OFF \
    -DDVG_BENCH=OFF >/dev/null
cmake --build build/run -j "$(nproc)" --target Dvigatron dvg
exec build/run/app/Dvigatron "$@"
