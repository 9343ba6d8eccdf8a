#!/usr/bin/env bash
# Runs the program on the bundled example picture.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
exec "$build/tesselmar" examples/tesselmar.png </dev/null
