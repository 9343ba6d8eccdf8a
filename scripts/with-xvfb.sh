#!/usr/bin/env bash
# Runs a command with a virtual X display of its own: starts Xvfb on a free
# display number, exports DISPLAY, runs the command, stops Xvfb.
set -euo pipefail
fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$fifo_dir/displayfd" >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -rf "$fifo_dir"; }
trap cleanup EXIT
if ! read -r -t 20 display_number <"$fifo_dir/displayfd"; then
    echo "Xvfb nao arrancou" >&2
    exit 1
fi
export DISPLAY=":$display_number"
"$@"
