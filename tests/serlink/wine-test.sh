#!/usr/bin/env bash
# serlink.dll under Wine: for each architecture the check program (SerlinkWineCheck.cpp) loads
# the DLL, takes every function by name and by ordinal, and runs it against Wine's serial layer
# with one COM port linked to a pty.
#
# Wine runs only inside a bubblewrap sandbox with its own /dev: outside one, Wine's mount
# manager links com1 to the machine's /dev/ttyS0 (on these machines the console) at every start.
# Inside, the only serial device is the pty that socat creates there, and only the test's COM
# port is linked to it. Every run uses a fresh WINEPREFIX in a temporary folder.
#
# Usage: wine-test.sh <i686 build folder> <x86_64 build folder>
# The 64-bit run must pass. The 32-bit run needs the 32-bit Wine (wine32:i386); without it the
# output says so and the result rests on the 64-bit run.
set -euo pipefail

readonly kPtyPort=COM7   # linked to the pty
readonly kNoPort=COM9    # no device behind it
readonly kWineLibDir=/usr/lib/wine

die() {
    echo "serlink wine test: $*" >&2
    exit 1
}

# Inside the sandbox (globals: the exit trap needs them after the function returned).
tmp=""
socatPid=""
cleanup() {
    [ -n "$tmp" ] || return 0
    # The wineserver goes first: it must not hold the pty when socat closes it.
    WINEPREFIX=$tmp/prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$tmp/prefix wineserver -w 2>/dev/null || true
    if [ -n "$socatPid" ]; then
        kill "$socatPid" 2>/dev/null || true
        wait "$socatPid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}

# One architecture. Arguments: arch, build folder, Wine loader.
run_inside() {
    local arch=$1 dir=$2 loader=$3
    local rc=0
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/serlink-wine-$arch.XXXXXX")
    export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    if [ "$arch" = i686 ]; then export WINEARCH=win32; else export WINEARCH=win64; fi
    unset DISPLAY WAYLAND_DISPLAY
    trap cleanup EXIT

    socat PTY,link="$tmp/ttyA",raw,echo=0 PTY,link="$tmp/ttyB",raw,echo=0 &
    socatPid=$!
    local i
    for ((i = 0; i < 200; i++)); do # up to 10 s for socat to make its ptys
        [ -L "$tmp/ttyA" ] && [ -L "$tmp/ttyB" ] && break
        kill -0 "$socatPid" 2>/dev/null || die "socat ended before it made the pty"
        sleep 0.05
    done
    [ -L "$tmp/ttyA" ] || die "socat made no pty within 10 s"
    local pts
    pts=$(readlink -f "$tmp/ttyA")
    case "$pts" in /dev/pts/*) ;; *) die "unexpected pty path $pts" ;; esac

    echo "== $arch: wineboot of a fresh prefix (slow the first time)"
    "$loader" wineboot --init >/dev/null 2>&1 || die "$arch: wineboot failed"
    wineserver -w
    # Only the test's port exists: no other comN, whatever Wine made at boot.
    rm -f "$WINEPREFIX"/dosdevices/com*
    ln -s "$pts" "$WINEPREFIX/dosdevices/${kPtyPort,,}"
    echo "== $arch: ${kPtyPort} -> $pts"
    ( cd "$dir" && "$loader" ./serlink_wine_check.exe serlink.dll "$kPtyPort" "$kNoPort" ) || rc=$?
    # Wine's mount manager must not have added a port that points at a real device.
    local link
    for link in "$WINEPREFIX"/dosdevices/com*; do
        [ -L "$link" ] || continue
        case "$(readlink "$link")" in "$pts" | /dev/pts/*) ;; *) echo "FAIL unexpected port link $link -> $(readlink "$link")"; rc=1 ;; esac
    done
    return "$rc"
}

if [ "${1:-}" = --inside ]; then
    shift
    status=0
    run_inside "$@" || status=$?
    cleanup
    tmp=""
    exit "$status"
fi

[ $# -eq 2 ] || die "usage: wine-test.sh <i686 build folder> <x86_64 build folder>"
dir32=$(cd "$1" && pwd) || die "no build folder $1"
dir64=$(cd "$2" && pwd) || die "no build folder $2"
for tool in bwrap socat wineserver; do
    command -v "$tool" >/dev/null || die "$tool is missing (Debian packages: bubblewrap socat wine wine64)"
done
[ -x "$kWineLibDir/wine64" ] || die "wine64 is missing ($kWineLibDir/wine64; Debian package wine64)"
for d in "$dir32" "$dir64"; do
    [ -f "$d/serlink.dll" ] && [ -f "$d/serlink_wine_check.exe" ] || die "serlink.dll or its check program missing in $d"
done

sandbox() {
    bwrap --dev-bind / / --dev /dev --proc /proc --unshare-pid --die-with-parent \
        bash "$0" --inside "$@"
}

result=0
echo "=== x86_64 (wine64)"
if sandbox x86_64 "$dir64" "$kWineLibDir/wine64"; then
    echo "=== x86_64: passed"
else
    echo "=== x86_64: FAILED"
    result=1
fi
if [ -x "$kWineLibDir/wine" ]; then
    echo "=== i686 (wine32)"
    if sandbox i686 "$dir32" "$kWineLibDir/wine"; then
        echo "=== i686: passed"
    else
        echo "=== i686: FAILED"
        result=1
    fi
else
    echo "=== i686: NOT RUN. The 32-bit Wine is not installed ($kWineLibDir/wine missing), so the 32-bit"
    echo "    serlink.dll was not run; its export and import tables are still checked. To run it:"
    echo "    dpkg --add-architecture i386 && apt-get update && apt-get install wine32:i386"
fi
exit "$result"
