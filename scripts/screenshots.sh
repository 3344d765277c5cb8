#!/usr/bin/env bash
# Pictures for the README: the main window, the graph window and the large display of the
# program on a recording, under a virtual X server with a window manager, saved as
# docs/main-window.png, docs/graph-window.png and docs/large-display.png; with --lang en the
# English windows in imperial units, saved as docs/main-window-en.png, docs/graph-window-en.png
# and docs/large-display-en.png.
#
# Usage: bash scripts/screenshots.sh [--lang en] [recording.dvg]
# Without a recording, 60 frames are read from the emulated ECU first (about 80 s).
# The program runs from a copy in a temporary folder with a settings file of its own (six graph
# channels), no real serial port is listed (DVIGATRON_DEV_DIR), and everything started here is
# ended by its process id.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
english=false
if [ "${1:-}" = --lang ]; then
    [ "${2:-}" = en ] || { echo "usage: $0 [--lang en] [recording.dvg]" >&2; exit 2; }
    english=true
    shift 2
fi
recording=""
[ $# -ge 1 ] && recording=$(realpath "$1")
bash "$root/scripts/install-deps.sh" pictures
cmake -S "$root" -B "$root/build/run" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDVG_TESTS=OFF -DDVG_WINDOWS=OFF \
    -DDVG_BENCH=OFF >/dev/null
cmake --build "$root/build/run" -j "$(nproc)" --target Dvigatron dvg

work=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
# The Russian locale gives the decimal comma the program's users see, where it is generated.
if locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then export LC_ALL=ru_RU.UTF-8; fi
export DVIGATRON_DEV_DIR=$work/dev HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$DVIGATRON_DEV_DIR" "$HOME" "$work/app"

if [ -z "$recording" ]; then
    recording=$work/demo.dvg
    echo "Reading 60 frames from the emulated ECU..."
    "$root/build/run/tool/dvg" record --port SIM --frames 60 --reason "Снимки окон для README" "$recording" 2>/dev/null
fi

# A portable copy keeps its settings beside itself: six channels in distinct colours.
cp "$root/build/run/app/Dvigatron" "$work/app/"
printf '%s\r\n' "[Main]" "Version=7090" "[Param]" \
    "Grafik1=0" "Grafik2=6" "Grafik3=10" "Grafik4=4" "Grafik5=12" "Grafik6=29" \
    "col1=255" "col2=8388608" "col3=16711680" "col4=32768" "col5=16711935" "col6=8421376" \
    >"$work/app/DvigatronByKvazir77.ini"
# The English windows: the settings file's interface choices, as the "Настройки" menu stores them.
suffix=""
extrasAt=150 # "Дополнител." sits third in the main window's menu bar
graphTitle='^Графики'
largeTitle='^Большой шрифт'
if $english; then
    printf '%s\r\n' "[Interface]" "Language=en" "Units=imperial" >>"$work/app/DvigatronByKvazir77.ini"
    suffix=-en
    extrasAt=100 # "Extras"
    graphTitle='^Graphs'
    largeTitle='^Large font'
fi

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1 # the window manager takes the screen before the first window maps

QT_QPA_PLATFORM=xcb "$work/app/Dvigatron" "$recording" >"$work/program.log" 2>&1 &
pids+=($!)
main=$(xdotool search --sync --onlyvisible --name '^Dvigatron$' | head -n 1)
sleep 1 # the recording opens 200 ms after start

mkdir -p "$root/docs"
shot() { # window id, file
    import -frame -window "$1" "$root/docs/$2"
    echo "docs/$2"
}
# The menu "Дополнител." ("Extras") sits third in the main window's menu bar; its items are
# "Большой шрифт" and "Графики".
extras() {
    xdotool windowactivate --sync "$main"
    xdotool mousemove --window "$main" "$extrasAt" 10 click 1
    sleep 0.5
    xdotool key "$@"
}

shot "$main" "main-window$suffix.png"

extras Down Down Return
graph=$(xdotool search --sync --onlyvisible --name "$graphTitle" | head -n 1)
sleep 1
shot "$graph" "graph-window$suffix.png"
xdotool windowclose "$graph" 2>/dev/null || xdotool key --window "$graph" alt+F4
sleep 0.5

extras Down Return
large=$(xdotool search --sync --onlyvisible --name "$largeTitle" | head -n 1)
sleep 1
shot "$large" "large-display$suffix.png"
