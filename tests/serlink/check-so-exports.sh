#!/usr/bin/env bash
# libserlink.so must export exactly the eighteen functions (no module, runtime or C++ symbols).
# Usage: check-so-exports.sh <libserlink.so> <exports.txt>
set -euo pipefail
so=$1 list=$2
command -v nm >/dev/null || { echo "nm is missing (Debian package binutils)"; exit 1; }
expected=$(cut -d' ' -f1 "$list" | sort)
actual=$(nm -D --defined-only "$so" | awk '{print $NF}' | sort)
types=$(nm -D --defined-only "$so" | awk '{print $(NF-1)}' | sort -u)
if [ "$actual" != "$expected" ]; then
    echo "FAIL: exports of $so differ from the eighteen names"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
fi
if [ "$types" != "T" ]; then
    echo "FAIL: every export must be a function (types seen: $types)"
    exit 1
fi
echo "ok: $so exports exactly the $(echo "$actual" | wc -l) functions"
