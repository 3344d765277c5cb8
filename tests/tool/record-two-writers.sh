#!/usr/bin/env bash
# Two dvg record to the same file: the second refuses at once, before it opens the port, naming
# the file and the first one's pid, exit 1; the first goes on and its recording is the file. A
# recorder killed with SIGKILL leaves its lock file, which never blocks the next one; a clean end
# leaves no lock file. The first recorder runs in real time (it must still run while the second
# tries), the others on the emulator's virtual time where the build has it.
#
#   record-two-writers.sh DVG
set -euo pipefail
dvg=$1

priv=$(mktemp -d "${TMPDIR:-/tmp}/dvg-two-writers.XXXXXX")
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
    rm -rf "$priv"
}
trap cleanup EXIT
mkdir -p "$priv/dev" "$priv/data" "$priv/tmp"
export DVIGATRON_DEV_DIR=$priv/dev XDG_DATA_HOME=$priv/data TMPDIR=$priv/tmp LC_ALL=C
out=$priv/out.dvg

fail() {
    echo "FAIL: $*"
    for f in "$priv"/*.err; do echo "--- $f:"; cat "$f"; done
    exit 1
}

# Starts a real-time recorder to $2 with its stderr in $1.err and waits (bounded, to catch a
# hang) for its first frame; its pid is in $started.
start_first() {
    mkfifo "$priv/$1.fifo"
    env -u DVIGATRON_SIM_TIME "$dvg" record --port SIM "$2" 2>"$priv/$1.fifo" &
    started=$!
    pids+=("$started")
    exec 3<"$priv/$1.fifo"
    : >"$priv/$1.err"
    while IFS= read -r -t 60 line <&3; do
        printf '%s\n' "$line" >>"$priv/$1.err"
        [[ $line == *"Кадров: 1/"* ]] && break
    done
    grep -q "Кадров: 1/" "$priv/$1.err" || fail "$1: no first frame within 60 s"
    # The rest of its stderr goes to the file without blocking it.
    cat <&3 >>"$priv/$1.err" &
    exec 3<&-
}

start_first first "$out"
first=$started
[[ -e $out.lock ]] || fail "no lock file beside the target while recording"

status=0
DVIGATRON_SIM_TIME=virtual "$dvg" record --port SIM --frames 3 "$out" 2>"$priv/second.err" || status=$?
[[ $status == 1 ]] || fail "the second recorder ended with $status, expected 1"
grep -qxF "dvg: $out: Файл сейчас записывает другой процесс (pid $first). Запись не начата." "$priv/second.err" ||
    fail "the refusal does not name the file and pid $first"
! grep -q "чтение с порта" "$priv/second.err" || fail "the second recorder opened the port"

kill -TERM "$first"
status=0
wait "$first" || status=$?
wait # the stderr copy
[[ $status == 0 ]] || fail "the first recorder ended with $status"
frames=$(sed -n 's/^Данные в: .*, кадров: \([0-9]*\).*/\1/p' "$priv/first.err")
[[ -n $frames ]] || fail "the first recorder did not say it saved"
"$dvg" check "$out" >"$priv/check" || fail "the file does not load"
grep -qP "Кадров:\t$frames$" "$priv/check" || fail "the file does not hold the first recorder's $frames frames"
[[ ! -e $out.lock ]] || fail "a clean end left the lock file"

# A recorder killed outright: its lock file stays, and blocks nobody.
start_first killed "$priv/k.dvg"
kill -KILL "$started"
wait "$started" 2>/dev/null || true
wait
[[ -e $priv/k.dvg.lock ]] || fail "a killed recorder's lock file is gone (then this case tests nothing)"
status=0
DVIGATRON_SIM_TIME=virtual timeout 120 "$dvg" record --port SIM --frames 2 "$priv/k.dvg" 2>"$priv/after-kill.err" ||
    status=$?
[[ $status == 0 ]] || fail "after a killed recorder: exit status $status"
grep -q "Данные в: $priv/k.dvg, кадров: 2" "$priv/after-kill.err" || fail "after a killed recorder: not saved"
[[ ! -e $priv/k.dvg.lock ]] || fail "the stale lock file stayed after a clean end"
echo "PASS: a second recorder is refused with the first one's pid; a killed one's lock blocks nobody"
