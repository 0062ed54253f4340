#!/bin/sh
# Clear-Write-Verify under load, on the simulated board in real time: does
# every byte reach the chip when other programs compete for the processor?
#
#   bench/bench_load.sh [BUILD_DIR] [RUNS] [SIZES]
#
# For each image size (default "2048 4096"; AT89C2051 for 2 KB, AT89C4051
# for 4 KB), both timings and two kinds of load -- (a) a busy loop pinned to
# the processor zandor-cli is pinned to, (b) a busy loop on every processor --
# it runs `zandor-cli cwv` RUNS times (default 10) and prints how many runs
# verified, the programming pulses that overran (from the trace's "#" lines)
# and how many were given again; then the same with --no-bidi (nothing read
# back), where the chip file is compared with the image afterwards.
#
# Run as root, zandor-cli gets real-time scheduling and the load cannot
# preempt it; RUNAS=nobody runs it as an ordinary user, without, so that the
# pulse guard has to catch what the load stretches.
set -u
BUILD="${1:-build}"
RUNS="${2:-10}"
SIZES="${3:-2048 4096}"
CLI="$BUILD/bin/zandor-cli"
[ -x "$CLI" ] || { echo "no $CLI: build first" >&2; exit 2; }
WORK="$(mktemp -d)"
AS=""
if [ -n "${RUNAS:-}" ]; then
    chmod 0777 "$WORK"
    AS="setpriv --reuid=$RUNAS --regid=$(id -g "$RUNAS") --clear-groups"
fi
trap 'kill $LOAD 2>/dev/null; rm -rf "$WORK"' EXIT INT TERM
CPUS="$(nproc)"
LOAD=""

start_load() {   # $1: a (same processor) or b (every processor)
    LOAD=""
    if [ "$1" = a ]; then
        taskset -c 0 sh -c 'while :; do :; done' & LOAD="$!"
    else
        i=0
        while [ "$i" -lt "$CPUS" ]; do
            sh -c 'while :; do :; done' & LOAD="$LOAD $!"
            i=$((i + 1))
        done
    fi
}

image() {   # $1: size -> $WORK/img-$1.hex, pseudo-random bytes, none FF
    python3 - "$1" "$WORK/img-$1.hex" <<'PY'
import sys, random
n, path = int(sys.argv[1]), sys.argv[2]
random.seed(n)
data = [random.randrange(0, 255) for _ in range(n)]
with open(path, "w") as f:
    for a in range(0, n, 16):
        rec = data[a:a + 16]
        s = len(rec) + (a >> 8) + (a & 0xFF) + sum(rec)
        f.write(":%02X%04X00%s%02X\r\n" % (len(rec), a, "".join("%02X" % b for b in rec), (-s) & 0xFF))
    f.write(":00000001FF\r\n")
PY
}

printf '%-6s %-9s %-5s %-8s %9s %9s %8s\n' size timing load mode verified disturbed retries
for size in $SIZES; do
    chip=AT89C4051
    [ "$size" -le 2048 ] && chip=AT89C2051
    image "$size"
    for timing in short standard; do
        for load in a b; do
            for mode in bidi no-bidi; do
                ok=0 disturbed=0 retries=0
                start_load "$load"
                r=0
                while [ "$r" -lt "$RUNS" ]; do
                    rm -f "$WORK/chip" "$WORK/chip.lock"
                    extra=""
                    [ "$mode" = no-bidi ] && extra="--no-bidi"
                    $AS taskset -c 0 "$CLI" -q --chip "$chip" --port "sim:time=real,file=$WORK/chip" --timing "$timing" \
                        --trace "$WORK/trace" $extra cwv "$WORK/img-$size.hex" >/dev/null 2>&1
                    status=$?
                    if [ "$mode" = no-bidi ]; then
                        # Compare what the chip holds, in virtual time.
                        [ "$status" -eq 0 ] && $AS "$CLI" -q --chip "$chip" --port "sim:time=virtual,file=$WORK/chip" \
                            --mhz 2394.9 verify "$WORK/img-$size.hex" >/dev/null 2>&1 && ok=$((ok + 1))
                    else
                        [ "$status" -eq 0 ] && ok=$((ok + 1))
                    fi
                    d=$(grep -c '^# programming pulse' "$WORK/trace")
                    g=$(grep -c '^# programming pulse.*given again' "$WORK/trace")
                    disturbed=$((disturbed + d))
                    retries=$((retries + g))
                    r=$((r + 1))
                done
                kill $LOAD 2>/dev/null
                wait 2>/dev/null
                printf '%-6s %-9s %-5s %-8s %6s/%-2s %9s %8s\n' "$size" "$timing" "$load" "$mode" "$ok" "$RUNS" \
                    "$disturbed" "$retries"
            done
        done
    done
done
