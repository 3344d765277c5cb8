#!/usr/bin/env bash
# Keeps the freshly booted prefix of this sandbox as the run's template for one architecture,
# which the other Wine tests of the run copy instead of booting their own (wine-sandbox.sh,
# DVG_WINE_PREFIX_TEMPLATE). Its ports are left out: each test links its own.
# Usage: wine-sandbox.sh <arch> <bin folder> make-prefix.sh <template folder> <arch>
set -euo pipefail
dest=$1/$2
wineserver -w
mkdir -p "$1"
rm -rf "$dest.new"
cp -a "$WINEPREFIX" "$dest.new"
rm -f "$dest.new"/dosdevices/com*
rm -rf "$dest"
mv "$dest.new" "$dest"
echo "== prefix template: $dest"
