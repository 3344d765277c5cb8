#!/usr/bin/env bash
# The Windows archive holds exactly the text on use and dvg.exe and serlink.dll of each
# architecture, byte for byte the tested builds.
# Usage: check-zip.sh <archive.zip> <readme> <arch>=<bin folder>...
set -euo pipefail
zip=$1 readme=$2
shift 2
[ -f "$zip" ] || { echo "FAIL: $zip does not exist"; exit 1; }
top=$(basename "$zip" .zip)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && cmake -E tar xf "$zip")
expected="$top/README.txt"
for pair in "$@"; do
    expected+=$'\n'"$top/${pair%%=*}/dvg.exe"$'\n'"$top/${pair%%=*}/serlink.dll"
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
for pair in "$@"; do
    arch=${pair%%=*} bin=${pair#*=}
    for f in dvg.exe serlink.dll; do
        cmp -s "$bin/$f" "$tmp/$top/$arch/$f" || { echo "FAIL: $arch/$f is not the tested build"; status=1; }
    done
done
[ $status -eq 0 ] && echo "ok: $zip holds $(wc -l <<<"$actual") files, the tested builds"
exit $status
