#!/bin/sh
# Runs the normal and the sanitizer test suites RUNS times in a row while
# every processor is kept busy by a load generator at normal priority (one
# `yes >/dev/null` per processor), as on a machine that is building
# something else: a test that leans on timing rather than on a sign from
# the process it drives fails here.
#
#   scripts/test-under-load.sh [RUNS [BUILD_DIR...]]
#
# RUNS defaults to 3, the build folders to build-test and build-asan, the
# ones scripts/test.sh makes (a missing one is made the same way). Prints
# each run's time and failed tests, then a summary; exits 1 when any run
# failed.
set -e
cd "$(dirname "$0")/.."
. scripts/builds.sh
RUNS="${1:-3}"
[ $# -gt 0 ] && shift
BUILDS="${*:-build-test build-asan}"
JOBS="$(nproc)"

for dir in $BUILDS; do
    if [ ! -f "$dir/CTestTestfile.cmake" ]; then
        case "$dir" in
        *asan*) configure_sanitizer "$dir" >/dev/null ;;
        *) configure_normal "$dir" >/dev/null ;;
        esac
    fi
    cmake --build "$dir" -j"$JOBS" >/dev/null
done

LOAD_PIDS=""
stop_load() {
    for p in $LOAD_PIDS; do kill "$p" 2>/dev/null || true; done
    LOAD_PIDS=""
}
trap stop_load EXIT
trap 'stop_load; exit 130' INT TERM HUP
i=0
while [ $i -lt "$JOBS" ]; do
    yes >/dev/null &
    LOAD_PIDS="$LOAD_PIDS $!"
    i=$((i + 1))
done
echo "load: $JOBS x yes >/dev/null (pids$LOAD_PIDS) on $JOBS processors"

failed_runs=0
summary=""
run=1
while [ "$run" -le "$RUNS" ]; do
    for dir in $BUILDS; do
        log="$dir/under-load-$run.log"
        audit="$PWD/$dir/board-audit-$run.txt"
        rm -f "$audit"
        start=$(date +%s)
        if (cd "$dir" && ZANDOR_BOARD_AUDIT="$audit" QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$TEST_PLACES" -LE wine) >"$log" 2>&1 && [ ! -s "$audit" ]; then
            result="passed"
        else
            failed_runs=$((failed_runs + 1))
            failures=$(sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\) (.*)$/\1/p' "$log" | tr '\n' ' ')
            [ -s "$audit" ] && failures="$failures(boards left unsafe: $audit)"
            result="FAILED: ${failures:-see $log}"
        fi
        tests=$(sed -n 's/.*tests passed, [0-9]* tests failed out of \([0-9]*\)/\1/p' "$log")
        line="run $run, $dir: $(($(date +%s) - start)) s, ${tests:-?} tests, $result"
        echo "$line"
        summary="$summary$line
"
        [ -s "$audit" ] || rm -f "$audit"
    done
    run=$((run + 1))
done
stop_load
echo "--- $RUNS runs x ($BUILDS) under load; $failed_runs failed"
printf '%s' "$summary"
[ "$failed_runs" -eq 0 ]
