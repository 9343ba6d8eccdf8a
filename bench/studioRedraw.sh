#!/usr/bin/env bash
# The studio's redraw against the command line, on a 1024 x 1024 picture at the default
# stone size, everything pinned to two cores (taskset -c 0,1) and taken in turns: the
# time from a change sent to the studio to its pavement received (the page's redraw,
# without the browser's drawing), the command line's run that makes the same work
# (the PNG, and the zones its CAD drawing needs), and a PNG alone. Goals: the redraw
# within 1.5 s, and within 10% of the command line's run of the same work.
# Usage: bench/studioRedraw.sh [BUILD] [ROUNDS]   (needs: scripts/install-deps.sh --bench)
set -euo pipefail
build=${1:-build}
rounds=${2:-7}
cd "$(dirname "$0")/.."
source bench/timing.sh
setUpBench "$build"

gegl examples/tesselmar.png -o "$work/picture.png" -- \
    gegl:scale-size x=1024 y=1024 sampler=nearest gegl:threshold value=0.5
python3 bench/studioRedraw.py "$program" "$work/picture.png" "$rounds" "$work"
