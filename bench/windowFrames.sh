#!/usr/bin/env bash
# The windows at a million stones: a 2040 x 2040 picture at --stone-size 1
# (1,040,400 stones) on a 1920 x 1080 screen (a private Xvfb, so Mesa's llvmpipe
# draws), driven with xdotool as a user would. Reports, from the program's own
# frame times (TESSELMAR_FRAME_TIMES): the first display of the pavement after
# "Mosaico digital criado!" (goal: at most 3 s), and for each zoom and pan the time
# from the event to the end of the pavement window's redraw (goal: at most 100 ms)
# and to the last tile drawn sharp. The machine may be busy with other work: the
# processor time of the first display is reported beside its wall time, and the
# load average at the end.
# Usage: bench/windowFrames.sh [BUILD] [ROUNDS]   (needs: scripts/install-deps.sh --bench)
set -euo pipefail
build=${1:-build}
rounds=${2:-1}
cd "$(dirname "$0")/.."
source bench/timing.sh
setUpBench "$build"

gegl examples/tesselmar.png -o "$work/picture.png" -- \
    gegl:scale-size x=2040 y=2040 sampler=nearest gegl:threshold value=0.5

# A screen of its own, the size the windows must fit.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/displayfd" >/dev/null 2>&1 &
xvfb=$!
program_pid=
cleanup() {
    [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
read -r -t 20 display_number <"$work/displayfd" || { echo "Xvfb nao arrancou" >&2; exit 1; }
export DISPLAY=":$display_number"

# The value of key=NAME on a frame line.
field() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p"; }
lines() { wc -l <"$work/frames.txt"; }

firsts=() cpus=() redraws=() sharps=()
# One action: its name and the xdotool arguments. The first pavement frame after the
# program saw the event is its redraw; the last one with no coarse tile, the view
# drawn sharp.
act() {
    local name=$1
    shift
    local before after redraw sharp
    before=$(lines)
    xdotool "$@"
    sleep 6
    after=$(tail -n +"$((before + 1))" "$work/frames.txt" | sed -n '/^evento/,$p' |
        grep 'janela=pavement' || true)
    redraw=$(head -1 <<<"$after" | field desde_evento_ms || true)
    sharp=$( (grep 'pedacos_grosseiros=0' <<<"$after" || true) | tail -1 | field desde_evento_ms)
    [[ -n "$redraw" ]] || { echo "$name: no redraw of the pavement window" >&2; exit 1; }
    redraws+=("$redraw") sharps+=("${sharp:-0}")
    printf '  %-22s redraw %6.1f ms after the event, sharp after %6.1f ms\n' "$name" "$redraw" "${sharp:-0}"
}

# The program's processor time so far, in clock ticks: user and system, all threads.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

for ((round = 0; round < rounds; round++)); do
    TESSELMAR_FRAME_TIMES=1 "$program" --stone-size 1 "$work/picture.png" \
        </dev/null >"$work/out.txt" 2>"$work/frames.txt" &
    program_pid=$!
    # The processor time the first display takes, whatever else the machine runs:
    # from "Mosaico digital criado!" to the first drawing of the pavement.
    start=
    for ((i = 0; i < 60000; i++)); do
        [[ -z "$start" ]] && grep -q 'Mosaico digital criado!' "$work/out.txt" && start=$(ticks "$program_pid")
        grep -q 'janela=pavement' "$work/frames.txt" && break
        kill -0 "$program_pid" 2>/dev/null || { cat "$work/out.txt" "$work/frames.txt"; exit 1; }
        sleep 0.01
    done
    cpu=$(awk -v a="$(ticks "$program_pid")" -v b="$start" -v hz="$(getconf CLK_TCK)" 'BEGIN {print 1000 * (a - b) / hz}')
    first=$(grep 'janela=pavement' "$work/frames.txt" | head -1 | field desde_mosaico_ms)
    firsts+=("$first") cpus+=("$cpu")
    pavement=$(xdotool search --sync --onlyvisible --name '^Portuguese pavement$' | head -1)
    source=$(xdotool search --sync --onlyvisible --name '^Source image$' | head -1)
    echo "round $round: windows $(xdotool getwindowgeometry "$source" | sed -n 's/.*Geometry: //p') and" \
        "$(xdotool getwindowgeometry "$pavement" | sed -n 's/.*Geometry: //p');" \
        "first display of the pavement $first ms after \"Mosaico digital criado!\"," \
        "$cpu ms of processor time"
    xdotool windowraise "$pavement" 2>/dev/null
    sleep 3  # the tiles of the whole view drawn, the windows settled
    act "wheel, in" mousemove --window "$pavement" 300 400 click 4
    act "wheel, in again" mousemove --window "$pavement" 300 400 click 4
    act "drag" mousemove --window "$pavement" 600 600 mousedown 1 mousemove --window "$pavement" \
        650 630 mousemove --window "$pavement" 700 660 mouseup 1
    act "right arrow" key --window "$pavement" Right
    act "1 (one to one)" key --window "$pavement" 1
    act "+" key --window "$pavement" plus
    act "wheel, out" mousemove --window "$pavement" 500 500 click 5
    act "0 (whole picture)" key --window "$pavement" 0
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
done

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
largest() { printf '%s\n' "$@" | sort -g | tail -1; }
# shellcheck disable=SC2086
printf 'first display: median %.0f ms (goal <= 3000), %.0f ms of processor time; redraw after a zoom or pan: median %.1f ms, at most %.1f ms (goal <= 100); sharp: median %.0f ms, at most %.0f ms\n' \
    "$(median "${firsts[@]}")" "$(median "${cpus[@]}")" "$(median "${redraws[@]}")" "$(largest "${redraws[@]}")" \
    "$(median "${sharps[@]}")" "$(largest "${sharps[@]}")"
