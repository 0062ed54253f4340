#!/bin/sh
# Builds zandor-cli.exe and d51.exe for 64-bit Windows with mingw-w64 (in
# build-win, or the folder given second) and runs them under Wine beside the
# Linux build (build, or the folder given first): every command on the
# simulated board, d51.exe's listings, file names beyond the code page and
# Ctrl-C during a write. Wine gets a fresh prefix of its own in the Linux
# build folder and no display.
set -e
cd "$(dirname "$0")/.."
LINUX_BUILD="${1:-build}"
WIN_BUILD="${2:-build-win}"
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B "$WIN_BUILD" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$WIN_BUILD" -j"$JOBS"
cmake -S . -B "$LINUX_BUILD" -DZANDOR_WINDOWS_BIN="$PWD/$WIN_BUILD/bin" >/dev/null
cmake --build "$LINUX_BUILD" -j"$JOBS" --target test_wine
cd "$LINUX_BUILD"
env -u DISPLAY ctest -L wine --output-on-failure -j4
