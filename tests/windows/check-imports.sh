#!/usr/bin/env bash
# A Windows program's import table names only the allowed DLLs (system DLLs: the C and C++
# runtimes and the threads library are linked in, so the program runs on a bare Windows).
# Usage: check-imports.sh <objdump> <program.exe> <allowed DLL>...
set -euo pipefail
objdump=$1 exe=$2
shift 2
[ -f "$exe" ] || { echo "FAIL: $exe does not exist"; exit 1; }
imports=$("$objdump" -p "$exe" | sed -n 's/^[ \t]*DLL Name: \(.*\)$/\1/p' | sort -u)
[ -n "$imports" ] || { echo "FAIL: no import table in $exe"; exit 1; }
status=0
while read -r dll; do
    ok=0
    for allowed in "$@"; do
        [ "${dll,,}" = "${allowed,,}" ] && ok=1
    done
    if [ $ok -eq 0 ]; then
        echo "FAIL: $exe imports $dll (allowed: $*)"
        status=1
    fi
done <<<"$imports"
[ $status -eq 0 ] && echo "ok: $exe imports only $(tr '\n' ' ' <<<"$imports")"
exit $status
