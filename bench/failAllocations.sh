#!/usr/bin/env bash
# Makes memory run out on purpose, sqlite's way: every output kind of the program is
# run once cleanly, to count its allocations, then again with allocation N failing,
# once (that allocation only) and on (it and every later one), for N = 1, 1 + STEP, ...
# Every run must end with status 1 and the memory message alone on standard error, or
# with status 0 and the clean run's files; nothing else left in its folder.
# Prints the count of each outcome, then the others by case and by the file whose
# allocation failed first (the allocator's report); the runs that broke the rule go
# to FOLDER/findings.txt with their command.
# Usage: bench/failAllocations.sh [BUILD] [STEP] [FOLDER] [CASES]
#   defaults: build, 1, a scratch folder, every case; CASES a pattern of case names
#   (grep -E), such as 'png|templates'. TESSELMAR_THREADS (2 by default) is handed on.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
step=${2:-1}
work=${3:-$(mktemp -d)}
mkdir -p "$work"
work=$(realpath "$work")
only=${4:-.*}
export TESSELMAR_THREADS=${TESSELMAR_THREADS:-2}
program=$build/tesselmar
preload=$build/tests/libtesselmar_fail_allocation.so
[[ -x $program && -f $preload ]] || { echo "build $build first (without the sanitizers)"; exit 1; }
examples=$PWD/examples

# name | options (outputs named in the run's folder) | picture
cases=(
    "svg|-o p.svg|border.png"
    "png|-o p.png|border.png"
    "pdf|-o p.pdf|border.png"
    "dxf|-o p.dxf --pavement-width 5m|border.png"
    "stones|--stones s.csv|border.png"
    "order|--order o.csv --pavement-width 5m|border.png"
    "templates|--templates t.pdf --pavement-width 5m|border.png"
    "colours|--colors 3 -o p.png -o p.svg|colours.png"
    "palette|--palette preto,branco,vermelho --stones s.csv -o p.pdf|colours.png"
)

export program preload examples work
# One run: case name, mode, N; prints "NAME MODE N OUTCOME".
runOnce() {
    local name=$1 mode=$2 n=$3 options=$4 picture=$5
    local dir=$work/runs/$name-$mode-$n
    rm -rf "$dir"
    mkdir -p "$dir"
    cd "$dir"
    local status=0
    # The allocator goes to the program only: timeout would write its own report.
    # shellcheck disable=SC2086
    timeout -k 5 10 env LD_PRELOAD="$preload" TESSELMAR_FAIL_AT="$n" TESSELMAR_FAIL_MODE="$mode" \
        TESSELMAR_ALLOCATION_REPORT="$work/reports/$name-$mode-$n" \
        "$program" --seed 1 --backend cpu $options "$examples/$picture" \
        </dev/null >out.txt 2>err.txt || status=$?
    local outcome
    local left
    left=$(find . -mindepth 1 -name '.*' -printf '%f ' 2>/dev/null)
    # A hung run is stopped by SIGTERM, whose handler removes the temporary files: a
    # hang that leaves none still counts.
    if ((status == 124)); then
        outcome="hang"
    elif ((status > 128 && status < 160)); then
        outcome="signal-$(kill -l $((status - 128)))"
    elif ((status == 1)); then
        if [[ $(head -n 1 err.txt) == "Memoria insuficiente:"* && $(grep -c . err.txt) == 1 ]]; then
            outcome="memory-message"
        else
            outcome="status-1-other-text"
        fi
    elif ((status == 0)); then
        outcome="same-files"
        local f
        for f in "$work/reference/$name"/*; do
            cmp -s "$f" "$(basename "$f")" || outcome="status-0-different-files"
        done
        [[ -s err.txt ]] && outcome="status-0-with-text"
    else
        outcome="status-$status"
    fi
    [[ -n $left ]] && outcome="$outcome+temporary-left"
    local library
    library=$(sed -n 's/.* in //p' "$work/reports/$name-$mode-$n" 2>/dev/null)
    rm -f "$work/reports/$name-$mode-$n"
    echo "$name $mode $n $outcome ${library:-none}"
    case $outcome in
        memory-message | same-files) cd "$work" && rm -rf "$dir" ;;
        *) {
            echo "== $name $mode $n: $outcome ${left:+(left: $left)}"
            echo "   LD_PRELOAD=$preload TESSELMAR_FAIL_AT=$n TESSELMAR_FAIL_MODE=$mode $program --seed 1 --backend cpu $options $examples/$picture"
            head -c 400 err.txt | sed 's/^/   /'
        } >"$work/findings/$name-$mode-$n" ;;
    esac
}
export -f runOnce

rm -rf "$work/runs" "$work/reference" "$work/findings" "$work/findings.txt" "$work/outcomes.txt"
mkdir -p "$work/findings" "$work/reports"
jobs=$(nproc)
for c in "${cases[@]}"; do
    IFS='|' read -r name options picture <<<"$c"
    grep -qE "^($only)\$" <<<"$name" || continue
    mkdir -p "$work/reference/$name"
    # shellcheck disable=SC2086
    (cd "$work/reference/$name" &&
        LD_PRELOAD=$preload TESSELMAR_ALLOCATION_REPORT=$work/count-$name \
            "$program" --seed 1 --backend cpu $options "$examples/$picture" </dev/null >/dev/null)
    total=$(awk '{print $2}' "$work/count-$name")
    rm "$work/count-$name"
    echo "$name: $total allocations in a clean run" >&2
    for mode in once on; do
        for ((n = 1; n <= total; n += step)); do echo "$name $mode $n"; done
    done | while read -r name mode n; do printf '%s\0%s\0%s\0%s\0%s\0' "$name" "$mode" "$n" "$options" "$picture"; done |
        xargs -0 -n 5 -P "$jobs" bash -c 'runOnce "$@"' _ >>"$work/outcomes.txt" 2>>"$work/shell.log"
done
echo "runs: $(wc -l <"$work/outcomes.txt")"
awk '{print $4}' "$work/outcomes.txt" | sort | uniq -c | sort -rn
echo "the others, by case, mode, outcome and the file whose allocation failed first:"
awk '$4 != "memory-message" && $4 != "same-files" {print $1, $2, $4, $5}' "$work/outcomes.txt" |
    sort | uniq -c
find "$work/findings" -type f | sort -V | xargs -r cat >"$work/findings.txt"
echo "findings: $work/findings.txt"
