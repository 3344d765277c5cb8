#!/usr/bin/env bash
# Installs what building, running and testing Dvigatron needs on Debian 12.
# Usage: scripts/install-deps.sh [run|test|pictures]
#   run: the program only; test: everything; pictures: the program and scripts/screenshots.sh
set -euo pipefail
want=${1:-test}

# qt6-translations-l10n: Qt's own Russian texts of the file dialogs and message box buttons;
# libqt6svg6: the svg image plugin that loads the window's icon.
# qt6-tools-dev and qt6-l10n-tools: Qt Linguist's CMake functions, lupdate and lrelease, which
# build the windows' English catalogue (translations/).
# Tests: xdg-utils, libfile-mimeinfo-perl and shared-mime-info check the recordings' MIME type,
# devscripts gives hardening-check (a few small Perl modules beside lintian's).
runPkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-tools-dev qt6-l10n-tools libqt6svg6 qt6-translations-l10n
         fonts-dejavu-core fonts-dejavu-extra)
testPkgs=(libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev
          g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
          wine wine64 bubblewrap socat xvfb xauth binutils lintian desktop-file-utils dpkg-dev
          xdg-utils libfile-mimeinfo-perl shared-mime-info devscripts strace)
pkgs=("${runPkgs[@]}")
[ "$want" = test ] && pkgs+=("${testPkgs[@]}")
[ "$want" = pictures ] && pkgs+=(xvfb xauth openbox xdotool imagemagick x11-utils)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# The 32-bit Wine runs the i686 Windows programs. Enabling the i386 architecture is a system-wide
# decision: under CI (CI=true, a disposable machine) this script takes it, elsewhere it installs
# wine32 only where i386 is already enabled, and the Wine tests say how to enable it.
if [ "$want" = test ] && [ "${CI:-}" = true ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "CI: enabling the i386 architecture for the 32-bit Wine" >&2
    $sudo dpkg --add-architecture i386
fi
if [ "$want" = test ] && dpkg --print-foreign-architectures | grep -qx i386; then
    pkgs+=(wine32:i386)
fi

missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
