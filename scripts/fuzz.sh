#!/bin/sh
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a
# while: scripts/fuzz.sh [SECONDS_EACH] (default 600). The corpus grows in
# build-fuzz/corpus/NAME; a crash leaves its input in build-fuzz/crash/NAME.
# Prints each target's executions, coverage and features; exits 1 on a crash.
set -e
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-600}"
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DZANDOR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$JOBS" >/dev/null
status=0
# The longest input of each: a HEX text for the window's check and walks
# (its image is at most 4096 bytes), any HEX text for the disassembler, and
# code for the tracer (an 8 KB stretch: the listing of every input is made).
for target in fuzz_hex_walk:16384 fuzz_d51_reader:65536 fuzz_d51_tracer:8192; do
    name="${target%%:*}"
    maxlen="${target##*:}"
    corpus="build-fuzz/corpus/$name"
    crash="build-fuzz/crash/$name"
    mkdir -p "$corpus" "$crash"
    # Seeds: the image fixtures for the text readers.
    if [ "$name" != fuzz_d51_tracer ]; then
        for f in tests/fixtures/image/*.hex tests/fixtures/image/*.ihx; do
            [ -f "$f" ] && cp -n "$f" "$corpus/" 2>/dev/null || true
        done
    fi
    log="build-fuzz/$name.log"
    if ASAN_OPTIONS=detect_leaks=1 "build-fuzz/fuzz/$name" -max_total_time="$SECONDS_EACH" -max_len="$maxlen" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$crash/" "$corpus" >"$log" 2>&1; then
        result="no crash"
    else
        result="CRASH (see $log and $crash/)"
        status=1
    fi
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -E '^#[0-9]+' "$log" | tail -1 | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\) corp: \([0-9]*\).*/cov \1, features \2, corpus \3/p')
    echo "$name: ${SECONDS_EACH}s, $result, ${execs:-?} executions, ${cov:-no coverage line}"
done
exit $status
