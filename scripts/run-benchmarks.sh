#!/usr/bin/env bash
# Runs every benchmark of a build made with TESSELMAR_BENCH=ON: the Google
# Benchmark programs, then the whole-program comparisons.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
for program in "$build"/bench/*_bench; do
    echo "== $(basename "$program") =="
    "$program"
done
echo "== programa inteiro contra o GEGL =="
bench/compareGegl.sh "$build"
echo "== tempo por pedra, de 4.096 a um milhao de pedras =="
bench/scaling.sh "$build"
echo "== imagem de 2040 x 2040 =="
bench/bigPicture.sh "$build"
echo "== pavimento em cores contra o preto e branco =="
bench/colourRun.sh "$build"
echo "== texto legivel com --stone-size auto =="
bench/textLegibility.sh "$build"
echo "== preenchimentos contra o ruido =="
bench/fillOrder.sh "$build"
echo "== janelas a um milhao de pedras =="
bench/windowFrames.sh "$build"
echo "== fotografias: limiar e reamostragem contra a execucao inteira =="
bench/photoRun.sh "$build"
echo "== fotografias de paginas legiveis com --threshold local =="
bench/photoLegibility.sh "$build"
echo "== moldes: 20 m com e sem --templates =="
bench/templates.sh "$build"
echo "== pedras na escala real: 10, 20 e 40 m de pedras de 5 cm =="
bench/realScale.sh "$build"
echo "== aspecto de pedra contra o plano: PNG de 2040 x 2040 =="
bench/stoneLook.sh "$build"
echo "== um desenho SVG contra um PNG do seu tamanho nominal =="
bench/drawingOutlines.sh "$build"
