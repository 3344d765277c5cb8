#!/usr/bin/env bash
# dvg.exe's Russian texts on a Windows console, run by wine-sandbox.sh in the bin folder: the
# probe (wine/ConsoleProbe.cpp) gives dvg.exe a console of its own and reads back what its screen
# shows. stdout (a help text, compared line for line with the Linux dvg's) and both ways a
# text reaches stderr (a usage error through the C++ stream, the recorder's messages through its
# own writer) must show as the letters they are.
# Usage: wine-sandbox.sh <arch> <bin folder> console-wine-test.sh <Linux dvg>
# Needs script(1) (util-linux) for the terminal.
set -uo pipefail
linuxDvg=$1
# One wineserver for all the programs below: started on demand, it ends 3 s after its last client,
# and a program that starts just then can lose it ("wine client error: recvmsg: Connection reset
# by peer"). The sandbox's cleanup ends it.
wineserver -p
bin=$PWD
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# Arguments: a name, then dvg.exe's arguments. Sets `screen` (what the console shows, blank lines
# at the end dropped) and `code` (dvg.exe's exit status).
on_console() {
    local name=$1
    shift
    code=0
    # On a terminal (script's pty), so that the programs have a console: Wine's console host
    # draws it there, and the probe reads its screen back. In the work folder (the recorder's
    # lock file goes beside its output); CreateProcess finds dvg.exe beside the probe.
    local command
    command=$(printf '%q ' "$WINE" "$bin/dvg_console_probe.exe" screen.txt dvg.exe "$@")
    rm -f "$DVG_WORK/screen.txt"
    (cd "$DVG_WORK" && script -qec "$command" /dev/null </dev/null >/dev/null 2>&1) || code=$?
    screen=$(tr -d '\r' <"$DVG_WORK/screen.txt" 2>/dev/null)
    screen=$(sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' <<<"$screen")
    echo "== $name (exit $code):"
    head -3 <<<"$screen"
}

# A command's help: the same text in both builds (the full help of a build with the Qt shell
# has its plot command too).
on_console "dvg check --help" check --help
expected=$("$linuxDvg" check --help)
[ "$code" -eq 0 ] || fail "dvg check --help on a console exited $code"
if [ "$screen" != "$expected" ]; then
    fail "the console does not show the help text as the Linux dvg prints it (expected < > shown):"
    diff <(echo "$expected") <(echo "$screen") | head -20
fi

on_console "usage error on stderr" нетакая
[ "$code" -eq 2 ] || fail "an unknown command on a console exited $code, not 2"
grep -qxF "dvg: неизвестная команда: нетакая" <<<"$screen" || fail "stderr's usage error is not shown as written"
grep -qxF "Подробнее: dvg --help" <<<"$screen" || fail "stderr's second line is not shown as written"

on_console "recorder's message on stderr" record --port "$DVG_NO_PORT" new.dvg
[ "$code" -eq 1 ] || fail "record on a missing port exited $code, not 1"
grep -qxF "dvg record: Ошибка: порт $DVG_NO_PORT не открывается" <<<"$screen" ||
    fail "the recorder's message on stderr is not shown as written"

[ $status -eq 0 ] && echo "ok: dvg.exe's texts show on a console as written, stdout and stderr"
exit $status
