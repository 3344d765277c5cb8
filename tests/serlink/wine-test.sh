#!/usr/bin/env bash
# serlink.dll under Wine, run by tests/windows/wine-sandbox.sh in the folder of the DLL: the
# check program (wine/SerlinkWineCheck.cpp) loads the DLL, takes every function by name and by
# ordinal, and runs it against Wine's serial layer with one COM port linked to a pty.
# Usage: wine-sandbox.sh <arch> <bin folder> wine-test.sh
set -euo pipefail
[ -f serlink.dll ] && [ -f serlink_wine_check.exe ] || { echo "FAIL: serlink.dll or its check program missing in $PWD"; exit 1; }
"$WINE" ./serlink_wine_check.exe serlink.dll "$DVG_PTY_PORT" "$DVG_NO_PORT"
