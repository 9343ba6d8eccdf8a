#!/usr/bin/env bash
# The stone look's cost: a 2040 x 2040 picture laid once at the default stone size
# (65,025 stones) with the CPU renderer, then its PNG written in the flat and the
# stone look in turns, on two cores (taskset -c 0,1, or CORES; two threads). Reports each round
# and the medians. Goal: the stone look within 1.5 times the flat PNG's time.
# Usage: bench/stoneLook.sh [BUILD] [ROUNDS] [SCALE]   (needs: scripts/install-deps.sh --bench)
set -euo pipefail
build=${1:-build}
rounds=${2:-9}
scale=${3:-1}
cd "$(dirname "$0")/.."
source bench/timing.sh
setUpBench "$build"

gegl examples/tesselmar.png -o "$work/picture.png" -- \
    gegl:scale-size x=2040 y=2040 sampler=nearest gegl:threshold value=0.5

TESSELMAR_THREADS=2 taskset -c "${CORES:-0,1}" "$build/bench/look_time" "$rounds" --seed 1 --backend cpu \
    --scale "$scale" -o "$work/pavement.png" "$work/picture.png"
