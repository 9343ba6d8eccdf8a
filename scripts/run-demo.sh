#!/usr/bin/env bash
# Runs the program on the bundled example picture: with a display, its two
# windows; without one, the pavement written to BUILD/demo/ as SVG and PNG. Then
# the same picture planned as a real pavement, 10 m wide in stones 5 cm apart.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
mkdir -p "$build/demo"
demo=$(cd "$build/demo" && pwd)
if [[ -n "${DISPLAY:-}" ]]; then
    "$build/tesselmar" examples/tesselmar.png </dev/null
else
    "$build/tesselmar" --seed 1 -o "$build/demo/pavement.svg" -o "$build/demo/pavement.png" \
        examples/tesselmar.png </dev/null
    echo "Sem tela: o pavimento foi gravado em"
    echo "  $demo/pavement.svg"
    echo "  $demo/pavement.png"
fi
echo
echo "O mesmo exemplo como um pavimento de 10 m de largura, pedras a cada 5 cm:"
"$build/tesselmar" --seed 1 --pavement-width 10m --stone-spacing 5cm --scale 3 \
    -o "$build/demo/pavement-10m.png" --stones "$build/demo/stones-10m.csv" \
    examples/tesselmar.png </dev/null
