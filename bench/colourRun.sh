#!/usr/bin/env bash
# Wall time of the whole program on a colour picture: the black-and-white run (red
# byte) against --colors and --palette runs of the same picture, writing a PNG with
# the CPU renderer; runs alternate so that a busy machine slows all alike. Reports
# the median ratio of each colour run to the plain run (goal: <= 1.25).
# Usage: bench/colourRun.sh [BUILD] [ROUNDS] [PICTURE]
set -euo pipefail
build=${1:-build}
rounds=${2:-9}
cd "$(dirname "$0")/.."
picture=${3:-examples/colours.png}
source bench/timing.sh
setUpBench "$build"

run() { seconds "$program" --seed "$1" --backend cpu "${@:2}" -o "$work/p.png" "$picture"; }

plain=() colours=() palette=() colourRatios=() paletteRatios=()
for ((i = 0; i < rounds; i++)); do
    a=$(run "$i")
    b=$(run "$i" --colors 5)
    c=$(run "$i" --palette branco,preto,cinza,vermelho,rosa,creme,amarelo,castanho,azul --colors 5)
    plain+=("$a") colours+=("$b") palette+=("$c")
    colourRatios+=("$(awk -v a="$a" -v b="$b" 'BEGIN {print b / a}')")
    paletteRatios+=("$(awk -v a="$a" -v c="$c" 'BEGIN {print c / a}')")
    printf 'round %d: plain %.3f s, --colors 5 %.3f s, --palette (5 of 9) %.3f s\n' "$i" "$a" "$b" "$c"
done

printf 'median: plain %.3f s, --colors %.3f s (ratio %.3f), --palette %.3f s (ratio %.3f); goal <= 1.25\n' \
    "$(median "${plain[@]}")" "$(median "${colours[@]}")" "$(median "${colourRatios[@]}")" \
    "$(median "${palette[@]}")" "$(median "${paletteRatios[@]}")"
