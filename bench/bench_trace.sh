#!/bin/sh
# Programming pulses disturbed by writing the trace: zandor-cli writes a 1 KB
# image to an AT89C1051 on the simulated board in real time, with and without
# --trace, and prints how many programming pulses overran the chip's 110 us
# and were given again (the run's pulse_retries). The trace lines are held
# in memory while the steps are timed and written between bytes, so the
# trace should cost no retries; run it on an idle machine, and on the
# sanitizer build (its waits and writes are the slowest).
#
# Usage: bench/bench_trace.sh [BUILD_DIR] [RUNS]
set -e
BUILD=${1:-build}
RUNS=${2:-3}
CLI="$BUILD/bin/zandor-cli"
[ -x "$CLI" ] || { echo "no $CLI: build the zandor-cli target" >&2; exit 2; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT

python3 - "$DIR/1k.hex" <<'PY'
import random, sys
random.seed(1051)
data = [random.randrange(0, 255) for _ in range(1024)]
with open(sys.argv[1], "w") as f:
    for a in range(0, len(data), 16):
        chunk = data[a:a + 16]
        s = len(chunk) + (a >> 8) + (a & 0xFF) + sum(chunk)
        f.write(":%02X%04X00%s%02X\n" % (len(chunk), a, "".join("%02X" % b for b in chunk), (-s) & 0xFF))
    f.write(":00000001FF\n")
PY

# run LABEL ARGS...: one line with the retries and the wall time of each run
run() {
    label=$1; shift
    printf '%-14s' "$label"
    i=0
    while [ $i -lt "$RUNS" ]; do
        start=$(date +%s.%N)
        out=$("$CLI" -p AT89C1051 -P sim:time=real --exact --json "$@" write "$DIR/1k.hex" 2>/dev/null) || true
        end=$(date +%s.%N)
        retries=$(printf '%s\n' "$out" | tail -n 1 | python3 -c 'import json,sys; print(json.load(sys.stdin).get("pulse_retries","?"))')
        printf '  retries %s (%.1f s)' "$retries" "$(awk "BEGIN { print $end - $start }")"
        i=$((i + 1))
    done
    echo
}

echo "1 KB write, AT89C1051, simulated board in real time, $RUNS runs each ($CLI)"
run "no trace"
run "--trace" --trace "$DIR/t.txt"
