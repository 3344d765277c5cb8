#!/usr/bin/env bash
# dvg.exe under Wine beside the Linux dvg, run by wine-sandbox.sh in the Windows bin folder:
# the same commands on the same files give the same bytes (stdout after CR LF -> LF, written
# files exactly), reading from the emulated ECU (on virtual time) writes the recording sent, and file
# names with letters outside the ANSI code page (Wine's is 1252 here) are kept exactly.
# Usage: wine-sandbox.sh <arch> <bin folder> dvg-wine-test.sh <Linux dvg> <fixtures folder>
set -uo pipefail
linux=$1 fixtures=$2
# One wineserver for all the programs below: started on demand, it ends 3 s after its last client,
# and a program that starts just then can lose it ("wine client error: recvmsg: Connection reset
# by peer"). The sandbox's cleanup ends it.
wineserver -p
# The emulated ECU on virtual time: the recordings below hold exactly the frames sent, whatever
# the machine's load, and come as fast as dvg.exe takes them.
export DVIGATRON_SIM_TIME=virtual
exe=$PWD/dvg.exe
[ -f "$exe" ] || { echo "FAIL: dvg.exe missing in $PWD"; exit 1; }
cd "$DVG_WORK" || exit 1
cp "$fixtures"/*.dvg "$fixtures"/*.ini .

failures=0
pass() { echo "ok   $*"; }
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# Runs one side: stdout, stderr (CR LF -> LF) and exit status into files named by the prefix.
run_win() {
    local prefix=$1
    shift
    "$WINE" "$exe" "$@" >"$prefix.out" 2>"$prefix.err"
    echo $? >"$prefix.rc"
    sed -i 's/\r$//' "$prefix.out" "$prefix.err"
}
run_linux() {
    local prefix=$1
    shift
    "$linux" "$@" >"$prefix.out" 2>"$prefix.err"
    echo $? >"$prefix.rc"
}

# The same command on both sides: the same exit status, stdout and stderr.
same() {
    local what=$1
    shift
    run_linux lin "$@"
    run_win win "$@"
    if cmp -s lin.rc win.rc && cmp -s lin.out win.out && cmp -s lin.err win.err; then
        pass "$what (exit $(cat win.rc))"
    else
        fail "$what: Linux exit $(cat lin.rc), Windows exit $(cat win.rc)"
        diff lin.out win.out | head -20
        diff lin.err win.err | head -20
    fi
}

# Exit status and stderr of the Windows side.
expect_win() { # what, status, expected stderr, command...
    local what=$1 status=$2 err=$3
    shift 3
    run_win win "$@"
    if [ "$(cat win.rc)" = "$status" ] && [ "$(cat win.err)" = "$err" ]; then
        pass "$what"
    else
        fail "$what: exit $(cat win.rc) (expected $status), stderr:"
        cat win.err
    fi
}

for sep in "" ","; do
    opt=()
    [ -n "$sep" ] && opt=(--decimal-separator "$sep")
    same "show ${opt[*]}" show three-frames.dvg "${opt[@]}"
    same "show --frame 2 ${opt[*]}" show three-frames.dvg --frame 2 "${opt[@]}"
    same "show --settings ${opt[*]}" show three-frames.dvg --settings settings-units.ini "${opt[@]}"
    same "check ${opt[*]}" check three-frames.dvg "${opt[@]}"
done
same "stats" stats three-frames.dvg
# The table for a spreadsheet: on Windows a UTF-8 byte-order mark, without which Excel reads it in
# the ANSI code page; the rest byte for byte the Linux table.
run_linux lin stats three-frames.dvg --csv
run_win win stats three-frames.dvg --csv
if [ "$(cat win.rc)" = 0 ] && cmp -s <(printf '\xEF\xBB\xBF'; cat lin.out) win.out; then
    pass "stats --csv: the byte-order mark, then the Linux table"
else
    fail "stats --csv: exit $(cat win.rc), first bytes $(head -c 3 win.out | od -An -tx1)"
    diff lin.out win.out | head -5
fi
same "check of a damaged file" check damaged-time.dvg
same "check of a file that is not a recording" check not-a-recording.dvg
same "show of a missing frame" show three-frames.dvg --frame 9
same "bad usage" export three-frames.dvg

# Exports: the same bytes; Cyrillic and Greek names kept exactly, each its own file.
run_linux lin export three-frames.dvg linux.csv
for name in "win.csv" "один.csv" "пять.csv" "Ζωή.csv"; do
    run_win win export three-frames.dvg "$name"
    if [ "$(cat win.rc)" = 0 ] && cmp -s linux.csv "$name"; then
        pass "export to $name"
    else
        fail "export to $name: exit $(cat win.rc), $(cat win.err)"
    fi
done
csvs=$(find . -maxdepth 1 -name '*.csv' -printf '%f\n' | LC_ALL=C sort | tr '\n' ' ')
expected=$(printf '%s\n' linux.csv win.csv один.csv пять.csv Ζωή.csv | LC_ALL=C sort | tr '\n' ' ')
[ "$csvs" = "$expected" ] && pass "exactly the exported names exist" || fail "files: $csvs (expected $expected)"

# A folder and a settings file with Cyrillic names.
mkdir "Папка с записями"
cp three-frames.dvg "Папка с записями/Моя запись.dvg"
cp settings-units.ini "Настройки.ini"
run_linux lin show three-frames.dvg --settings settings-units.ini
run_win win show "Папка с записями/Моя запись.dvg" --settings "Настройки.ini"
cmp -s lin.out win.out && [ "$(cat win.rc)" = 0 ] && pass "show of a Cyrillic file with Cyrillic settings" ||
    fail "show of a Cyrillic file with Cyrillic settings: exit $(cat win.rc), $(cat win.err)"

# Errors name the file as it was given.
expect_win "missing Cyrillic file" 1 "dvg: нет такой записи.dvg: Не удаётся открыть файл. Нет такого файла или папки." \
    check "нет такой записи.dvg"
same "missing Cyrillic file (Linux text)" check "нет такой записи.dvg"
printf 'old' >"только чтение.csv"
chmod a-w "только чтение.csv"
expect_win "read-only target" 1 "$(run_linux lin export three-frames.dvg "только чтение.csv"; cat lin.err)" \
    export three-frames.dvg "только чтение.csv"
[ "$(cat "только чтение.csv")" = old ] && pass "read-only target kept" || fail "read-only target was changed"

# Reading from the emulated ECU, into a Cyrillic name, and a replay of a Cyrillic file.
run_win win record --port SIM --frames 2 "Моя запись.dvg"
if [ "$(cat win.rc)" = 0 ] && "$linux" check "Моя запись.dvg" >lin.out 2>&1 && grep -q $'^Кадров:\t2$' lin.out; then
    pass "record --port SIM --frames 2 writes a recording that dvg check accepts"
else
    fail "record --port SIM: exit $(cat win.rc), $(cat win.err), check: $(cat lin.out)"
fi
run_win win check "Моя запись.dvg"
[ "$(cat win.rc)" = 0 ] && grep -q $'^Кадров:\t2$' win.out && pass "dvg.exe reads back \"Моя запись.dvg\"" ||
    fail "dvg.exe check of \"Моя запись.dvg\": exit $(cat win.rc), $(cat win.err)"
run_win win record --port "SIM:Папка с записями/Моя запись.dvg" --frames 3 "повтор.dvg"
# The replay's frames, every raw field as sent (the times are the intake's own).
raw() { "$linux" export "$1" raw.csv >/dev/null 2>&1 && tail -n +3 raw.csv | head -n 3 | cut -d';' -f2-29; rm -f raw.csv; }
if [ "$(cat win.rc)" = 0 ] && "$linux" check "повтор.dvg" >/dev/null 2>&1 &&
    [ "$(raw "повтор.dvg")" = "$(raw three-frames.dvg)" ]; then
    pass "record from a replay of a Cyrillic file: the frames as sent"
else
    fail "record from a replay of a Cyrillic file: exit $(cat win.rc), $(cat win.err)"
fi

run_win win timing --port SIM --decimal-separator ,
if [ "$(cat win.rc)" = 0 ] &&
    grep -Eqx 'Средняя неточность отсчёта - [0-9]+,[0-9]+мс\. Мах - [0-9]+,[0-9]+мс\. При неточности 2 и более мс\. возможны сбои\.' win.out; then
    pass "timing --port SIM prints the result text"
else
    fail "timing --port SIM: exit $(cat win.rc), out: $(cat win.out), err: $(cat win.err)"
fi

expect_win "record from a port that does not exist" 1 "dvg record: Ошибка: порт $DVG_NO_PORT не открывается" \
    record --port "$DVG_NO_PORT" --frames 1 none.dvg
[ ! -e none.dvg ] && pass "no file from a port that does not exist" || fail "a file was written without a port"
expect_win "timing on a port that does not exist" 1 "dvg timing: Ошибка: порт $DVG_NO_PORT не открывается" \
    timing --port "$DVG_NO_PORT"

# A command line whose file name has no UTF-8 form (a lone surrogate): refused, nothing written.
run_launched() {
    "$WINE" "$OLDPWD/dvg_arg_launcher.exe" "$exe" "$@" >win.out 2>win.err
    echo $? >win.rc
    sed -i 's/\r$//' win.out win.err
}
before=$(find . | LC_ALL=C sort)
run_launched export three-frames.dvg "a%D800b.csv"
if [ "$(cat win.rc)" = 1 ] &&
    [ "$(cat win.err)" = "dvg: аргумент 3 командной строки содержит неполный символ UTF-16, такое имя файла не прочитать" ] &&
    [ "$(find . -name 'win.*' -prune -o -print | LC_ALL=C sort)" = "$(grep -v '/win\.' <<<"$before")" ]; then
    pass "a file name with a lone surrogate is refused with exit 1 and writes nothing"
else
    fail "lone surrogate: exit $(cat win.rc), stderr: $(cat win.err)"
fi

[ $failures -eq 0 ] && echo "dvg.exe: all cases passed" || echo "dvg.exe: $failures failed"
[ $failures -eq 0 ]
