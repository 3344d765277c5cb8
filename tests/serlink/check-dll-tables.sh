#!/usr/bin/env bash
# serlink.dll's export table: exactly the eighteen undecorated names, each at its ordinal; its
# import table: KERNEL32.dll and msvcrt.dll only (the C++ runtime is linked in).
# objdump prints the name table with indices counted from 0; the ordinal is index + base.
# Usage: check-dll-tables.sh <objdump> <serlink.dll> <exports.txt>
set -euo pipefail
objdump=$1 dll=$2 list=$3
[ -f "$dll" ] || { echo "FAIL: $dll does not exist"; exit 1; }
dump=$("$objdump" -p "$dll")
base=$(sed -n 's/^Export Address Table -- Ordinal Base \([0-9]*\).*/\1/p' <<<"$dump")
[ -n "$base" ] || { echo "FAIL: no export table in $dll"; exit 1; }
# Lines "\t[  17] AccessCOM" after "[Ordinal/Name Pointer] Table".
actual=$(awk -v base="$base" '
    /^\[Ordinal\/Name Pointer\] Table/ { inTable = 1; next }
    inTable && /^[ \t]*$/ { inTable = 0 }
    inTable && match($0, /\[ *[0-9]+\]/) {
        idx = substr($0, RSTART + 1, RLENGTH - 2) + 0
        print $NF, idx + base
    }' <<<"$dump" | sort)
expected=$(sort "$list")
status=0
if [ "$actual" != "$expected" ]; then
    echo "FAIL: export names and ordinals of $dll (expected < > actual):"
    diff <(echo "$expected") <(echo "$actual") || true
    status=1
else
    echo "ok: $dll exports the $(wc -l <<<"$actual") names at their ordinals (base $base)"
fi
imports=$(sed -n 's/^[ \t]*DLL Name: \(.*\)$/\1/p' <<<"$dump" | sort -u | tr '\n' ' ')
if [ "$imports" != "KERNEL32.dll msvcrt.dll " ]; then
    echo "FAIL: $dll imports: $imports(only KERNEL32.dll and msvcrt.dll allowed)"
    status=1
else
    echo "ok: $dll imports only $imports"
fi
exit $status
