#!/usr/bin/env bash
# The Windows receiver in real time under Wine: dvg.exe records the emulated ECU replaying
# tests/tool/fixtures/three-frames.dvg (three distinct frames in a loop) with LowCP on and off,
# and for each run says the receiver thread's processor load, the whole process's and the
# wineserver's, and how the frames came: right (one of the three, in the replay's order),
# suspect (marked), wrong and unmarked (the one figure that must stay 0).
# Run by hand, inside the project's Wine sandbox (never plain Wine), e.g.
#   bash tests/windows/wine-sandbox.sh x86_64 build/dev/windows/x86_64/bin bench/wine_receiver.sh \
#       "$PWD/build/dev/tool/dvg" "$PWD/tests/tool/fixtures" 30
# Arguments (absolute paths: the script runs in the bin folder): the Linux dvg (reads the
# recordings back), the fixtures folder, frames per run
# (default 30, about 1.3 s each).
set -uo pipefail
linux=$1 fixtures=$2 frames=${3:-30}
exe=$PWD/dvg.exe
cd "$DVG_WORK" || exit 1
cp "$fixtures/three-frames.dvg" replay.dvg
"$linux" export replay.dvg replay.csv >/dev/null || exit 1
hz=$(getconf CLK_TCK)

# utime + stime of /proc/<path>/stat, in clock ticks.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1" 2>/dev/null || echo 0; }

# The frames of the recording's table (columns 2-29: bytes, identifier, bits, tail) against the
# three of the replay. Prints "right R suspect S wrong-unmarked W out-of-order O".
judge() {
    iconv -f cp1251 -t utf-8 "$1" | tr -d '\r' | awk -F';' -v replay=<(iconv -f cp1251 -t utf-8 replay.csv | tr -d '\r') '
        BEGIN {
            while ((getline line < replay) > 0) {
                n = split(line, f, ";")
                if (f[1] !~ /^[0-9]+$/) continue
                key = ""; for (i = 2; i <= 29; i++) key = key ";" f[i]
                order[key] = count++
            }
        }
        $1 ~ /^[0-9]+$/ {
            key = ""; for (i = 2; i <= 29; i++) key = key ";" $i
            suspect = (NF >= 31 && $31 == "1")
            if (suspect) { s++; last = -1; next }
            if (!(key in order)) { w++; last = -1; next }
            # The first frame of the replay is all zeros, as is the frame a recording starts with:
            # the order counts from the second frame on.
            if ($1 > 2 && last >= 0 && order[key] != (last + 1) % count) o++
            r++; last = order[key]
        }
        END { printf "right %d suspect %d wrong-unmarked %d out-of-order %d\n", r, s, w, o }'
}

for lowcp in 1 0; do
    printf '[Main]\r\nVersion=7090\r\n[Param]\r\nLowCP=%d\r\n' "$lowcp" >lowcp.ini
    rm -f out.dvg out.csv
    start=$(date +%s.%N)
    "$WINE" "$exe" record --port SIM:replay.dvg --frames "$frames" --settings lowcp.ini out.dvg 2>record.err &
    pid=$!
    # The receiver is the thread that took the most processor time between the 5th second (the
    # start-up is not its load) and the last sample before the end; beside it the whole
    # process and the wineserver, sampled every second.
    declare -A firstTask=() lastTask=()
    first=() last=()
    t=0
    while kill -0 "$pid" 2>/dev/null; do
        sleep 1
        t=$((t + 1))
        [ "$t" -ge 5 ] || continue
        server=$(pgrep wineserver | head -1)
        sample=("$(date +%s.%N)" 0 "$(ticks /proc/"$pid"/stat)" "$(ticks /proc/"$server"/stat)")
        kill -0 "$pid" 2>/dev/null || break
        for task in /proc/"$pid"/task/*; do
            id=${task##*/}
            n=$(ticks "$task/stat")
            if [ "$t" -eq 5 ]; then firstTask[$id]=$n; else lastTask[$id]=$n; fi
        done
        if [ "$t" -eq 5 ]; then first=("${sample[@]}"); else last=("${sample[@]}"); fi
    done
    busiest=0
    for id in "${!lastTask[@]}"; do
        d=$((lastTask[$id] - ${firstTask[$id]:-0}))
        [ "$d" -gt "$busiest" ] && busiest=$d
    done
    [ ${#first[@]} -gt 0 ] && first[1]=0
    [ ${#last[@]} -gt 0 ] && last[1]=$busiest
    wait "$pid"
    rc=$?
    end=$(date +%s.%N)
    "$linux" export out.dvg out.csv >/dev/null 2>&1 || echo "(no recording: exit $rc, $(tail -c 300 record.err))"
    verdict=$([ -f out.csv ] && judge out.csv)
    awk -v l="$lowcp" -v hz="$hz" -v t0="${first[0]:-0}" -v t1="${last[0]:-0}" -v r0="${first[1]:-0}" \
        -v r1="${last[1]:-0}" -v p0="${first[2]:-0}" -v p1="${last[2]:-0}" -v s0="${first[3]:-0}" \
        -v s1="${last[3]:-0}" -v all="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" -v v="$verdict" \
        -v n="$frames" 'BEGIN {
            span = t1 - t0
            if (span <= 0) { printf "LowCP %d: run too short to measure\n", l; exit }
            printf "LowCP %s: %d frames in %.1f s; CPU over %.0f s, %% of a core: receiver thread %.1f, process %.1f, wineserver %.1f; %s\n",
                l ? "on" : "off", n, all, span, 100 * (r1 - r0) / hz / span, 100 * (p1 - p0) / hz / span,
                100 * (s1 - s0) / hz / span, v
        }'
done
