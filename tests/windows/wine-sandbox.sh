#!/usr/bin/env bash
# Runs one test script against the Windows programs of one architecture under Wine.
#
# Wine runs only inside a bubblewrap sandbox with its own /dev: outside one, Wine's mount
# manager links com1 to the machine's /dev/ttyS0 (on these machines the console) at every start.
# Inside, the only serial device is a pty that socat creates there, and only one COM port is
# linked to it. Every run uses a fresh WINEPREFIX in a temporary folder: booted there, or a copy of
# $DVG_WINE_PREFIX_TEMPLATE/<arch> when that exists (a prefix booted in this sandbox once per test
# run by make-prefix.sh, with no port in it).
#
# Usage: wine-sandbox.sh <i686|x86_64> <bin folder> <script> [arguments...]
# The script runs inside, in the bin folder, with these variables:
#   WINE            the Wine loader of the architecture (run a program as "$WINE" ./x.exe)
#   DVG_PTY_PORT    COM name linked to one end of the pty pair (COM7)
#   DVG_PTY_PEER    the other end, a Unix path (what is sent on the port arrives there)
#   DVG_NO_PORT     COM name with no device behind it (COM9)
#   DVG_WORK        an empty folder for the script's files
# Exit status: the script's; 77 (a skip, for ctest) when Wine or the sandbox tools are missing,
# except under CI (CI=true), where a run that cannot happen is a failure.
set -euo pipefail

readonly kPtyPort=COM7
readonly kNoPort=COM9
readonly kWineLibDir=/usr/lib/wine
readonly kSkip=77

die() {
    echo "wine sandbox: $*" >&2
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

# Arguments: arch, bin folder, Wine loader, script, its arguments.
run_inside() {
    local arch=$1 dir=$2 loader=$3 script=$4
    shift 4
    local rc=0
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/dvg-wine-$arch.XXXXXX")
    export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    if [ "$arch" = i686 ]; then export WINEARCH=win32; else export WINEARCH=win64; fi
    # UTF-8 as the Unix character set: Wine converts command lines and file names with it.
    # The Windows code page stays 1252, where Cyrillic letters do not exist, so that a program
    # that still used the 8-bit calls would fail the Cyrillic cases.
    export LC_ALL=C.UTF-8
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

    if [ -n "${DVG_WINE_PREFIX_TEMPLATE:-}" ] && [ -d "$DVG_WINE_PREFIX_TEMPLATE/$arch" ]; then
        # A wineboot costs seconds of several processes: the run boots one prefix per
        # architecture (make-prefix.sh) and every Wine test starts from a copy of it.
        echo "== $arch: a copy of this run's booted prefix"
        cp -a "$DVG_WINE_PREFIX_TEMPLATE/$arch" "$WINEPREFIX" || die "$arch: the prefix could not be copied"
    else
        echo "== $arch: wineboot of a fresh prefix (slow the first time)"
        "$loader" wineboot --init >/dev/null 2>&1 || die "$arch: wineboot failed"
        wineserver -w
    fi
    # Only the test's port exists: no other comN, whatever Wine made at boot.
    rm -f "$WINEPREFIX"/dosdevices/com*
    ln -s "$pts" "$WINEPREFIX/dosdevices/${kPtyPort,,}"
    echo "== $arch: ${kPtyPort} -> $pts"
    mkdir "$tmp/work"
    ( cd "$dir" && WINE=$loader DVG_PTY_PORT=$kPtyPort DVG_PTY_PEER=$(readlink -f "$tmp/ttyB") \
        DVG_NO_PORT=$kNoPort DVG_WORK=$tmp/work bash "$script" "$@" ) || rc=$?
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

[ $# -ge 3 ] || die "usage: wine-sandbox.sh <i686|x86_64> <bin folder> <script> [arguments...]"
arch=$1
dir=$(cd "$2" && pwd) || die "no bin folder $2"
script=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
shift 3

# A run that cannot happen: a skip with its reason, or under CI a failure.
cannot_run() {
    if [ "${CI:-}" = true ]; then
        echo "FAIL ($arch): $* (CI=true: the Wine run is required)"
        exit 1
    fi
    echo "SKIP ($arch): $*"
    exit "$kSkip"
}

case "$arch" in
i686) loader=$kWineLibDir/wine ;;
x86_64) loader=$kWineLibDir/wine64 ;;
*) die "unknown architecture $arch" ;;
esac
for tool in bwrap socat wineserver; do
    command -v "$tool" >/dev/null || cannot_run "$tool is missing (bash scripts/install-deps.sh test)"
done
if [ ! -x "$loader" ]; then
    if [ "$arch" = i686 ]; then
        cannot_run "the 32-bit Wine is not installed; to run it: dpkg --add-architecture i386 && apt-get update && apt-get install wine32:i386"
    fi
    cannot_run "wine64 is missing ($loader; Debian package wine64)"
fi

bwrap --dev-bind / / --dev /dev --proc /proc --unshare-pid --die-with-parent \
    bash "$0" --inside "$arch" "$dir" "$loader" "$script" "$@"
