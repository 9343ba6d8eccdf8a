# Helpers the whole-program benchmarks share; sourced, not run.

# The program of the build folder given, as $program, and a scratch folder, $work,
# removed when the script ends.
setUpBench() {
    program="$1/tesselmar"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
}

seconds() {  # wall time of one command, output discarded
    local start=$EPOCHREALTIME
    "$@" </dev/null >/dev/null 2>&1
    awk -v a="$EPOCHREALTIME" -v b="$start" 'BEGIN {print a - b}'
}

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
