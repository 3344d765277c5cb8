#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from this build folder, checked by lintian,
# unpacked into a private root (nothing is installed system-wide) and run from there.
# Usage: check-package.sh BUILD_DIR FIXTURES_DIR
set -euo pipefail
build=$1
fixtures=$2
source=$(cd "$(dirname "$0")/../.." && pwd)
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
depends=$(dpkg-deb -f "$deb" Depends)
# The window's icon is an SVG (Qt's svg image plugin); the rest comes from shlibdeps.
for p in libqt6widgets6 libqt6svg6; do
    [[ ",$depends," =~ [,\ ]$p[\ ,] ]] || fail "Depends lacks $p: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $recommends == *qt6-translations-l10n* ]] || fail "Recommends lacks qt6-translations-l10n: $recommends"
# The real-time limit for group dialout is the user's to change: a conffile.
grep -qx /etc/security/limits.d/dvigatron.conf <<<"$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)" ||
    fail "/etc/security/limits.d/dvigatron.conf is not a conffile"

# lintian runs as root only with --allow-root; errors fail, warnings are printed.
lintianAsRoot=()
[ "$(id -u)" -eq 0 ] && lintianAsRoot=(--allow-root)
lintian "${lintianAsRoot[@]}" --fail-on error "$deb" >"$work/lintian.txt" 2>&1 ||
    { cat "$work/lintian.txt"; fail "lintian reports errors"; }
# Accepted warnings (packaging/linux/lintian-accepted.txt says why); any other fails.
unexpected=$(grep -E '^[EW]: ' "$work/lintian.txt" | sed -E 's/^[EW]: [^ ]+: ([^ ]+).*/\1/' |
    grep -vxF -f <(grep -v '^#' "$source/packaging/linux/lintian-accepted.txt" | awk 'NF {print $1}') || true)
[ -z "$unexpected" ] || { cat "$work/lintian.txt"; fail "lintian warnings not accepted: $(echo $unexpected)"; }
grep -E '^[EWI]: ' "$work/lintian.txt" || true

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/Dvigatron usr/bin/dvg usr/libexec/dvigatron/dvg-plot usr/include/serlink/serlink.h usr/share/man/man1/dvg.1.gz \
         usr/share/man/man1/Dvigatron.1.gz usr/share/applications/dvigatron.desktop \
         usr/share/icons/hicolor/scalable/apps/dvigatron.svg usr/share/doc/dvigatron/copyright \
         usr/share/mime/packages/dvigatron.xml \
         usr/share/icons/hicolor/scalable/mimetypes/application-x-dvigatron-recording.svg \
         etc/security/limits.d/dvigatron.conf; do
    [ -e "$root/$f" ] || fail "missing /$f"
done
if find "$root" -name '*.dll' | grep -q .; then fail "Windows DLLs in the Linux package"; fi
said=$("$root/usr/bin/dvg" --version)
[[ $said == "dvg ${version#1:}" ]] || fail "dvg --version says \"$said\", the package is $version"
desktop-file-validate "$root/usr/share/applications/dvigatron.desktop" || fail "desktop file"
grep -qx 'MimeType=application/x-dvigatron-recording;' "$root/usr/share/applications/dvigatron.desktop" ||
    fail "the desktop entry names no MIME type for recordings"
grep -qx 'Exec=Dvigatron %f' "$root/usr/share/applications/dvigatron.desktop" || fail "the desktop entry's Exec takes no file"
grep -q '^@dialout *- *rtprio *99$' "$root/etc/security/limits.d/dvigatron.conf" || fail "the limits file grants no rtprio 99"

# The library in Debian's multiarch folder, its .pc beside it naming the installed folders.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
libdir=$root/usr/lib/$multiarch
lib=$libdir/libserlink.so.1
[ -e "$lib" ] || fail "no /usr/lib/$multiarch/libserlink.so.1: $(cd "$root" && find usr/lib -name 'libserlink*')"
[[ $(objdump -p "$lib") =~ SONAME\ +libserlink\.so\.1 ]] || fail "libserlink SONAME"
[ -e "$libdir/pkgconfig/serlink.pc" ] || fail "no /usr/lib/$multiarch/pkgconfig/serlink.pc"
cflags=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags serlink | xargs)
[ "$cflags" = "-I/usr/include/serlink" ] || fail "pkg-config --cflags serlink gives \"$cflags\""
libs=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --libs serlink | xargs)
[ "$libs" = "-L/usr/lib/$multiarch -lserlink" ] || [ "$libs" = "-lserlink" ] || fail "pkg-config --libs serlink gives \"$libs\""

# Hardening: hardening-check (devscripts) where installed, and in any case what readelf shows:
# bound at start (BIND_NOW), a read-only relocation table (GNU_RELRO), position-independent
# executables (type DYN), the stack protector and fortified calls.
for bin in usr/bin/Dvigatron usr/bin/dvg usr/libexec/dvigatron/dvg-plot "usr/lib/$multiarch/libserlink.so.1"; do
    f=$root/$bin
    if command -v hardening-check >/dev/null; then
        # The library's few libc calls all have sizes known when compiled, so none gets a
        # fortified variant (built with the flag all the same); Debian builds its CFI flag later.
        nofortify=()
        [[ $bin == *libserlink* ]] && nofortify=(--nofortify)
        hardening-check --nocfprotection "${nofortify[@]}" "$f" >"$work/hardening.txt" 2>&1 ||
            { cat "$work/hardening.txt"; fail "hardening-check /$bin"; }
    fi
    # Read whole before grep -q: an early exit of grep would fail the pipe (pipefail).
    dynamic=$(readelf -d "$f"); segments=$(readelf -lW "$f"); header=$(readelf -hW "$f")
    symbols=$(readelf --dyn-syms -W "$f"); sections=$(readelf -SW "$f")
    grep -Eq '\(FLAGS\) +BIND_NOW|\(FLAGS_1\) +Flags:.* NOW' <<<"$dynamic" || fail "/$bin is not bound at start (BIND_NOW)"
    grep -q GNU_RELRO <<<"$segments" || fail "/$bin has no GNU_RELRO"
    grep -Eq 'Type: +DYN' <<<"$header" || fail "/$bin is not position-independent"
    if [[ $bin == usr/bin/* || $bin == usr/libexec/* ]]; then
        grep -q '__stack_chk_fail' <<<"$symbols" || fail "/$bin has no stack protector"
        grep -Eq '__[a-z_0-9]+_chk(@| )' <<<"$symbols" || fail "/$bin has no fortified calls"
    fi
    if grep -Eq ' \.comment | \.note ' <<<"$sections"; then fail "/$bin keeps a .comment or .note section"; fi
done
command -v hardening-check >/dev/null || echo "package: hardening-check not installed (devscripts): readelf checks only"

# A recording's MIME type and default program, in private XDG folders. xdg-mime's generic query
# uses mimetype (libfile-mimeinfo-perl), which reads the shared-mime-info database.
missingTools=()
for t in xdg-mime mimetype update-mime-database update-desktop-database; do
    command -v "$t" >/dev/null || missingTools+=("$t")
done
if [ ${#missingTools[@]} -gt 0 ]; then
    echo "package: MIME checks skipped: ${missingTools[*]} not installed (xdg-utils, libfile-mimeinfo-perl, shared-mime-info, desktop-file-utils)"
else
    xdg=$work/xdg
    mkdir -p "$xdg/data/mime/packages" "$xdg/data/applications" "$xdg/config" "$xdg/home"
    cp "$root/usr/share/mime/packages/dvigatron.xml" "$xdg/data/mime/packages/"
    cp "$root/usr/share/applications/dvigatron.desktop" "$xdg/data/applications/"
    update-mime-database "$xdg/data/mime" >/dev/null 2>&1 || fail "update-mime-database"
    update-desktop-database "$xdg/data/applications" || fail "update-desktop-database"
    runXdg() {
        env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
            HOME="$xdg/home" XDG_DATA_HOME="$xdg/data" XDG_DATA_DIRS="$xdg/data:/usr/share" \
            XDG_CONFIG_HOME="$xdg/config" XDG_CONFIG_DIRS="$xdg/config" "$@"
    }
    type=$(runXdg xdg-mime query filetype "$fixtures/three-frames.dvg")
    [ "$type" = application/x-dvigatron-recording ] || fail "xdg-mime: three-frames.dvg is \"$type\""
    # Without the extension, by the header line (an older header too).
    printf 'File for Dvigatron 1.0.0.1\r\n1\r\n' >"$xdg/recording-renamed"
    type=$(runXdg xdg-mime query filetype "$xdg/recording-renamed")
    [ "$type" = application/x-dvigatron-recording ] || fail "xdg-mime: a recording without .dvg is \"$type\""
    printf 'just text\r\n' >"$xdg/plain.txt"
    type=$(runXdg xdg-mime query filetype "$xdg/plain.txt")
    [ "$type" != application/x-dvigatron-recording ] || fail "xdg-mime: a plain text file counts as a recording"
    app=$(runXdg xdg-mime query default application/x-dvigatron-recording)
    [ "$app" = dvigatron.desktop ] || fail "xdg-mime: the default program for recordings is \"$app\""
    echo "package: MIME type and default program checked"
fi

dvg=$root/usr/bin/dvg
"$dvg" --help | grep -q 'dvg stats' || fail "dvg --help"
LC_ALL=C "$dvg" show "$fixtures/three-frames.dvg" >"$work/show.txt" || fail "dvg show"
LC_ALL=C "$build/tool/dvg" show "$fixtures/three-frames.dvg" >"$work/show-built.txt"
grep -q "$(printf 'Скорость:\t50 км/ч')" "$work/show.txt" || fail "dvg show output: $(head -n 12 "$work/show.txt")"
cmp -s "$work/show.txt" "$work/show-built.txt" || fail "the packaged dvg shows other texts than the built one"
env -u DISPLAY "$dvg" plot "$fixtures/three-frames.dvg" "$work/plot.png" --channel 0 --channel 14 >/dev/null 2>&1 ||
    fail "dvg plot"
[ "$(head -c 8 "$work/plot.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "dvg plot wrote no PNG"
# dvg itself loads no Qt: plot is drawn by the helper beside it.
if LD_TRACE_LOADED_OBJECTS=1 "$dvg" | grep -q libQt; then fail "the packaged dvg loads Qt"; fi
"$dvg" --help | grep -q 'dvg plot' || fail "dvg --help lists no plot"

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
