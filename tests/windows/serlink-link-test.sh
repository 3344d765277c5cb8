#!/usr/bin/env bash
# A developer's C program linked with serlink.dll from the Windows archive alone, run by
# wine-sandbox.sh: compiled with the architecture's mingw C compiler against the archive's
# serlink.h, once with libserlink.dll.a (-lserlink) and once with serlink.lib, then run under Wine
# beside the archive's serlink.dll with the sandbox's pty port.
# Usage: wine-sandbox.sh <arch> <bin folder> serlink-link-test.sh <arch> <archive.zip> <client.c>
set -euo pipefail
arch=$1 zip=$2 source=$3
cd "$DVG_WORK"
cmake -E tar xf "$zip"
top=$(basename "$zip" .zip)
sdk=$PWD/$top
cc=$arch-w64-mingw32-gcc
command -v "$cc" >/dev/null || { echo "FAIL: $cc is missing"; exit 1; }
mkdir run
cp "$sdk/$arch/serlink.dll" run/
status=0
# A reference the import library does not resolve (a decorated name it lacks) fails the link.
"$cc" -std=c11 -Wall -Wextra -Werror -I"$sdk" "$source" -L"$sdk/$arch" -lserlink -o run/client_mingw.exe
"$cc" -std=c11 -Wall -Wextra -Werror -I"$sdk" "$source" "$sdk/$arch/serlink.lib" -o run/client_msvc_lib.exe
for client in client_mingw client_msvc_lib; do
    # Linked, not loaded: the DLL is in the import table, by name.
    imports=$("$arch-w64-mingw32-objdump" -p "run/$client.exe")
    if ! grep -q 'DLL Name: serlink.dll' <<<"$imports"; then
        echo "FAIL: $client.exe does not import serlink.dll"
        status=1
    fi
    echo "== $arch: $client.exe"
    (cd run && "$WINE" "./$client.exe" "$DVG_PTY_PORT" "$DVG_NO_PORT") || { echo "FAIL: $client.exe"; status=1; }
done
exit $status
