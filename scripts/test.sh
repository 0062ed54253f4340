#!/bin/sh
# Installs what is missing, builds from scratch and runs every test, then the
# same suite built with AddressSanitizer and UndefinedBehaviorSanitizer. The
# normal build also makes the Debian package, which lintian checks and which
# is installed into a scratch folder and run from there.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
JOBS="$(nproc)"
rm -rf build-test build-asan build-fuzz
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test -j"$JOBS"
# Every simulated board a test leaves otherwise than idle and safe (12 V
# off, no mode, no pulse) adds a line to the audit: there must be none.
AUDIT="$PWD/build-test/board-audit.txt"
rm -f "$AUDIT"
(cd build-test && ZANDOR_BOARD_AUDIT="$AUDIT" QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$JOBS")
if [ -s "$AUDIT" ]; then
    echo "Boards left with 12 V on or a chip mode latched:" >&2
    cat "$AUDIT" >&2
    exit 1
fi
scripts/check-package.sh build-test
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZANDOR_SANITIZE=ON
cmake --build build-asan -j"$JOBS"
(cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j"$JOBS")
# The fuzzers, a short while each: inputs no test thought of.
scripts/fuzz.sh 10
echo "All tests passed (normal and sanitizer builds; the package installs and works; fuzzers)."
