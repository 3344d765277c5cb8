#!/usr/bin/env bash
# The core's test programs under Wine, run by wine-sandbox.sh in the Windows bin folder.
# Usage: wine-sandbox.sh <arch> <bin folder> core-wine-test.sh <core-tests.txt>
set -uo pipefail
list=$1
status=0
# One wineserver for all the programs: started on demand, it ends 3 s after its last client, and a
# program that starts just then can lose it ("wine client error: recvmsg: Connection reset by
# peer"). The sandbox's cleanup ends it.
wineserver -p
# No port at all, as the Linux tests' empty device folder: a test that lists ports finds none.
rm -f "$WINEPREFIX"/dosdevices/com*
while read -r program filter; do
    case "$program" in '' | '#'*) continue ;; esac
    if [ ! -f "$program.exe" ]; then
        echo "FAIL: $program.exe missing in $PWD"
        status=1
        continue
    fi
    args=(--gtest_brief=1)
    [ -n "${filter:-}" ] && args+=("--gtest_filter=$filter")
    echo "== $program ${filter:-}"
    # Temporary files of the tests go into the sandbox's work folder.
    if ( cd "$DVG_WORK" && "$WINE" "$OLDPWD/$program.exe" "${args[@]}" ); then
        echo "== $program: passed"
    else
        echo "== $program: FAILED"
        status=1
    fi
done <"$list"
exit $status
