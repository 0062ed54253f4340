#!/bin/sh
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a
# while, as many at once as there are processors: scripts/fuzz.sh
# [SECONDS_EACH [TARGET...]] (default 600 seconds, every target).
# scripts/fuzz.sh --list names the targets. FUZZ_BUILD=DIR takes the
# targets from another build folder instead: the sanitizer build made with
# clang carries them too (scripts/test.sh uses that one). The corpus grows
# in DIR/corpus/NAME, seeded from the test fixtures and fuzz/seeds/; a crash
# leaves its input in DIR/crash/NAME. Prints each target's executions,
# coverage and features; exits 1 on a crash.
set -e
cd "$(dirname "$0")/.."

# Each target with the longest input it is given: a HEX text for the
# window's check and walks (its image is at most 4096 bytes), an image file
# (a binary file is at most 4096 bytes, an S-record file of it some 12 KB),
# a command line, a --port, a simulated chip file (the largest chip's is
# about 9 KB), any HEX text for the disassembler, a control file, and code
# for the tracer (an 8 KB stretch: the listing of every input is made).
TARGETS="fuzz_hex_walk:16384 fuzz_image_formats:16384 fuzz_cli_args:1024 fuzz_app_args:1024
fuzz_port_keys:1024 fuzz_sim_chip_file:16384 fuzz_d51_reader:65536 fuzz_d51_control:4096 fuzz_d51_tracer:8192"

if [ "$1" = "--list" ]; then
    for target in $TARGETS; do echo "${target%%:*}"; done
    exit 0
fi
SECONDS_EACH="${1:-600}"
[ $# -gt 0 ] && shift
ONLY="$*"
JOBS="${JOBS:-$(nproc)}"
B="${FUZZ_BUILD:-build-fuzz}"
if [ ! -f "$B/CMakeCache.txt" ]; then
    cmake -S . -B "$B" -DCMAKE_CXX_COMPILER=clang++ -DZANDOR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Only the fuzz targets, or those asked for (a changed CMakeLists.txt is
# taken in here too).
ALL_NAMES=""
for target in $TARGETS; do ALL_NAMES="$ALL_NAMES ${target%%:*}"; done
cmake --build "$B" -j"$JOBS" --target ${ONLY:-$ALL_NAMES} >/dev/null

# A line of a seed list as a command line: the words between NUL bytes.
args_seeds() {
    n=0
    while IFS= read -r line; do
        n=$((n + 1))
        printf '%s' "$line" | tr ' ' '\000' >"$2/seed$n"
    done <"$1"
}

# The starting inputs of a target, from the fixtures its parser reads.
seed() {
    name="$1"
    corpus="$2"
    images="tests/fixtures/image"
    case "$name" in
    fuzz_hex_walk | fuzz_d51_reader)
        cp "$images"/*.hex "$images"/*.ihx "$corpus/" ;;
    fuzz_image_formats)
        # The Intel HEX fixtures as S-records and as raw binary (srecord).
        for f in "$images"/*.hex "$images"/*.ihx; do
            base="$(basename "$f")"
            srec_cat "$f" -intel -o "$corpus/$base.s19" -motorola 2>/dev/null || true
            srec_cat "$f" -intel -o "$corpus/$base.bin" -binary 2>/dev/null || true
        done
        # One of them as UTF-16, as Windows PowerShell saves text.
        for f in "$corpus"/*.s19; do
            iconv -f ASCII -t UTF-16 "$f" >"$f.utf16" 2>/dev/null || true
            break
        done ;;
    fuzz_cli_args) args_seeds fuzz/seeds/cli_args.txt "$corpus" ;;
    fuzz_app_args) args_seeds fuzz/seeds/app_args.txt "$corpus" ;;
    fuzz_port_keys)
        n=0
        while IFS= read -r line; do
            n=$((n + 1))
            printf '%s' "$line" >"$corpus/seed$n"
        done <fuzz/seeds/port_keys.txt ;;
    fuzz_sim_chip_file) cp fuzz/seeds/board.chip "$corpus/" ;;
    fuzz_d51_control) cp fuzz/seeds/prog.ctl "$corpus/" ;;
    # Any bytes are code; the seed (two bytes of base, then code) calls
    # through function pointers in RAM as sdcc does (PUSH / PUSH / RET).
    fuzz_d51_tracer) cp fuzz/seeds/pointer_call.bin "$corpus/" ;;
    esac
}

# One target's run; its summary line goes to $B/NAME.result.
run_one() {
    name="$1"
    maxlen="$2"
    corpus="$B/corpus/$name"
    crash="$B/crash/$name"
    mkdir -p "$corpus" "$crash"
    seed "$name" "$corpus"
    log="$B/$name.log"
    if ASAN_OPTIONS=detect_leaks=1 "$B/fuzz/$name" -max_total_time="$SECONDS_EACH" -max_len="$maxlen" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$crash/" "$corpus" >"$log" 2>&1; then
        result="no crash"
    else
        result="CRASH (see $log and $crash/)"
    fi
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -E '^#[0-9]+' "$log" | tail -1 | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\) corp: \([0-9]*\).*/cov \1, features \2, corpus \3/p')
    echo "$name: ${SECONDS_EACH}s, $result, ${execs:-?} executions, ${cov:-no coverage line}" >"$B/$name.result"
}

# As many targets at once as there are processors (each fuzzer uses one).
names=""
running=0
for target in $TARGETS; do
    name="${target%%:*}"
    if [ -n "$ONLY" ] && ! echo " $ONLY " | grep -q " $name "; then
        continue
    fi
    names="$names $name"
    rm -f "$B/$name.result"
    run_one "$name" "${target##*:}" &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        wait
        running=0
    fi
done
wait
status=0
for name in $names; do
    if [ -f "$B/$name.result" ]; then
        cat "$B/$name.result"
        grep -q ", no crash, " "$B/$name.result" || status=1
    else
        echo "$name: no result"
        status=1
    fi
done
exit $status
