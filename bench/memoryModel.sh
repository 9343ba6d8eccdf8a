#!/usr/bin/env bash
# The memory model against the program's measured peaks: for pictures of 1020, 2040
# and 3060 pixels a side, stone sizes 1 to 8, every output format, --scale, a JPEG
# (read by the imaging library rather than libpng), colour pavements and SVG drawings, the peak
# resident memory of a run (/usr/bin/time -v) beside the estimate the program checks
# its limits with (build/bench/memory_estimate, the same function on the same header).
# Goal: every estimate within 25% of the measured peak, and never below 0.8 of it.
# --palette is estimated for its worst case, every pixel a colour of its own (a
# picture drawn so, held to the goal); a picture of fewer colours peaks lower
# (reported, not held to the goal).
# Usage: bench/memoryModel.sh [BUILD]   (needs: scripts/install-deps.sh --bench, and
# a build with -DTESSELMAR_BENCH=ON)
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
source bench/timing.sh
setUpBench "$build"
estimator="$build/bench/memory_estimate"

for side in 1020 2040 3060; do
    gegl examples/tesselmar.png -o "$work/bw$side.png" -- \
        gegl:scale-size x=$side y=$side sampler=nearest gegl:threshold value=0.5
done
gegl "$work/bw2040.png" -o "$work/bw2040.jpg"
# GEGL's plasma renderer reports a leaked buffer of its own on standard error.
gegl -o "$work/plasma.png" -- gegl:plasma width=2040 height=2040 seed=3 2>/dev/null
"$build/bench/distinct_colours" "$work/distinct.png" 2040
# Drawings: the example design, and one of 100,000 small discs, whose reading librsvg's
# tree of elements dominates.
cp examples/onda.svg "$work/onda.svg"
python3 - "$work/discs.svg" <<'PY'
import random, sys
random.seed(1)
with open(sys.argv[1], "w") as out:
    out.write('<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400">')
    out.write('<rect width="400" height="400" fill="white"/>')
    for _ in range(100000):
        out.write('<circle cx="%.2f" cy="%.2f" r="%.2f"/>' % (random.uniform(0, 400),
                  random.uniform(0, 400), random.uniform(0.5, 3)))
    out.write("</svg>")
PY

# Each case: whether it is held to the goal, the picture, then the options.
cases=(
    "held bw2040.png --stone-size 4 -o OUT.png"
    "held bw2040.png --stone-size 2 -o OUT.png"
    "held bw2040.png --stone-size 1 -o OUT.png"
    "held bw2040.png --stone-size 1 -o OUT.svg --stones OUT.csv"
    "held bw2040.png --stone-size 1 -o OUT.pdf"
    "held bw2040.png --stone-size 8 -o OUT.png"
    "held bw2040.png --stone-size 1 --pavement-width 20m --joint-width 3mm --order OUT.order.csv -o OUT.png"
    "held bw2040.png --stone-size 4 --scale 4 -o OUT.png"
    "held bw1020.png --stone-size 1 -o OUT.png"
    "held bw1020.png --stone-size 4 -o OUT.svg"
    "held bw3060.png --stone-size 2 -o OUT.png"
    "held bw3060.png --stone-size 8 -o OUT.png"
    "held bw2040.jpg --stone-size 4 -o OUT.png"
    "held plasma.png --colors 5 --stone-size 4 -o OUT.png"
    "held plasma.png --colors 5 --stone-size 2 -o OUT.png"
    "held distinct.png --palette branco,preto,azul,amarelo,vermelho --stone-size 4 -o OUT.png"
    "shown plasma.png --palette branco,preto,azul,amarelo,vermelho --stone-size 4 -o OUT.png"
    "held onda.svg --stone-spacing 5cm -o OUT.png"
    "held onda.svg --pavement-width 40m --stone-spacing 5cm -o OUT.png"
    "held discs.svg --stone-size 4 -o OUT.png"
)

failures=0
for case in "${cases[@]}"; do
    read -r held picture rest <<<"$case"
    # shellcheck disable=SC2206
    options=(${rest//OUT/$work/out})
    estimate=$("$estimator" --seed 1 --backend cpu "${options[@]}" "$work/$picture")
    /usr/bin/time -v -o "$work/time.txt" "$program" --seed 1 --backend cpu "${options[@]}" \
        "$work/$picture" </dev/null >"$work/out.txt" 2>&1 || { cat "$work/out.txt"; exit 1; }
    peak=$(awk -F': ' '/Maximum resident set size/ {print $2 * 1024}' "$work/time.txt")
    ratio=$(awk -v e="$estimate" -v p="$peak" 'BEGIN {print e / p}')
    verdict=$(awk -v r="$ratio" 'BEGIN {print (r >= 0.8 && r <= 1.25) ? "ok" : "FORA"}')
    [[ $held == held ]] || verdict="$verdict (not held to the goal)"
    [[ $held == held && $verdict != ok ]] && failures=$((failures + 1))
    printf '%-14s %-80s peak %6.1f MB, estimate %6.1f MB, ratio %.2f %s\n' "$picture" "$rest" \
        "$(awk -v p="$peak" 'BEGIN {print p / 1048576}')" \
        "$(awk -v e="$estimate" 'BEGIN {print e / 1048576}')" "$ratio" "$verdict"
done
printf 'estimates within 0.8 to 1.25 of the measured peak: %s\n' \
    "$([[ $failures == 0 ]] && echo all || echo "$failures outside")"
[[ $failures == 0 ]]
