#!/usr/bin/env bash
# Time per stone from 4,096 to about a million stones: the example, thresholded to
# black and white and enlarged from 512 x 512 to 8192 x 8192, at the default stone
# size (64 pixels a stone), end to end to PNG with the CPU renderer, on one thread
# and on two. Reports the median wall time of each, the time per stone and the
# speed-up from one thread to two.
# Usage: bench/scaling.sh [BUILD] [ROUNDS]   (needs: scripts/install-deps.sh --bench)
set -euo pipefail
build=${1:-build}
rounds=${2:-3}
cd "$(dirname "$0")/.."
source bench/timing.sh
setUpBench "$build"

printf '%6s %9s %10s %14s %10s %14s %8s\n' side stones '1 thread' 'us/stone' '2 threads' 'us/stone' speedup
for side in 512 1024 2048 4096 8192; do
    gegl examples/tesselmar.png -o "$work/picture.png" -- \
        gegl:scale-size x="$side" y="$side" sampler=nearest gegl:threshold value=0.5 2>/dev/null
    stones=$((side * side / 64))
    one=() two=()
    for ((i = 0; i < rounds; i++)); do
        one+=("$(TESSELMAR_THREADS=1 seconds "$program" --seed "$i" --backend cpu -o "$work/out.png" "$work/picture.png")")
        two+=("$(TESSELMAR_THREADS=2 seconds "$program" --seed "$i" --backend cpu -o "$work/out.png" "$work/picture.png")")
    done
    a=$(median "${one[@]}") b=$(median "${two[@]}")
    printf '%6d %9d %9.3fs %14.2f %9.3fs %14.2f %8.2f\n' "$side" "$stones" "$a" \
        "$(awk -v t="$a" -v n="$stones" 'BEGIN {print 1e6 * t / n}')" "$b" \
        "$(awk -v t="$b" -v n="$stones" 'BEGIN {print 1e6 * t / n}')" \
        "$(awk -v a="$a" -v b="$b" 'BEGIN {print a / b}')"
done
