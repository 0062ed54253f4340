#!/bin/sh
# Wall times of zandor-cli programming a 4 KB AT89C4051 on the simulated
# board in real time (the board's waits really pass): plain --exact cwv (every
# byte, as the window sends it), cwv (FF bytes get no pulse), update on a
# blank chip (programs the bytes that differ, then verifies) and update on a
# chip that already holds the image (one read-out).
#
# Images: a 1.5 KB program of random non-FF bytes, as a full 4096-byte
# read-out (FF records included) and as an srec_cat image filled with FF.
#
# Usage: bench/bench_update.sh [BUILD_DIR] [TIMING]   (TIMING: standard|short)
set -e
BUILD=${1:-build}
TIMING=${2:-standard}
CLI="$BUILD/bin/zandor-cli"
[ -x "$CLI" ] || { echo "no $CLI: build the zandor-cli target" >&2; exit 2; }
command -v srec_cat >/dev/null || { echo "srec_cat is needed (package srecord)" >&2; exit 2; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT

# The program: 1536 bytes, none FF, at 0000.
python3 "$(dirname "$0")/random_hex.py" "$DIR/prog.hex" 1536 51
srec_cat "$DIR/prog.hex" -intel -fill 0xFF 0 0x1000 -o "$DIR/filled.hex" -intel -obs=16 >/dev/null 2>&1

CHIP="$DIR/board.chip"
run() {   # run LABEL ARGS...: prints the wall time in seconds
    start=$(date +%s.%N)
    "$CLI" -p AT89C4051 -P "sim:time=real,file=$CHIP" --timing "$TIMING" -q "$@" || [ $? -eq 1 ]
    end=$(date +%s.%N)
    awk "BEGIN { print $end - $start }"
}
erase() { "$CLI" -p AT89C4051 -P "sim:time=virtual,file=$CHIP" -q erase; }

# The read-out image: what the chip holds after programming the program.
erase
"$CLI" -p AT89C4051 -P "sim:time=virtual,file=$CHIP" -q cwv "$DIR/prog.hex"
"$CLI" -p AT89C4051 -P "sim:time=virtual,file=$CHIP" -q read "$DIR/readout.hex"

printf '%-34s %10s %10s %14s %16s\n' "image ($TIMING timing)" "exact cwv" "cwv" "update(blank)" "update(same)"
for img in readout filled; do
    erase; t_exact=$(run --exact cwv "$DIR/$img.hex")
    erase; t_cwv=$(run cwv "$DIR/$img.hex")
    erase; t_upd=$(run update "$DIR/$img.hex")
    t_same=$(run update "$DIR/$img.hex")
    case $img in
        readout) name="4 KB read-out (1.5 KB not FF)" ;;
        filled) name="1.5 KB program, FF-filled to 4 KB" ;;
    esac
    printf '%-34s %9.2fs %9.2fs %13.2fs %15.2fs\n' "$name" "$t_exact" "$t_cwv" "$t_upd" "$t_same"
done
