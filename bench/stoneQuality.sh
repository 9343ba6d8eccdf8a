#!/usr/bin/env bash
# How the stones come out, seed by seed, to hold a change to the layout against the
# pavements before it: from fill_order, the median angle of the stones near outlines
# to the outline (from their centres and their polygons' centroids) and of the
# open-area stones, the spread of the polygons' areas; from the stones CSV, the
# share of four-sided stones; from stone_defects, the stones that cross themselves,
# overlap or nest. Prints each run and the means over the seeds of each picture.
# Usage: bench/stoneQuality.sh [BUILD] [SEEDS] [PICTURE...]   (a -DTESSELMAR_BENCH=ON build)
set -euo pipefail
build=${1:-build}
seeds=${2:-5}
pictures=("${@:3}")
cd "$(dirname "$0")/.."
[[ ${#pictures[@]} -gt 0 ]] || pictures=(examples/tesselmar.png examples/border.png)
source bench/timing.sh
setUpBench "$build"

printf '%-16s %4s %8s %11s %11s %10s %7s %9s %8s\n' picture seed stones 'near, ctr' 'near, poly' \
    'open, ctr' spread 'four-side' defects
for picture in "${pictures[@]}"; do
    rows=()
    for ((seed = 1; seed <= seeds; seed++)); do
        order=$("$build/bench/fill_order" --seed "$seed" --backend cpu "$picture")
        "$program" --seed "$seed" --backend cpu --stones "$work/stones.csv" -o "$work/p.svg" \
            "$picture" >/dev/null
        defects=$("$build/bench/stone_defects" --seed "$seed" --backend cpu "$picture" | sed -n 2p)
        row=$(awk -v order="$order" -v defects="$defects" -F, '
            NR > 1 {n++; if ($8 == 4) four++}
            END {
                split(order, line, "\n")
                split(line[1], c, " +"); split(line[2], p, " +"); split(line[3], s, " +")
                split(defects, d, " +")
                printf "%d %.2f %.2f %.2f %.3f %.4f %d\n", n, c[11], p[11], c[5], s[7], four / n,
                    d[13] + d[16] + d[18]
            }' "$work/stones.csv")
        rows+=("$row")
        printf '%-16s %4d %8d %11.2f %11.2f %10.2f %7.3f %9.4f %8d\n' "$(basename "$picture")" \
            "$seed" $row
    done
    printf '%s\n' "${rows[@]}" | awk -v name="$(basename "$picture")" '
        {for (k = 1; k <= NF; k++) sum[k] += $k; n++}
        END {printf "%-16s %4s %8d %11.2f %11.2f %10.2f %7.3f %9.4f %8.1f\n", name, "mean",
            sum[1] / n, sum[2] / n, sum[3] / n, sum[4] / n, sum[5] / n, sum[6] / n, sum[7] / n}'
done
