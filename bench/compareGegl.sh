#!/usr/bin/env bash
# Wall time of the whole program writing a PNG of a 512 x 512 picture with the CPU
# renderer, against GEGL's mosaic filter on the same picture; runs alternate so
# that a busy machine slows both alike. Reports the median ratio (goal: <= 1/3).
# Usage: bench/compareGegl.sh [BUILD] [ROUNDS]   (needs: scripts/install-deps.sh --bench)
set -euo pipefail
build=${1:-build}
rounds=${2:-9}
cd "$(dirname "$0")/.."
program="$build/tesselmar"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The example picture stretched to 512 x 512, still plainly black and white.
gegl examples/tesselmar.png -o "$work/picture.png" -- \
    gegl:scale-size x=512 y=512 sampler=nearest gegl:threshold value=0.5

seconds() {  # wall time of one command, output discarded
    local start=$EPOCHREALTIME
    "$@" </dev/null >/dev/null 2>&1
    awk -v a="$EPOCHREALTIME" -v b="$start" 'BEGIN {print a - b}'
}

ours=() theirs=() ratios=()
for ((i = 0; i < rounds; i++)); do
    a=$(seconds "$program" --seed "$i" --backend cpu -o "$work/ours.png" "$work/picture.png")
    b=$(seconds gegl "$work/picture.png" -o "$work/gegl.png" -- gegl:mosaic tile-type=squares tile-size=8)
    ours+=("$a") theirs+=("$b") ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN {print a / b}')")
    printf 'round %d: tesselmar %.3f s, gegl %.3f s\n' "$i" "$a" "$b"
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
printf 'median: tesselmar %.3f s, gegl %.3f s, ratio %.3f (goal <= 0.333)\n' \
    "$(median "${ours[@]}")" "$(median "${theirs[@]}")" "$(median "${ratios[@]}")"
