#!/usr/bin/env bash
# The Windows archive holds exactly the text on use, serlink.h, and for each architecture dvg.exe
# and serlink.dll (byte for byte the tested builds, without symbols or debug sections) with
# serlink.def and the two import libraries.
# Usage: check-zip.sh <archive.zip> <readme> <serlink.h> <objdump> <arch>=<bin folder>=<import folder>...
set -euo pipefail
zip=$1 readme=$2 header=$3 objdump=$4
shift 4
[ -f "$zip" ] || { echo "FAIL: $zip does not exist"; exit 1; }
top=$(basename "$zip" .zip)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && cmake -E tar xf "$zip")
kArchFiles="dvg.exe serlink.dll serlink.def libserlink.dll.a serlink.lib"
expected="$top/README.txt"$'\n'"$top/serlink.h"
for triple in "$@"; do
    for f in $kArchFiles; do expected+=$'\n'"$top/${triple%%=*}/$f"; done
done
actual=$(cd "$tmp" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
expected=$(LC_ALL=C sort <<<"$expected")
status=0
if [ "$actual" != "$expected" ]; then
    echo "FAIL: files in $zip (expected < > actual):"
    diff <(echo "$expected") <(echo "$actual") || true
    status=1
fi
cmp -s "$readme" "$tmp/$top/README.txt" || { echo "FAIL: README.txt differs from $readme"; status=1; }
cmp -s "$header" "$tmp/$top/serlink.h" || { echo "FAIL: serlink.h differs from $header"; status=1; }
for triple in "$@"; do
    arch=${triple%%=*} rest=${triple#*=}
    bin=${rest%%=*} import=${rest#*=}
    for f in dvg.exe serlink.dll; do
        shipped=$tmp/$top/$arch/$f
        cmp -s "$bin/$f" "$shipped" || { echo "FAIL: $arch/$f is not the tested build"; status=1; }
        if "$objdump" -h "$shipped" | grep -q '\.debug'; then
            echo "FAIL: $arch/$f has debug sections"
            status=1
        fi
        if ! "$objdump" -t "$shipped" | sed '1,/SYMBOL TABLE:/d' | grep -qx 'no symbols'; then
            echo "FAIL: $arch/$f is not stripped (it has a symbol table)"
            status=1
        fi
    done
    for f in libserlink.dll.a serlink.lib; do
        cmp -s "$import/$f" "$tmp/$top/$arch/$f" || { echo "FAIL: $arch/$f is not the built import library"; status=1; }
    done
done
[ $status -eq 0 ] && echo "ok: $zip holds $(wc -l <<<"$actual") files, the tested builds, stripped"
exit $status
