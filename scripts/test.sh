#!/bin/sh
# Installs what is missing (the test packages too), builds from scratch and
# runs every test, then the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer. The normal build also makes the Debian
# package, which lintian checks and which is installed into a scratch
# folder and run from there, and the Windows build is made, both while the
# normal tests run; the Windows programs run under Wine while the sanitizer
# tests run. Ends with the time of each step.
set -e
cd "$(dirname "$0")/.."
. scripts/builds.sh
JOBS="$(nproc)"
STEPS=""
START=$(date +%s)

# The processor time (user + system, in seconds) of every child this shell
# has waited for so far, in $CPU. `times` runs in this shell, not in a
# subshell, which would count nothing.
TIMES_FILE=$(mktemp)
trap 'rm -f "$TIMES_FILE"' EXIT
cpu_so_far() {
    times >"$TIMES_FILE"
    CPU=$(sed -n 2p "$TIMES_FILE" | awk '{ t = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } printf "%.0f", t }')
}

# step NAME COMMAND...: runs the command and notes its wall and processor time.
step() {
    name="$1"
    shift
    wall0=$(date +%s)
    cpu_so_far
    cpu0=$CPU
    "$@"
    cpu_so_far
    STEPS="$STEPS$(printf '%-36s %5d s wall %6d s processor' "$name" $(($(date +%s) - wall0)) $((CPU - cpu0)))
"
}

normal_build() {
    # The tests under Wine are part of this build, run later against the
    # Windows build (build-win).
    configure_normal build-test -DZANDOR_WINDOWS_BIN="$PWD/build-win/bin"
    cmake --build build-test -j"$JOBS"
}

# The Windows build and the package check (which waits much of its time for
# lintian and the installed programs) run beside the normal tests, their
# output kept apart. The tests run $TEST_PLACES at a time (scripts/builds.sh).
normal_tests_windows_build_and_package() {
    JOBS="$JOBS" nice -n 10 scripts/test-windows.sh --build-only build-test build-win >build-test/windows-build.log 2>&1 &
    windows=$!
    scripts/check-package.sh build-test >build-test/check-package.log 2>&1 &
    package=$!
    status=0
    # Every simulated board a test leaves otherwise than idle and safe (12 V
    # off, no mode, no pulse) adds a line to the audit: there must be none.
    AUDIT="$PWD/build-test/board-audit.txt"
    rm -f "$AUDIT"
    (cd build-test && ZANDOR_BOARD_AUDIT="$AUDIT" QT_QPA_PLATFORM=offscreen \
        ctest --output-on-failure -j"$TEST_PLACES" -LE wine) || status=1
    if [ -s "$AUDIT" ]; then
        echo "Boards left with 12 V on or a chip mode latched:" >&2
        cat "$AUDIT" >&2
        status=1
    fi
    if wait "$package"; then
        tail -n 3 build-test/check-package.log
    else
        cat build-test/check-package.log >&2
        echo "The package check failed (above)." >&2
        status=1
    fi
    if ! wait "$windows"; then
        cat build-test/windows-build.log >&2
        echo "The Windows build failed (above)." >&2
        status=1
    fi
    return $status
}

sanitizer_build() {
    configure_sanitizer build-asan
    cmake --build build-asan -j"$JOBS"
}

# The tests of the Windows build under Wine (which wait mostly for Wine) run
# beside the sanitizer tests, their output kept apart; then the fuzzers, all
# at once for 10 s (inputs no test thought of), which the tests would leave
# no processor time. ASAN_OPTIONS and UBSAN_OPTIONS: scripts/builds.sh.
sanitizer_tests_wine_and_fuzzers() {
    scripts/test-windows.sh --tests-only build-test build-win >build-test/windows.log 2>&1 &
    windows=$!
    status=0
    (cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$TEST_PLACES") || status=1
    JOBS="$(scripts/fuzz.sh --list | wc -l)" FUZZ_BUILD=build-asan scripts/fuzz.sh 10 >build-asan/fuzz.log 2>&1 &
    fuzz=$!
    if wait "$windows"; then
        tail -n 4 build-test/windows.log
    else
        cat build-test/windows.log >&2
        echo "The tests of the Windows build under Wine failed (above)." >&2
        status=1
    fi
    if wait "$fuzz"; then
        cat build-asan/fuzz.log
    else
        cat build-asan/fuzz.log >&2
        echo "The fuzzers failed (above)." >&2
        status=1
    fi
    return $status
}

step "packages (install-deps.sh --test)" scripts/install-deps.sh --test
rm -rf build-test build-asan build-win
step "normal build" normal_build
step "normal tests, Windows build, package" normal_tests_windows_build_and_package
step "sanitizer build" sanitizer_build
step "sanitizer tests, Wine, fuzzers" sanitizer_tests_wine_and_fuzzers
echo "All tests passed (normal and sanitizer builds; the package installs and works; the Windows build under Wine; fuzzers)."
echo "Time of each step:"
printf '%s' "$STEPS"
cpu_so_far
printf '%-36s %5d s wall %6d s processor\n' "all" $(($(date +%s) - START)) "$CPU"
