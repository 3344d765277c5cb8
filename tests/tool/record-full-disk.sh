#!/usr/bin/env bash
# dvg record on a disk that fills up during the reading: the checkpoint already in the target
# stays whole, the final save fails, the recording goes to the fallback file in the user's data
# folder, stderr says where, exit status 1. The disk is a small tmpfs in a private mount
# namespace; where no tmpfs can be mounted the test is skipped (exit 77) with the reason. The
# emulated port runs on virtual time and sends exactly one frame, then holds its line still, so
# what each file must hold is known whatever the machine's load.
#
#   record-full-disk.sh DVG FIXTURE.dvg
set -euo pipefail
dvg=$1
fixture=$2

if [[ -z ${DVG_IN_PRIVATE_MOUNTS:-} ]]; then
    if ! unshare -m true 2>/dev/null; then
        echo "SKIP: no private mount namespace here (unshare -m needs CAP_SYS_ADMIN): cannot mount a tmpfs"
        exit 77
    fi
    DVG_IN_PRIVATE_MOUNTS=1 exec unshare -m bash "$0" "$@"
fi

priv=$(mktemp -d "${TMPDIR:-/tmp}/dvg-full-disk.XXXXXX")
trap 'rm -rf "$priv"' EXIT
mkdir -p "$priv/dev" "$priv/disk" "$priv/data" "$priv/tmp"
if ! mount -t tmpfs -o size=256k tmpfs "$priv/disk" 2>/dev/null; then
    echo "SKIP: mounting a tmpfs is not permitted here"
    exit 77
fi
trap 'umount "$priv/disk" 2>/dev/null; rm -rf "$priv"' EXIT

export DVIGATRON_DEV_DIR=$priv/dev XDG_DATA_HOME=$priv/data TMPDIR=$priv/tmp LC_ALL=C
export DVIGATRON_SIM_TIME=virtual DVIGATRON_SIM_FRAMES=1
fail() {
    echo "FAIL: $*"
    echo "--- stderr of dvg record:"
    cat "$priv/err"
    exit 1
}

mkfifo "$priv/stderr"
"$dvg" record --port "SIM:$fixture" "$priv/disk/run.dvg" 2>"$priv/stderr" &
pid=$!
exec 3<"$priv/stderr"
: >"$priv/err"
# The first frame is checkpointed before its progress line: wait for that line (bounded by the
# read timeout, not by a guess of how long it takes).
while IFS= read -r -t 120 line <&3; do
    printf '%s\n' "$line" >>"$priv/err"
    [[ $line == *"Кадров: 1/2000"* ]] && break
done
grep -q "Кадров: 1/2000" "$priv/err" || { kill -KILL $pid; fail "no first frame within 120 s"; }

# The disk fills up.
dd if=/dev/zero of="$priv/disk/filler" bs=4k 2>/dev/null || true
kill -TERM $pid
cat <&3 >>"$priv/err"
status=0
wait $pid || status=$?

[[ $status == 1 ]] || fail "exit status $status, expected 1"
grep -q "Ошибка записи в файл." "$priv/err" || fail "no write error"
fallback=$(ls "$priv/data/Dvigatron"/dvg-record-*.dvg 2>/dev/null | head -n 1)
[[ -n $fallback ]] || fail "no fallback file in the user's data folder"
grep -qF "сохранена в $fallback" "$priv/err" || fail "stderr does not name $fallback"
"$dvg" check "$fallback" >"$priv/check" || fail "the fallback file does not load"
grep -qP "Кадров:\t1$" "$priv/check" || fail "the fallback file does not hold the one frame"
"$dvg" check "$priv/disk/run.dvg" >"$priv/check-target" || fail "the checkpoint in the target was damaged"
grep -qP "Кадров:\t1$" "$priv/check-target" || fail "the target's checkpoint is not the first frame"
echo "PASS: full disk: the target kept its checkpoint, the recording went to $fallback"
