#!/usr/bin/env bash
# What the first stages of a photograph's run cost against the whole run, on a
# 2040 x 2040 photographed page (tools/drawPage.cpp), writing a PNG with the CPU
# renderer. At the default stone size, in turns: the plain run (the red byte), and
# --threshold local and --threshold auto; the threshold's share is the extra time over
# the plain run, as a part of the thresholded run. Below half a pixel (--stone-size
# 0.49: the picture resampled twice, 4.3 million stones; about six minutes here), one
# run, against the resampling and the threshold timed alone by photoStages_bench.
# Goal: at most 10% in both. Times are the processor time of the process (user and
# system, every thread): on a machine shared with other work, wall times of runs a
# second long vary by more than the threshold costs. Medians of ROUNDS runs;
# RESAMPLED=0 skips the long run.
# Usage: bench/photoRun.sh [BUILD] [ROUNDS]   (a build with TESSELMAR_BENCH=ON)
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
cd "$(dirname "$0")/.."
source bench/timing.sh
setUpBench "$build"

text="Every square of the old city was paved by hand with small black and white stones,"
text+=" laid in waves, stars and ropes that still guide the walker from the river to the"
text+=" hills. The old harbour town keeps its narrow streets of white stone, where"
text+=" fishermen mend their nets beside the church. A letter came on Tuesday with a stamp"
text+=" from the islands and a short note about the house by the lighthouse."
"$build/tools/draw_page" "$work/page.png" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 64 \
    2040 2040 "$text"

cpuSeconds() {
    /usr/bin/time -f "%U %S" -o "$work/time.txt" "$@" </dev/null >/dev/null 2>&1
    awk '{print $1 + $2}' "$work/time.txt"
}
run() { cpuSeconds "$program" --seed "$1" --backend cpu "${@:2}" -o "$work/p.png" "$work/page.png"; }
share() { awk -v t="$1" -v p="$2" 'BEGIN {printf "%.1f", 100 * (t - p) / t}'; }

plain=() local=() otsu=() localShares=() otsuShares=()
for ((i = 0; i < rounds; i++)); do
    a=$(run "$i" --stone-size 4)
    b=$(run "$i" --stone-size 4 --threshold local)
    c=$(run "$i" --stone-size 4 --threshold auto)
    plain+=("$a") local+=("$b") otsu+=("$c")
    localShares+=("$(share "$b" "$a")") otsuShares+=("$(share "$c" "$a")")
    printf 'round %d (processor time): plain %.3f s, --threshold local %.3f s, --threshold auto %.3f s\n' "$i" "$a" "$b" "$c"
done
printf 'median at stone size 4: plain %.3f s; local %.3f s (threshold %s%% of the run); auto %.3f s (%s%%); goal <= 10%%\n' \
    "$(median "${plain[@]}")" "$(median "${local[@]}")" "$(median "${localShares[@]}")" \
    "$(median "${otsu[@]}")" "$(median "${otsuShares[@]}")"

if [[ "${RESAMPLED:-1}" != 0 ]]; then
    whole=$(run 0 --stone-size 0.49 --threshold local)
    first=$("$build/bench/photoStages_bench" --benchmark_filter=resampledLocalThreshold \
        --benchmark_format=csv 2>/dev/null | awk -F, '/resampledLocalThreshold/ {print $4 / 1000}')
    printf 'stone size 0.49, --threshold local: whole run %.1f s, resampling and threshold %.2f s (%.2f%% of the run); goal <= 10%%\n' \
        "$whole" "$first" "$(awk -v f="$first" -v w="$whole" 'BEGIN {print 100 * f / w}')"
fi
