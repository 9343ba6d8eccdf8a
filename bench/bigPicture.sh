#!/usr/bin/env bash
# The program end to end on a 2040 x 2040 picture (65,025 stones) with the CPU
# renderer, writing a PNG: wall time (goal < 5 s) and peak memory per picture
# pixel (goal < 40 bytes), from /usr/bin/time -v, median of a few runs.
# Usage: bench/bigPicture.sh [BUILD] [ROUNDS]   (needs: scripts/install-deps.sh --bench)
set -euo pipefail
build=${1:-build}
rounds=${2:-3}
cd "$(dirname "$0")/.."
program="$build/tesselmar"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gegl examples/tesselmar.png -o "$work/picture.png" -- \
    gegl:scale-size x=2040 y=2040 sampler=nearest gegl:threshold value=0.5

pixels=$((2040 * 2040))
walls=() peaks=()
for ((i = 0; i < rounds; i++)); do
    /usr/bin/time -v -o "$work/time.txt" \
        "$program" --seed "$i" --backend cpu -o "$work/pavement.png" "$work/picture.png" \
        </dev/null >"$work/out.txt" 2>&1
    grep -q "Pedras: 65025" "$work/out.txt" || { cat "$work/out.txt"; exit 1; }
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (k = 1; k <= n; k++) s = s * 60 + t[k]; print s}' "$work/time.txt")
    peak=$(awk -F': ' '/Maximum resident set size/ {print $2 * 1024}' "$work/time.txt")
    walls+=("$wall") peaks+=("$peak")
    printf 'run %d: %.2f s, peak %.1f MB, %.1f bytes a pixel\n' "$i" "$wall" \
        "$(awk -v p="$peak" 'BEGIN {print p / 1e6}')" "$(awk -v p="$peak" -v n="$pixels" 'BEGIN {print p / n}')"
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
printf 'median: %.2f s (goal < 5), %.1f bytes a pixel (goal < 40)\n' \
    "$(median "${walls[@]}")" "$(awk -v p="$(median "${peaks[@]}")" -v n="$pixels" 'BEGIN {print p / n}')"
