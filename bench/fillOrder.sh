#!/usr/bin/env bash
# The fills on pictures: for each picture and each fill, how the stones follow it
# (fill_order: the median angle and row order R of the open-area stones, the median
# angle of the stones near outlines, from the stones' centres and from their
# polygons' centroids), then the whole program's processor time on one thread,
# writing a PNG, each fill's runs alternating with the noise's so that a busy
# machine slows all alike. Reports the median ratio of each fill to the noise
# (goal: <= 1.2).
# Usage: bench/fillOrder.sh [BUILD] [ROUNDS] [PICTURE...]
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
cd "$(dirname "$0")/.."
pictures=("${@:3}")
[[ ${#pictures[@]} -gt 0 ]] || pictures=(examples/tesselmar.png)
source bench/timing.sh
setUpBench "$build"

fills=("--fill noise" "--fill rows" "--fill rows --fill-angle 45" "--fill contour" "--fill fan")

cpuSeconds() {  # user and system time of one command, output discarded
    local TIMEFORMAT='%U %S'
    { time TESSELMAR_THREADS=1 "$@" </dev/null >/dev/null 2>&1; } 2>&1 | awk '{print $1 + $2}'
}

for picture in "${pictures[@]}"; do
    echo "== $picture"
    for fill in "${fills[@]}"; do
        echo "-- $fill"
        # shellcheck disable=SC2086
        "$build/bench/fill_order" --seed 1 --backend cpu $fill "$picture" | sed -n 1,2p
    done
    for fill in "${fills[@]:1}"; do
        ratios=()
        for ((i = 0; i < rounds; i++)); do
            a=$(cpuSeconds "$program" --seed "$i" --backend cpu -o "$work/p.png" "$picture")
            # shellcheck disable=SC2086
            b=$(cpuSeconds "$program" --seed "$i" --backend cpu $fill -o "$work/p.png" "$picture")
            ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN {print b / a}')")
        done
        printf '%-30s processor time / noise: median %.3f (goal <= 1.2)\n' "$fill" "$(median "${ratios[@]}")"
    done
done
