#!/usr/bin/env bash
# What the templates cost: the example scaled to a square picture and planned as a
# 20 m x 20 m pavement of 5 cm stones (160,000 stones), written as a PNG with the CPU
# renderer, with and without --templates; runs alternate so that a busy machine
# slows both alike. Reports each run's wall time and peak memory, and the medians'
# ratios (goal: at most 1.5 for both). On A3 by default: the figures of a 20 m square
# take about 2,500 A4 sheets, over the bound the program refuses, and 1,213 of A3.
# Usage: bench/templates.sh [BUILD] [ROUNDS] [PAPER]   (needs: scripts/install-deps.sh --bench)
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
paper=${3:-A3}
cd "$(dirname "$0")/.."
source bench/timing.sh
setUpBench "$build"

gegl examples/tesselmar.png -o "$work/picture.png" -- \
    gegl:scale-size x=1600 y=1600 sampler=nearest gegl:threshold value=0.5

# One run: its wall time and peak memory in MB, on one line.
measure() {
    /usr/bin/time -v -o "$work/time.txt" "$program" --seed "$1" --backend cpu \
        --pavement-width 20m --stone-spacing 5cm -o "$work/pavement.png" "${@:2}" \
        "$work/picture.png" </dev/null >"$work/out.txt" 2>&1 || { cat "$work/out.txt"; exit 1; }
    grep -Eq "Pedras: 1(59[0-9]{3}|60000)\b" "$work/out.txt" || { cat "$work/out.txt"; exit 1; }
    awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (k = 1; k <= n; k++) s = s * 60 + t[k]; w = s}
                /Maximum resident set size/ {m = $2 / 1024}
                END {print w, m}' "$work/time.txt"
}

plainWalls=() plainPeaks=() templateWalls=() templatePeaks=() wallRatios=() peakRatios=()
for ((i = 0; i < rounds; i++)); do
    read -r a pa < <(measure "$i")
    read -r b pb < <(measure "$i" --templates "$work/moldes.pdf" --paper "$paper")
    plainWalls+=("$a") plainPeaks+=("$pa") templateWalls+=("$b") templatePeaks+=("$pb")
    wallRatios+=("$(awk -v a="$a" -v b="$b" 'BEGIN {print b / a}')")
    peakRatios+=("$(awk -v a="$pa" -v b="$pb" 'BEGIN {print b / a}')")
    printf 'round %d: without %.2f s, %.0f MB; with --templates %.2f s, %.0f MB\n' \
        "$i" "$a" "$pa" "$b" "$pb"
done
grep "Planta e moldes" "$work/out.txt"
printf 'median: without %.2f s, %.0f MB; with --templates %.2f s, %.0f MB; ratios: time %.3f, memory %.3f (goal <= 1.5)\n' \
    "$(median "${plainWalls[@]}")" "$(median "${plainPeaks[@]}")" \
    "$(median "${templateWalls[@]}")" "$(median "${templatePeaks[@]}")" \
    "$(median "${wallRatios[@]}")" "$(median "${peakRatios[@]}")"
