#!/usr/bin/env bash
# Runs the program on the bundled example picture: with a display, its two
# windows; without one, the pavement written to BUILD/demo/ as SVG and PNG.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
if [[ -n "${DISPLAY:-}" ]]; then
    exec "$build/tesselmar" examples/tesselmar.png </dev/null
fi
mkdir -p "$build/demo"
"$build/tesselmar" --seed 1 -o "$build/demo/pavement.svg" -o "$build/demo/pavement.png" \
    examples/tesselmar.png </dev/null
demo=$(cd "$build/demo" && pwd)
echo "Sem tela: o pavimento foi gravado em"
echo "  $demo/pavement.svg"
echo "  $demo/pavement.png"
