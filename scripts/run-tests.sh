#!/usr/bin/env bash
# Runs every test of a build directory; the window tests get a virtual display.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
scripts/with-xvfb.sh ctest --test-dir "$build" --output-on-failure -j 2
