#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from this build folder, checked by lintian,
# unpacked into a private root (nothing is installed system-wide) and run from there.
# Usage: check-package.sh BUILD_DIR FIXTURES_DIR
set -euo pipefail
build=$1
fixtures=$2
work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/dvigatron_*_amd64.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no dvigatron_<version>_amd64.deb in $(ls "$work/out")"
echo "package: $(basename "$deb")"
# Every newer build installs as an upgrade: an epoch above the old packages numbered 7090, then the
# program's version and the commit's time, which grows with every commit.
version=$(dpkg-deb -f "$deb" Version)
[[ $version =~ ^1:[0-9]+\.[0-9]+\.[0-9]+(\+git[0-9]{14}\.[0-9a-f]+)?$ ]] || fail "package version $version"
dpkg --compare-versions "$version" gt 7090 || fail "$version does not upgrade the packages numbered 7090"
if [[ $version == *+git* ]]; then
    stamp=${version#*+git}; stamp=${stamp%%.*}
    older="${version%%+git*}+git$(printf '%014d' $((10#$stamp - 1))).fffffff"
    dpkg --compare-versions "$version" gt "$older" || fail "$version is not newer than the build a second before ($older)"
fi
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt libraries: $(dpkg-deb -f "$deb" Depends)"

# lintian runs as root only with --allow-root; errors fail, warnings are printed.
lintianAsRoot=()
[ "$(id -u)" -eq 0 ] && lintianAsRoot=(--allow-root)
lintian "${lintianAsRoot[@]}" --fail-on error "$deb" || fail "lintian reports errors"

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/Dvigatron usr/bin/dvg usr/include/serlink/serlink.h usr/share/man/man1/dvg.1.gz \
         usr/share/man/man1/Dvigatron.1.gz usr/share/applications/dvigatron.desktop \
         usr/share/icons/hicolor/scalable/apps/dvigatron.svg usr/share/doc/dvigatron/copyright; do
    [ -e "$root/$f" ] || fail "missing /$f"
done
if find "$root" -name '*.dll' | grep -q .; then fail "Windows DLLs in the Linux package"; fi
said=$("$root/usr/bin/dvg" --version)
[[ $said == "dvg ${version#1:}" ]] || fail "dvg --version says \"$said\", the package is $version"
desktop-file-validate "$root/usr/share/applications/dvigatron.desktop" || fail "desktop file"
lib=$(find "$root/usr/lib" -name 'libserlink.so.1' | head -n 1)
[ -n "$lib" ] || fail "no libserlink.so.1"
objdump -p "$lib" | grep -q 'SONAME *libserlink.so.1' || fail "libserlink SONAME"
pc=$(find "$root/usr/lib" -name serlink.pc | head -n 1)
cflags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags serlink | xargs)
[ -e "${cflags#-I}/serlink.h" ] || fail "pkg-config --cflags gives $cflags"

dvg=$root/usr/bin/dvg
"$dvg" --help | grep -q 'dvg stats' || fail "dvg --help"
LC_ALL=C "$dvg" show "$fixtures/three-frames.dvg" >"$work/show.txt" || fail "dvg show"
LC_ALL=C "$build/tool/dvg" show "$fixtures/three-frames.dvg" >"$work/show-built.txt"
grep -q "$(printf 'Скорость:\t50 км/ч')" "$work/show.txt" || fail "dvg show output: $(head -n 12 "$work/show.txt")"
cmp -s "$work/show.txt" "$work/show-built.txt" || fail "the packaged dvg shows other texts than the built one"
env -u DISPLAY "$dvg" plot "$fixtures/three-frames.dvg" "$work/plot.png" --channel 0 --channel 14 >/dev/null 2>&1 ||
    fail "dvg plot"
[ "$(head -c 8 "$work/plot.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "dvg plot wrote no PNG"

# The unpacked program with a recording, offscreen and without a real serial port. Its folder
# belongs to the package, so the settings go to the user's config folder, also for root.
mkdir -p "$work/home" "$work/config" "$work/dev"
HOME=$work/home XDG_CONFIG_HOME=$work/config DVIGATRON_DEV_DIR=$work/dev QT_QPA_PLATFORM=offscreen \
    "$root/usr/bin/Dvigatron" "$fixtures/three-frames.dvg" >"$work/gui.log" 2>&1 &
pid=$!
# Ready once it catches SIGTERM (bit 15 of SigCgt): then the signal runs the exit sequence.
for _ in $(seq 1 300); do
    caught=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    (( (16#${caught:-0} >> 14) & 1 )) && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -TERM "$pid" 2>/dev/null || { cat "$work/gui.log"; fail "the program ended by itself"; }
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end within 30 s of SIGTERM"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$work/gui.log"; fail "the program ended with status $status"; }
[ -f "$work/config/Dvigatron/DvigatronByKvazir77.ini" ] || fail "no settings file in the config folder"
[ ! -e "$root/usr/bin/DvigatronByKvazir77.ini" ] || fail "settings file written into the program's folder"
echo "package: all checks passed"
