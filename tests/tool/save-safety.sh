#!/usr/bin/env bash
# Saves under real processes: a second user planting links and watching temporary files, a save in
# progress in another process, a full and a read-only file system. Runs the built dvg in a private
# folder; a case that needs what this machine does not give (root, a second user, a tmpfs mount)
# is skipped with its reason printed. Exit 0 when every case that ran passed, 77 when none could.
# Usage: save-safety.sh DVG FIXTURES_DIR
set -uo pipefail
dvg=$1
fixtures=$2
recording="$fixtures/three-frames.dvg"

work=$(mktemp -d "${TMPDIR:-/tmp}/dvg-save-safety.XXXXXX")
chmod 0755 "$work" # the second user must reach the folders prepared for it
export DVIGATRON_DEV_DIR="$work/dev"
mkdir -p "$DVIGATRON_DEV_DIR"
export LC_ALL=C
mounted=""
watcher=""
holder=""
cleanup() {
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null && wait "$watcher" 2>/dev/null
    [ -n "$holder" ] && kill "$holder" 2>/dev/null && wait "$holder" 2>/dev/null
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

ran=0
failed=0
pass() { echo "ok   $1"; ran=$((ran + 1)); }
fail() { echo "FAIL $1"; ran=$((ran + 1)); failed=$((failed + 1)); }
skip() { echo "skip $1: $2"; }
# expect NAME CONDITION...: the condition as a command
expect() {
    local name=$1
    shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}
contains() { grep -qF -- "$2" "$1"; }
no_temporaries() { ! compgen -G "$1/.dvg-*.tmp" >/dev/null; }

# ---- a second user --------------------------------------------------------------------------
other=""
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    other="setpriv --reuid=$(id -u nobody) --regid=$(id -g nobody) --clear-groups"
fi
if [ -z "$other" ]; then
    skip "second user" "needs root and setpriv to run commands as nobody"
else
    shared="$work/shared" # like /tmp: sticky and world-writable
    secret="$work/secret" # only root may enter
    mkdir -p "$shared" "$secret"
    chmod 1777 "$shared"
    chmod 0700 "$secret"
    printf 'root only' >"$secret/data.csv"
    chmod 0600 "$secret/data.csv"

    # A link planted by another user: the kernel would not follow it for root, nor may the save.
    $other ln -s "$secret/data.csv" "$shared/trap.csv"
    "$dvg" export "$recording" "$shared/trap.csv" 2>"$work/err"
    status=$?
    expect "planted link refused with exit 1" [ "$status" = 1 ]
    expect "planted link: the message says why" contains "$work/err" "Символическая ссылка в общей папке"
    expect "planted link: the file behind it untouched" [ "$(cat "$secret/data.csv")" = "root only" ]
    expect "planted link: the link itself stays" [ -L "$shared/trap.csv" ]

    # Root's own link in the same folder is followed, as the kernel would.
    ln -s "$secret/data.csv" "$shared/own.csv"
    "$dvg" export "$recording" "$shared/own.csv" 2>"$work/err"
    expect "own link written through" [ "$?" = 0 ]
    expect "own link: the file behind it has the table" contains "$secret/data.csv" "Dvigatron"
    expect "own link: still private" [ "$(stat -c %a "$secret/data.csv")" = 600 ]

    # A file another user planted with 0666 in the shared folder: root's save would become
    # theirs to read and change; the kernel's protected_regular refuses it, and so does the save.
    $other bash -c 'printf planted >"$1"; chmod 0666 "$1"' planter "$shared/planted.csv"
    "$dvg" export "$recording" "$shared/planted.csv" 2>"$work/err"
    status=$?
    expect "planted file refused with exit 1" [ "$status" = 1 ]
    expect "planted file: the message says why" contains "$work/err" "Файл в общей папке принадлежит другому пользователю"
    expect "planted file: left as it was" [ "$(cat "$shared/planted.csv")" = planted ]
    expect "planted file: still its planter's" [ "$(stat -c %U "$shared/planted.csv")" = nobody ]

    # Another user watching a folder never reads the new content of a private file: the
    # temporary file is 0600 from its creation.
    watched="$work/watched"
    mkdir -p "$watched"
    chmod 0755 "$watched"
    printf 'old' >"$watched/private.csv"
    chmod 0600 "$watched/private.csv"
    : >"$work/leaks"
    chmod 0666 "$work/leaks"
    : >"$work/seen"
    chmod 0666 "$work/seen"
    # Every name but the target is a temporary file of a save: try to read each one.
    $other bash -c 'shopt -s dotglob nullglob
        while :; do for f in "$1"/*; do
            [ "$f" = "$1/private.csv" ] && continue
            echo "$f" >>"$3"; cat "$f" >>"$2" 2>/dev/null
        done; done' watcher "$watched" "$work/leaks" "$work/seen" &
    watcher=$!
    saves_ok=1
    for _ in $(seq 200); do
        "$dvg" export "$recording" "$watched/private.csv" 2>/dev/null || saves_ok=0
    done
    kill "$watcher" 2>/dev/null
    wait "$watcher" 2>/dev/null
    watcher=""
    expect "200 saves of a private file while another user watches" [ "$saves_ok" = 1 ]
    expect "the watcher read nothing" [ ! -s "$work/leaks" ]
    echo "     (the watcher caught $(sort -u "$work/seen" | wc -l) temporary files in the act)"
    expect "the private file stays 0600" [ "$(stat -c %a "$watched/private.csv")" = 600 ]

    # Pre-created temporary names of another user do not block the saves (they are random).
    for i in $(seq 100); do $other touch "$shared/.dvg-blk$(printf %05d "$i")zz.tmp"; done
    "$dvg" export "$recording" "$shared/free.csv" 2>"$work/err"
    expect "saves go on beside another user's files of the temporary pattern" [ "$?" = 0 ]
    expect "another user's files are not removed" [ -e "$shared/.dvg-blk00001zz.tmp" ]
fi

# ---- a save in progress in another process ---------------------------------------------------
if command -v flock >/dev/null; then
    folder="$work/busy"
    mkdir -p "$folder"
    inuse="$folder/.dvg-InUse01234.tmp"
    stale="$folder/.dvg-Stale01234.tmp"
    printf 'half' >"$inuse"
    printf 'half' >"$stale"
    mkfifo "$work/locked" "$work/release"
    # Holds the lock as a save in progress does, until told to let go.
    flock -x "$inuse" -c "echo >'$work/locked'; read <'$work/release'" &
    holder=$!
    read -r <"$work/locked"
    "$dvg" export "$recording" "$folder/run.csv" 2>"$work/err"
    expect "save beside a temporary file in use" [ "$?" = 0 ]
    expect "a temporary file in use stays" [ -e "$inuse" ]
    expect "a leftover nobody holds is removed" [ ! -e "$stale" ]
    echo >"$work/release"
    wait "$holder"
    holder=""
    "$dvg" export "$recording" "$folder/run.csv" 2>"$work/err"
    expect "once let go it is a leftover too" [ ! -e "$inuse" ]
else
    skip "save in progress" "no flock command"
fi

# ---- a full and a read-only file system ------------------------------------------------------
disk="$work/disk"
mkdir -p "$disk"
if [ "$(id -u)" != 0 ]; then
    skip "full disk" "mounting a tmpfs needs root"
elif ! mount -t tmpfs -o size=256k,mode=0755 dvg-test "$disk" 2>"$work/err"; then
    skip "full disk" "tmpfs cannot be mounted here: $(cat "$work/err")"
else
    mounted="$disk"
    "$dvg" export "$recording" "$disk/run.csv" 2>"$work/err"
    expect "export onto the small disk" [ "$?" = 0 ]
    cp "$disk/run.csv" "$work/before.csv"
    dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
    "$dvg" export "$recording" "$disk/run.csv" 2>"$work/err"
    expect "full disk: exit 1" [ "$?" = 1 ]
    expect "full disk: both lines of the message" contains "$work/err" "Ошибка записи в файл."
    expect "full disk: the reason" contains "$work/err" "Нет места на диске."
    expect "full disk: the old file as it was" cmp -s "$disk/run.csv" "$work/before.csv"
    expect "full disk: no temporary file left" no_temporaries "$disk"
    rm -f "$disk/filler"
    if mount -o remount,ro "$disk" 2>/dev/null; then
        "$dvg" export "$recording" "$disk/run.csv" 2>"$work/err"
        expect "read-only file system: exit 1" [ "$?" = 1 ]
        expect "read-only file system: the reason" contains "$work/err" "Файловая система только для чтения."
        "$dvg" export "$recording" "$disk/new.csv" 2>"$work/err"
        expect "read-only file system: a new file neither" contains "$work/err" "Файловая система только для чтения."
    else
        skip "read-only file system" "cannot remount the tmpfs read-only"
    fi
    umount "$disk" && mounted=""
fi

echo "$ran checks, $failed failed"
[ "$failed" = 0 ] || exit 1
[ "$ran" -gt 0 ] || exit 77
exit 0
