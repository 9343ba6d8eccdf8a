#!/usr/bin/env bash
# The program against GEGL's mosaic filter (squares of 8) on two cores: both pinned to
# the same two (taskset), runs alternated in one loop, so that a machine busy with
# other work slows both alike. The pictures are the example enlarged pixel for pixel
# (gm convert -filter point) to 2040, 4096 and 8192 pixels a side, or those given.
# Prints, per picture, the ranges and medians of ours / GEGL's wall time, processor
# time and peak memory; then the cost per stone from 65,025 stones to a million at
# the default density and at --stone-size 1 on 2040 x 2040, the bytes a pixel at a
# million stones, and a million stones written as PDF against the same as PNG.
# Goals: wall at most 1/2 of GEGL's at 2040 and 4096; 8192 within 4 times 4096;
# time per stone flat within 1.5 times; at most 40 bytes a pixel; PDF at most 1.5
# times the PNG.
# Usage: bench/twoCores.sh [BUILD] [ROUNDS] [PICTURE...]
#        BENCH_CPUS=a,b picks the two cores (default 0,1).
# Needs: scripts/install-deps.sh --bench
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
shift $(($# < 2 ? $# : 2))
cd "$(dirname "$0")/.."
source bench/timing.sh
setUpBench "$build"
cpus=${BENCH_CPUS:-0,1}

pictures=("$@")
if ((${#pictures[@]} == 0)); then
    for side in 2040 4096 8192; do
        gm convert examples/tesselmar.png -filter point -resize "${side}x${side}!" "$work/example-$side.png"
        pictures+=("$work/example-$side.png")
    done
fi

# One pinned run: "wall cpu peakBytes" on standard output, the command's own discarded.
pinned() {
    /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" taskset -c "$cpus" "$@" \
        </dev/null >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    awk '{print $1, $2 + $3, $4 * 1024}' "$work/time.txt"
}

range() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 {a = $1} {b = $1} END {printf "%.2f-%.2f", a, b}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {print a / b}'; }

printf 'two cores (%s), %d rounds each, ours / GEGL: range (median)\n' "$cpus" "$rounds"
printf '%-20s %8s %8s %20s %20s %20s\n' picture 'ours s' 'gegl s' wall 'processor time' 'peak memory'
for picture in "${pictures[@]}"; do
    walls=() cpus_=() peaks=() ourWalls=() gWalls=()
    for ((i = 0; i < rounds; i++)); do
        read -r ow oc op < <(pinned "$program" --seed "$i" --backend cpu -o "$work/ours.png" "$picture")
        read -r gw gc gp < <(pinned gegl "$picture" -o "$work/gegl.png" -- gegl:mosaic tile-type=squares tile-size=8)
        ourWalls+=("$ow") gWalls+=("$gw")
        walls+=("$(ratio "$ow" "$gw")") cpus_+=("$(ratio "$oc" "$gc")") peaks+=("$(ratio "$op" "$gp")")
    done
    printf '%-20s %8.2f %8.2f %13s (%.2f) %13s (%.2f) %13s (%.2f)\n' "$(basename "$picture")" \
        "$(median "${ourWalls[@]}")" "$(median "${gWalls[@]}")" \
        "$(range "${walls[@]}")" "$(median "${walls[@]}")" "$(range "${cpus_[@]}")" \
        "$(median "${cpus_[@]}")" "$(range "${peaks[@]}")" "$(median "${peaks[@]}")"
done

# The cost per stone: the same figure at four stone counts, and a million stones at
# stone size 1; each kind a run in turn.
gm convert examples/tesselmar.png -filter point -resize '2040x2040!' "$work/side-2040.png"
for side in 4096 8192; do
    [[ -f "$work/side-$side.png" ]] ||
        gm convert examples/tesselmar.png -filter point -resize "${side}x${side}!" "$work/side-$side.png"
done
kinds=("2040 4 png" "4096 4 png" "8192 4 png" "2040 1 png" "2040 1 pdf")
declare -A kindWall kindCpu kindPeak
for ((i = 0; i < rounds; i++)); do
    for kind in "${kinds[@]}"; do
        read -r side size format <<<"$kind"
        read -r w c p < <(pinned "$program" --seed "$i" --backend cpu --stone-size "$size" \
            -o "$work/cost.$format" "$work/side-$side.png")
        kindWall[$kind]+="$w " kindCpu[$kind]+="$c " kindPeak[$kind]+="$p "
    done
done
stonesOf() { awk -v s="$1" -v z="$2" 'BEGIN {n = int(s * s / (4 * z * z)); printf "%d", n}'; }
printf '\n%-22s %9s %8s %8s %12s %12s %12s\n' 'picture, stone size' stones 'wall s' 'cpu s' 'wall us/st' 'cpu us/st' 'bytes/pixel'
for kind in "${kinds[@]}"; do
    read -r side size format <<<"$kind"
    n=$(stonesOf "$side" "$size")
    # shellcheck disable=SC2086
    w=$(median ${kindWall[$kind]}) c=$(median ${kindCpu[$kind]}) p=$(median ${kindPeak[$kind]})
    printf '%-22s %9d %8.2f %8.2f %12.2f %12.2f %12.1f\n' "$side, $size, $format" "$n" "$w" "$c" \
        "$(awk -v t="$w" -v n="$n" 'BEGIN {print 1e6 * t / n}')" \
        "$(awk -v t="$c" -v n="$n" 'BEGIN {print 1e6 * t / n}')" \
        "$(awk -v b="$p" -v s="$side" 'BEGIN {print b / (s * s)}')"
done
# shellcheck disable=SC2086
printf '\na million stones: PDF run / PNG run, wall %.2f (goal <= 1.5)\n' \
    "$(ratio "$(median ${kindWall[2040 1 pdf]})" "$(median ${kindWall[2040 1 png]})")"
