#!/usr/bin/env bash
# dvg record while every fsync (and fdatasync) takes 3 s, through strace's fault injection: the
# checkpoints and the final save are slow, the hand-over queue absorbs them, and all 45 frames
# are stored, in order, none lost, the summary says 45. The frames are compared with a reference
# recording of the same emulated run made without delays: bit for bit on the emulator's virtual
# time (DVIGATRON_SIM_TIME=virtual); in real time a frame the receiver marked suspect may differ,
# so there every frame but the suspect ones must match. Skipped (77) without strace or ptrace.
#
#   record-slow-save.sh DVG
set -euo pipefail
dvg=$1

command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 77; }
strace -f -qq -e trace=none -o /dev/null true 2>/dev/null || { echo "SKIP: ptrace is refused here"; exit 77; }

priv=$(mktemp -d "${TMPDIR:-/tmp}/dvg-slow-save.XXXXXX")
trap 'rm -rf "$priv"' EXIT
mkdir -p "$priv/dev" "$priv/data" "$priv/tmp"
export DVIGATRON_DEV_DIR=$priv/dev XDG_DATA_HOME=$priv/data TMPDIR=$priv/tmp LC_ALL=C DVIGATRON_SIM_TIME=virtual
virtual=0
grep -qa DVIGATRON_SIM_TIME "$dvg" && virtual=1

fail() {
    echo "FAIL: $*"
    for f in "$priv"/*.err; do echo "--- $f:"; cat "$f"; done
    exit 1
}

# The atomic write syncs the file and its folder; whichever sync call it uses is delayed.
"$dvg" record --port SIM --frames 45 "$priv/ref.dvg" 2>"$priv/ref.err" &
ref=$!
status=0
# LeakSanitizer cannot work under ptrace: an AddressSanitizer build checks leaks in the reference.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -qq -o "$priv/trace" -e trace=fsync,fdatasync \
    -e inject=fsync:delay_enter=3000000 -e inject=fdatasync:delay_enter=3000000 \
    "$dvg" record --port SIM --frames 45 "$priv/slow.dvg" 2>"$priv/slow.err" || status=$?
refStatus=0
wait $ref || refStatus=$?

[[ $refStatus == 0 ]] || fail "the reference recording ended with $refStatus"
[[ $status == 0 ]] || fail "exit status $status, expected 0"
grep -q "DELAYED" "$priv/trace" || fail "no sync call was delayed: the fault injection did not reach the save"
grep -qx "Данные в: $priv/slow.dvg, кадров: 45\(, сбойных кадров: [0-9]*\)\?" "$priv/slow.err" ||
    fail "the summary does not say 45 frames"
! grep -q "Потеряно\|потеряно" "$priv/slow.err" || fail "frames were lost"
"$dvg" check "$priv/slow.dvg" >"$priv/check" || fail "the file does not load"
grep -qP "Кадров:\t45$" "$priv/check" || fail "the file does not hold 45 frames"

# Frame blocks without their time lines (the 41st line of each block), one block per line.
blocks() {
    awk 'NR > 2 && NR <= 2 + 41 * 45 { i = (NR - 3) % 41; if (i < 40) b = b $0 " "; else { print b; b = "" } }' "$1"
}
blocks "$priv/ref.dvg" >"$priv/ref.blocks"
blocks "$priv/slow.dvg" >"$priv/slow.blocks"
same=$(paste -d '|' "$priv/ref.blocks" "$priv/slow.blocks" | awk -F'|' '$1 == $2' | wc -l)
suspect=$({ grep -o "сбойных кадров: [0-9]*" "$priv/slow.err" "$priv/ref.err" || true; } | awk '{ s += $NF } END { print s + 0 }')
if [[ $virtual == 1 ]]; then
    [[ $same == 45 ]] || fail "only $same of 45 frames are those the emulator sent, in their place"
else
    # One lost frame would shift every later one out of its place.
    (( same >= 45 - suspect )) || fail "only $same of 45 frames are in their place ($suspect suspect)"
fi
echo "PASS: 45 frames stored in order with 3 s syncs, $same in their place; $(grep -c DELAYED "$priv/trace") syncs delayed"
