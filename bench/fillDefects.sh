#!/usr/bin/env bash
# The stones of each fill judged as a paver judges them (fill_defects: odd stones in
# the seam band and the open field per 1000, neighbours turned apart, the courses of
# narrow bands, stones crossing into another colour, thin stones away from outlines),
# on the example pictures and on a figure with details thinner than a stone (ears,
# a split tail, thin legs), drawn here, all at the default size.
# Usage: bench/fillDefects.sh [BUILD] [SEED] [PICTURE...]
set -euo pipefail
build=${1:-build}
seed=${2:-1}
cd "$(dirname "$0")/.."
pictures=("${@:3}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ ${#pictures[@]} -eq 0 ]]; then
    # A beast in profile, 512 x 384: ears 5 pixels wide, a tail split by a 4-pixel
    # gap, legs 9 pixels wide, a mane line 3 pixels wide, at spacings of 8 pixels.
    gm convert -size 512x384 xc:white +antialias -fill black -stroke black -strokewidth 0 \
        -draw "ellipse 250,200 110,55 0,360" \
        -draw "polygon 340,170 400,95 430,110 370,200" \
        -draw "ellipse 415,105 30,18 0,360" \
        -draw "polygon 396,90 399,45 404,90" -draw "polygon 410,88 416,42 420,88" \
        -draw "rectangle 170,240 179,340" -draw "rectangle 200,240 209,345" \
        -draw "rectangle 290,240 299,345" -draw "rectangle 320,240 329,340" \
        -draw "polygon 142,185 70,250 75,255 147,192" -draw "polygon 145,195 84,280 89,283 150,202" \
        -fill none -strokewidth 3 -draw "line 360,150 395,90" \
        -type bilevel "$work/details.png"
    pictures=(examples/tesselmar.png examples/colours.png examples/border.png "$work/details.png")
fi
fills=("--fill noise" "--fill rows" "--fill rows --fill-angle 45" "--fill contour" "--fill fan")
for picture in "${pictures[@]}"; do
    echo "== $(basename "$picture"), seed $seed"
    header=--header
    for fill in "${fills[@]}"; do
        # shellcheck disable=SC2086
        "$build/bench/fill_defects" $header --seed "$seed" --backend cpu $fill "$picture"
        header=
    done
done
