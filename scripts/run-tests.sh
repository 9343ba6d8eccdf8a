#!/usr/bin/env bash
# Runs every test: the regular build's suite, the same suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzzer for a bounded
# time. Each window test starts a virtual display of its own (tests/x11Window.h), so
# tests run side by side never share a screen.
# TESSELMAR_QUICK=1 runs the regular suite only.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${TESSELMAR_FUZZ_SECONDS:-30}

echo "== testes =="
ctest --test-dir "$build" --output-on-failure -j "$jobs"
[[ "${TESSELMAR_QUICK:-0}" == 1 ]] && exit 0

echo "== testes com AddressSanitizer e UndefinedBehaviorSanitizer =="
sanitize=build-sanitize
# The developers' programs in tools/ are no part of what the tests run.
CC=clang CXX=clang++ cmake -S . -B "$sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSELMAR_SANITIZE=ON -DTESSELMAR_FUZZ=ON -DTESSELMAR_TOOLS=OFF -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build "$sanitize" -j "$jobs"
# Leaks are errors like everything else a sanitizer finds. The program's window
# path, which ends inside freeglut's event loop, switches the leak check off for
# itself (src/main/main.cpp).
# intercept_tls_get_addr=0: clang 14's runtime takes a dynamic TLS block that happens
# to lie 16 bytes into a page for one with a glibc-2.19 header, reads garbage before it,
# and its leak tracer then dies at exit ("Tracer caught signal 11") after a test has
# passed. We met it in the tests that load Mesa's driver; runtimes from LLVM 17 on are mended.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt
ctest --test-dir "$sanitize" --output-on-failure -j "$jobs"

echo "== fuzzers, ${fuzz_seconds} s cada =="
# Each fuzzer on one thread (the inputs are tiny, and thread start-up would dominate),
# both at once: on two cores they share nothing but the machine.
run_fuzzer() {
    local fuzzer=$1 corpus seeds extra
    corpus=$(mktemp -d)
    seeds=tests/data/corpus
    # The reader refuses headers whose estimate passes 192 MB (fuzz/loadImage_fuzz.cpp):
    # one allocation or a resident size past what that allows is a finding.
    extra=(-dict=fuzz/loadImage.dict -malloc_limit_mb=256 -rss_limit_mb=1024)
    [[ $fuzzer == pipeline_fuzz ]] && seeds=tests/data/fuzz/pipeline && extra=(-rss_limit_mb=2048)
    local status=0
    TESSELMAR_THREADS=1 "$sanitize/fuzz/$fuzzer" -max_total_time="$fuzz_seconds" -timeout=20 \
        -print_final_stats=1 "${extra[@]}" "$corpus" "$seeds" || status=$?
    rm -rf "$corpus"
    return "$status"
}
# Seeds: the bad-input corpus for the reader, small pictures for the pipeline.
fuzzers=(loadImage_fuzz pipeline_fuzz)
pids=()
logs=()
for fuzzer in "${fuzzers[@]}"; do
    log=$(mktemp)
    run_fuzzer "$fuzzer" >"$log" 2>&1 &
    pids+=("$!")
    logs+=("$log")
done
failed=0
for i in "${!fuzzers[@]}"; do
    wait "${pids[$i]}" || failed=1
    echo "-- ${fuzzers[$i]}"
    tail -n 12 "${logs[$i]}"
    rm -f "${logs[$i]}"
done
if ((failed)); then
    echo "fuzzers: falhas acima"
    exit 1
fi
echo "fuzzers: sem falhas"
