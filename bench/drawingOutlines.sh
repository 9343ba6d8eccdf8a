#!/usr/bin/env bash
# A drawing laid at the resolution its stones need against a crisp PNG export of its
# nominal size: the same design (bench/drawDesign.cpp) as 10 m of 5 cm stones, the
# outline stones' angle error and the colour zones' distance from the true outline.
# Usage: bench/drawingOutlines.sh [BUILD]
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/draw_design" "$work"
for kind in svg png; do
    "$build/tesselmar" --seed 1 --backend cpu --pavement-width 10m --stone-spacing 5cm \
        --stones "$work/$kind.csv" -o "$work/$kind.dxf" "$work/design.$kind" >/dev/null
done
/usr/bin/python3 bench/drawingOutlines.py 0.05 svg "$work/svg.csv" "$work/svg.dxf" \
    "png export" "$work/png.csv" "$work/png.dxf"
