#!/usr/bin/env bash
# Installs whatever is missing, builds the program and starts it. Arguments pass to the
# program (for example a recording file to open) as the user typed them: the script never changes
# folder, so a relative path names the file in the folder the script was started from.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build/run" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDVG_TESTS=OFF -DDVG_WINDOWS=OFF \
    -DDVG_BENCH=OFF >/dev/null
cmake --build "$root/build/run" -j "$(nproc)" --target Dvigatron dvg
exec "$root/build/run/app/Dvigatron" "$@"
