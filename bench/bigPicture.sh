#!/usr/bin/env bash
# The program end to end on a 2040 x 2040 picture with the CPU renderer, writing a
# PNG: at the default stone size (65,025 stones) and at stone size 1 (1,040,400
# stones); and writing a PDF at stone size 1. Reports, as medians of a few runs taken
# in turns, the wall time and the peak memory per picture pixel (from /usr/bin/time
# -v) of each, and the ratio of the two PNG wall times. Goals: below 40 bytes a pixel
# at a million stones, in either format, and a million stones within 15 times the
# time of the default size.
# Usage: bench/bigPicture.sh [BUILD] [ROUNDS]   (needs: scripts/install-deps.sh --bench)
set -euo pipefail
build=${1:-build}
rounds=${2:-3}
cd "$(dirname "$0")/.."
source bench/timing.sh
setUpBench "$build"

gegl examples/tesselmar.png -o "$work/picture.png" -- \
    gegl:scale-size x=2040 y=2040 sampler=nearest gegl:threshold value=0.5

pixels=$((2040 * 2040))
declare -A walls peaks
# Each kind of run: a stone size and the format written.
kinds=("4 png" "1 png" "1 pdf")
declare -A stones=([4]=65025 [1]=1040400)

# One run: appends its wall time and peak memory to the lists of its kind.
measure() {
    local size=$1 format=$2 seed=$3
    /usr/bin/time -v -o "$work/time.txt" \
        "$program" --seed "$seed" --backend cpu --stone-size "$size" -o "$work/pavement.$format" \
        "$work/picture.png" </dev/null >"$work/out.txt" 2>&1
    grep -q "Pedras: ${stones[$size]}" "$work/out.txt" || { cat "$work/out.txt"; exit 1; }
    local wall peak
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (k = 1; k <= n; k++) s = s * 60 + t[k]; print s}' "$work/time.txt")
    peak=$(awk -F': ' '/Maximum resident set size/ {print $2 * 1024}' "$work/time.txt")
    walls[$size $format]+="$wall " peaks[$size $format]+="$peak "
    printf 'stone size %s, %s, run %d: %.2f s, peak %.1f MB, %.1f bytes a pixel\n' "$size" "$format" "$seed" \
        "$wall" "$(awk -v p="$peak" 'BEGIN {print p / 1e6}')" \
        "$(awk -v p="$peak" -v n="$pixels" 'BEGIN {print p / n}')"
}

# In turns, so that a machine busy with other work slows both sizes alike.
for ((i = 0; i < rounds; i++)); do
    # shellcheck disable=SC2086
    for kind in "${kinds[@]}"; do measure $kind "$i"; done
done

for kind in "${kinds[@]}"; do
    size=${kind% *}
    # shellcheck disable=SC2086
    printf 'median, stone size %s (%s stones), %s: %.2f s, %.1f bytes a pixel\n' "$size" \
        "${stones[$size]}" "${kind#* }" "$(median ${walls[$kind]})" \
        "$(awk -v p="$(median ${peaks[$kind]})" -v n="$pixels" 'BEGIN {print p / n}')"
done
# shellcheck disable=SC2086
printf 'a million stones: PNG %.1f, PDF %.1f bytes a pixel (goal < 40), PNG in %.1f times the default size (goal <= 15)\n' \
    "$(awk -v p="$(median ${peaks[1 png]})" -v n="$pixels" 'BEGIN {print p / n}')" \
    "$(awk -v p="$(median ${peaks[1 pdf]})" -v n="$pixels" 'BEGIN {print p / n}')" \
    "$(awk -v a="$(median ${walls[1 png]})" -v b="$(median ${walls[4 png]})" 'BEGIN {print a / b}')"
