#!/bin/sh
# Programming pulses disturbed by writing the trace: zandor-cli writes a 1 KB
# image to an AT89C1051 on the simulated board in real time, with and without
# --trace, and prints how many programming pulses overran the chip's 110 us
# and were given again (the run's pulse_retries). The trace lines are held
# in memory while the steps are timed and written between bytes, so the
# trace should cost no retries; run it on an idle machine, and on the
# sanitizer build (its waits and writes are the slowest).
#
# The clock is given as 100 MHz (--mhz, MHZ= to change): one delay unit stays well
# inside the chip's 110 us pulse in a sanitizer build too, whose count-down
# is several times slower than the normal build's.
#
# Usage: bench/bench_trace.sh [BUILD_DIR] [RUNS]
set -e
BUILD=${1:-build}
RUNS=${2:-3}
CLI="$BUILD/bin/zandor-cli"
[ -x "$CLI" ] || { echo "no $CLI: build the zandor-cli target" >&2; exit 2; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT

python3 "$(dirname "$0")/random_hex.py" "$DIR/1k.hex" 1024 1051

# run LABEL ARGS...: one line with the retries and the wall time of each run
run() {
    label=$1; shift
    printf '%-14s' "$label"
    i=0
    while [ $i -lt "$RUNS" ]; do
        start=$(date +%s.%N)
        status=0
        out=$("$CLI" -p AT89C1051 -P sim:time=real --mhz "${MHZ:-100}" --exact --no-verify --json "$@" write "$DIR/1k.hex" 2>/dev/null) || status=$?
        end=$(date +%s.%N)
        retries=$(printf '%s\n' "$out" | tail -n 1 | python3 -c 'import json,sys; print(json.load(sys.stdin).get("pulse_retries","?"))')
        [ "$status" -eq 0 ] || retries="$retries, FAILED (exit $status)"
        printf '  retries %s (%.1f s)' "$retries" "$(awk "BEGIN { print $end - $start }")"
        i=$((i + 1))
    done
    echo
}

echo "1 KB write, AT89C1051, simulated board in real time, $RUNS runs each ($CLI)"
run "no trace"
run "--trace" --trace "$DIR/t.txt"
