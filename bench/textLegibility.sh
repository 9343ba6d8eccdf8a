#!/usr/bin/env bash
# Whether text stays legible in the pavement: for each text picture, tesseract reads
# the picture and the pavement that --stone-size auto --scale 3 makes of it, and the
# words read from the picture that are read back from the pavement are counted (each
# word as often as the picture has it, lower case, letters and digits only). Goal:
# 90% or more on every picture. The default stone size is run too, for contrast.
# Pictures: a set drawn here with gegl:text (fonts, weights and sizes of their own,
# white on black among them), then any PICTURE given.
# Usage: bench/textLegibility.sh [BUILD] [PICTURE...]   (needs: scripts/install-deps.sh --bench)
set -euo pipefail
build=${1:-build}
shift || true
extra=()
for p in "$@"; do extra+=("$(realpath "$p")"); done
cd "$(dirname "$0")/.."
source bench/timing.sh
setUpBench "$build"

# draw NAME FONT SIZE WIDTH HEIGHT INK PAPER TEXT
draw() {
    local name=$1 font=$2 size=$3 width=$4 height=$5 ink=$6 paper=$7 text=$8
    gegl -o "$work/$name.png" -- gegl:color value="$paper" gegl:crop width="$width" \
        height="$height" gegl:over "aux=[" gegl:text string="$text" font="$font" size="$size" \
        wrap=$((width - 24)) color="$ink" gegl:translate x=12 y=10 "]" >/dev/null 2>&1
}
draw serif-15 "Liberation Serif" 15 460 150 black white \
    "It was the best of times, it was the worst of times, it was the age of wisdom, it was the age of foolishness, it was the epoch of belief, it was the epoch of incredulity, it was the season of Light."
draw sans-13 "DejaVu Sans" 13 440 150 black white \
    "Call me Ishmael. Some years ago, never mind how long precisely, having little or no money in my purse, and nothing particular to interest me on shore, I thought I would sail about a little and see the watery part of the world."
draw bold-18 "Liberation Sans Bold" 18 480 170 black white \
    "Happy families are all alike; every unhappy family is unhappy in its own way. Everything was in confusion in the house of the Oblonskys."
draw serif-bold-28 "DejaVu Serif Bold" 28 560 170 black white \
    "Quick zephyrs blow, vexing daft Jim. Grumpy wizards make toxic brew."
draw condensed-bold-24 "DejaVu Sans Condensed Bold" 24 520 180 black white \
    "Far out in the uncharted backwaters of the unfashionable end of the western spiral arm of the Galaxy lies a small unregarded yellow sun."
draw serif-bold-22 "Liberation Serif Bold" 22 500 170 black white \
    "Whether I shall turn out to be the hero of my own life, or whether that station will be held by anybody else, these pages must show."
draw small-bold-12 "FreeSans Bold" 12 400 130 black white \
    "A small bold print of twelve pixels: strokes two or three pixels wide, counters and gaps of one or two, the kind of text a label or a caption has."
draw white-on-black-17 "DejaVu Sans" 17 472 160 white black \
    "In a hole in the ground there lived a hobbit. Not a nasty, dirty, wet hole, filled with the ends of worms and an oozy smell, nor yet a dry, bare, sandy hole."
pictures=("$work"/*.png "${extra[@]}")

words() {  # the words tesseract reads, one a line, lower case, letters and digits only
    tesseract "$1" stdout 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -cs 'a-z0-9' '\n' | sed '/^$/d'
}

# read back ORIGINAL_WORDS PAVEMENT_WORDS: how many of the first list the second has
readBack() {
    awk 'NR == FNR {want[$1]++; next} {have[$1]++}
         END {n = 0; for (w in want) n += (have[w] < want[w]) ? have[w] : want[w]; print n}' "$1" "$2"
}

# pavement PICTURE SIZE: prints "read-back-count size stones seconds"
pavement() {
    local picture=$1 size=$2 start=$EPOCHREALTIME
    "$program" --seed 1 --backend cpu --stone-size "$size" --scale 3 -o "$work/pavement.png" \
        "$picture" </dev/null >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; exit 1; }
    local seconds chosen stones
    seconds=$(awk -v a="$EPOCHREALTIME" -v b="$start" 'BEGIN {printf "%.1f", a - b}')
    chosen=$(sed -n 's/^Tamanho das pedras: \([0-9.e+-]*\) pixels.*/\1/p' "$work/out.txt")
    stones=$(sed -n 's/^Pedras: \([0-9]*\)$/\1/p' "$work/out.txt")
    words "$work/pavement.png" >"$work/pavement.txt"
    echo "$(readBack "$work/original.txt" "$work/pavement.txt") ${chosen:-$size} $stones $seconds"
}

percent() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.0f", b ? 100 * a / b : 0}'; }

printf '%-22s %5s | %-28s | %-28s\n' picture words "auto: read back, size, stones" \
    "default: read back, stones"
failed=0
for picture in "${pictures[@]}"; do
    words "$picture" >"$work/original.txt"
    total=$(wc -l <"$work/original.txt")
    if ((total == 0)); then
        printf '%-22s %5d | tesseract reads no word of the picture\n' "$(basename "$picture" .png)" 0
        continue
    fi
    read -r autoRead autoSize autoStones autoTime < <(pavement "$picture" auto)
    read -r fixedRead _ fixedStones fixedTime < <(pavement "$picture" 4)
    autoPercent=$(percent "$autoRead" "$total")
    printf '%-22s %5d | %3s%% %6s %8s %6ss | %3s%% %8s %6ss\n' "$(basename "$picture" .png)" \
        "$total" "$autoPercent" "$autoSize" "$autoStones" "$autoTime" \
        "$(percent "$fixedRead" "$total")" "$fixedStones" "$fixedTime"
    ((autoPercent >= 90)) || failed=$((failed + 1))
done
echo "pictures under 90% with auto: $failed"
