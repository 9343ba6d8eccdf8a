#!/usr/bin/env bash
# Stones at the real scale: each black-and-white example as a 10 m, 20 m and 40 m
# pavement of 5 cm stones with 3 mm joints, with the noise fill and with --fill rows
# (the CPU renderer, seed 1). For each run: the factor the picture was resampled by,
# the stones the last resort mended, the defects left (outlines missing, crossing,
# overlapping, nested), the stones per m2 (goal: within 3% of 400), the mean face side
# (goal: within 10% of 4.7 cm), the wall time and the peak memory.
# Usage: bench/realScale.sh [BUILD]   (a build with -DTESSELMAR_BENCH=ON)
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
tool="$build/bench/stone_defects"
[ -x "$tool" ] || { echo "falta $tool: configure com -DTESSELMAR_BENCH=ON" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for picture in examples/tesselmar.png examples/border.png; do
    for width in 10m 20m 40m; do
        for fill in noise rows; do
            /usr/bin/time -f "%e s, %M KB" -o "$work/time.txt" "$tool" --seed 1 --backend cpu \
                --pavement-width "$width" --stone-spacing 5cm --joint-width 3mm --fill "$fill" \
                "$picture" >"$work/out.txt" 2>&1
            echo "== $(basename "$picture") $width --fill $fill: $(cat "$work/time.txt")"
            grep -v '^Aviso' "$work/out.txt"
        done
    done
done
